#include "Platform/host/HostStreamingAudio.h"

#include "framework/audio/AudioBufferHandle.h"
#include "framework/audio/AudioSourceHandle.h"

#include <algorithm>
#include <cmath>

struct CHostStreamingAudio::SVoice
{
    const CAudioSourceHandle* Voice = nullptr;
    // Copies of the descriptions the voice came with, handed to the refill in turn. Shared with a refill under way,
    // which keeps them while an Add replaces them.
    std::shared_ptr<std::vector<CAudioBufferHandle>> Buffers;
    size_t NextBuffer = 0;
    CRefill Refill = nullptr;
    void* Context = nullptr;
    bool Playing = false;
    // A ring of mono samples at Rate waiting to be played: Count of them from Head. It grows to what the blocks need
    // and is then reused.
    std::vector<short> Ring;
    size_t Head = 0;
    size_t Count = 0;
    unsigned int Rate = 0;
    // How far into the head sample the output has read, in the voice's samples.
    double Position = 0.0;
    // The samples of the last block kept: the measure of "two blocks waiting".
    size_t BlockSamples = 0;
    // Changed by Add and Stop: a block refilled before either is not kept. Registered goes false on removal.
    unsigned int Generation = 0;
    bool Registered = true;
    // The service's turn that last looked at the voice.
    unsigned int ServedTurn = 0;
};

CHostStreamingAudio& CHostStreamingAudio::Get()
{
    // Never destroyed: the sound thread mixes from it until the process is gone, also in a program that exits
    // without shutting its sound down.
    static CHostStreamingAudio* const service = new CHostStreamingAudio;
    return *service;
}

CHostStreamingAudio::~CHostStreamingAudio() = default;

CHostStreamingAudio::SVoice* CHostStreamingAudio::Find(const CAudioSourceHandle& voice) const
{
    for (const std::shared_ptr<SVoice>& entry : Voices)
        if (entry->Voice == &voice)
            return entry.get();
    return nullptr;
}

void CHostStreamingAudio::AwaitRefill(std::unique_lock<std::mutex>& lock, const SVoice* entry)
{
    if (std::this_thread::get_id() == ServiceThread)
        return;
    Refilled.wait(lock, [this, entry] { return entry == nullptr || Refilling != entry; });
}

void CHostStreamingAudio::Add(const CAudioSourceHandle& voice, const std::vector<CAudioBufferHandle*>& buffers,
                              CRefill refill, void* context)
{
    if (!refill)
    {
        Remove(voice);
        return;
    }
    std::unique_lock<std::mutex> lock(Lock);
    SVoice* entry = Find(voice);
    AwaitRefill(lock, entry);
    entry = Find(voice);
    if (!entry)
    {
        Voices.push_back(std::make_shared<SVoice>());
        entry = Voices.back().get();
        entry->Voice = &voice;
    }
    ++entry->Generation;
    auto copies = std::make_shared<std::vector<CAudioBufferHandle>>();
    for (const CAudioBufferHandle* buffer : buffers)
        copies->push_back(buffer ? *buffer : CAudioBufferHandle());
    // A refill with no buffer to fill still gets one of the service's own.
    if (copies->empty())
        copies->emplace_back();
    entry->Buffers = std::move(copies);
    entry->NextBuffer = 0;
    entry->Refill = refill;
    entry->Context = context;
    entry->Head = entry->Count = 0;
    entry->Position = 0.0;
}

void CHostStreamingAudio::Remove(const CAudioSourceHandle& voice)
{
    std::unique_lock<std::mutex> lock(Lock);
    AwaitRefill(lock, Find(voice));
    Voices.erase(std::remove_if(Voices.begin(), Voices.end(),
                                [&voice](const std::shared_ptr<SVoice>& held) {
                                    if (held->Voice != &voice)
                                        return false;
                                    held->Registered = false;
                                    return true;
                                }),
                 Voices.end());
}

bool CHostStreamingAudio::Play(const CAudioSourceHandle& voice)
{
    std::lock_guard<std::mutex> lock(Lock);
    SVoice* entry = Find(voice);
    if (entry)
        entry->Playing = true;
    return entry != nullptr;
}

bool CHostStreamingAudio::Stop(const CAudioSourceHandle& voice)
{
    std::lock_guard<std::mutex> lock(Lock);
    SVoice* entry = Find(voice);
    if (!entry)
        return false;
    entry->Playing = false;
    entry->Head = entry->Count = 0;
    entry->Position = 0.0;
    ++entry->Generation;
    return true;
}

bool CHostStreamingAudio::Pause(const CAudioSourceHandle& voice)
{
    std::lock_guard<std::mutex> lock(Lock);
    SVoice* entry = Find(voice);
    if (entry)
        entry->Playing = false;
    return entry != nullptr;
}

void CHostStreamingAudio::Service()
{
    std::unique_lock<std::mutex> lock(Lock);
    ServiceThread = std::this_thread::get_id();
    const unsigned int turn = ++Turn;
    // Each voice once, found afresh after every refill: a refill may add or remove voices.
    for (;;)
    {
        std::shared_ptr<SVoice> entry;
        for (const std::shared_ptr<SVoice>& held : Voices)
            if (held->ServedTurn != turn)
            {
                entry = held;
                break;
            }
        if (!entry)
            break;
        SVoice& voice = *entry;
        voice.ServedTurn = turn;
        if (!voice.Playing || (voice.BlockSamples > 0 && voice.Count >= 2 * voice.BlockSamples))
            continue;
        const std::shared_ptr<std::vector<CAudioBufferHandle>> buffers = voice.Buffers;
        CAudioBufferHandle& buffer = (*buffers)[voice.NextBuffer];
        voice.NextBuffer = (voice.NextBuffer + 1) % buffers->size();
        const CRefill refill = voice.Refill;
        void* const context = voice.Context;
        const unsigned int generation = voice.Generation;
        Refilling = &voice;
        lock.unlock();
        const bool filled = refill(buffer, context);
        lock.lock();
        if (filled && voice.Registered && voice.Generation == generation)
            Keep(voice, buffer);
        Refilling = nullptr;
        Refilled.notify_all();
    }
    ServiceThread = std::thread::id();
}

void CHostStreamingAudio::Keep(SVoice& voice, const CAudioBufferHandle& buffer)
{
    const unsigned int channels = buffer.Channels;
    const size_t frames = std::min<size_t>(buffer.GetFrameCount(), MaxBlockFrames);
    if (!buffer.Data || frames == 0 || buffer.SampleRate == 0)
        return;
    if (voice.Ring.size() < voice.Count + frames)
    {
        // Grown once to what the blocks need (the service refills while fewer than two blocks wait, so three hold
        // them all), keeping what waits in order.
        std::vector<short> grown(std::max(voice.Count + frames, 3 * frames));
        for (size_t i = 0; i < voice.Count; ++i)
            grown[i] = voice.Ring[(voice.Head + i) % voice.Ring.size()];
        voice.Ring.swap(grown);
        voice.Head = 0;
    }
    for (size_t f = 0; f < frames; ++f)
    {
        long sum = 0;
        for (unsigned int c = 0; c < channels; ++c)
            sum += buffer.Data[f * channels + c];
        const size_t at = (voice.Head + voice.Count + f) % voice.Ring.size();
        voice.Ring[at] = static_cast<short>(sum / static_cast<long>(channels));
    }
    voice.Count += frames;
    voice.Rate = buffer.SampleRate;
    voice.BlockSamples = frames;
}

void CHostStreamingAudio::MixInto(short* samples, int count, int rate)
{
    std::lock_guard<std::mutex> lock(Lock);
    if (rate <= 0)
        return;
    for (const std::shared_ptr<SVoice>& entry : Voices)
    {
        SVoice& voice = *entry;
        if (!voice.Playing || voice.Count == 0 || voice.Rate == 0)
            continue;
        const float gain = voice.Voice->GetVolume();
        const double step = static_cast<double>(voice.Rate) / rate;
        for (int i = 0; i < count && voice.Count > 0; ++i)
        {
            const long mixed = samples[i] + std::lround(voice.Ring[voice.Head] * gain);
            samples[i] = static_cast<short>(mixed > 32767 ? 32767 : mixed < -32768 ? -32768 : mixed);
            voice.Position += step;
            while (voice.Position >= 1.0 && voice.Count > 0)
            {
                voice.Position -= 1.0;
                voice.Head = (voice.Head + 1) % voice.Ring.size();
                --voice.Count;
            }
        }
        if (voice.Count == 0)
            voice.Position = 0.0;
    }
}

bool CHostStreamingAudio::IsStreamed(const CAudioSourceHandle& voice) const
{
    std::lock_guard<std::mutex> lock(Lock);
    return Find(voice) != nullptr;
}

bool CHostStreamingAudio::IsPlaying(const CAudioSourceHandle& voice) const
{
    std::lock_guard<std::mutex> lock(Lock);
    const SVoice* entry = Find(voice);
    return entry && entry->Playing;
}

size_t CHostStreamingAudio::GetWaiting(const CAudioSourceHandle& voice) const
{
    std::lock_guard<std::mutex> lock(Lock);
    const SVoice* entry = Find(voice);
    return entry ? entry->Count : 0;
}
