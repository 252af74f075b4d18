/*
 * Queues written fragments in a ring that SDL's audio thread plays from. Open starts a driver,
 * SetParams opens the device and sizes the ring, and Prepare empties it; Write then fills slots,
 * and playback starts once all are full. Fill drains them on the callback and marks an under-run
 * when nothing is left, after which Write fails until Prepare is called again. Lock guards the
 * counters and State, and Room wakes a blocked Write from Fill, Prepare or WakeWriter.
 */
#include "Platform/host/HostSdlPcmChannel.h"

#include "Platform/host/HostMusicPlayer.h"
#include "Platform/host/HostStreamingAudio.h"
#include "framework/core/LogOutput.h"

#include <SDL.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{
// Said once per process, whichever way the sound ends up on the dummy driver.
void SayPlaysSilent(const char* why)
{
    static bool said = false;
    if (said)
        return;
    said = true;
    CLogOutput::Printf("Audio: %s, the game plays silent\n", why);
}

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}
} // namespace

bool CHostSdlPcmChannel::HasSoundOutput(const char* deviceFolder, const char* runtimeFolder, const char* pulseServer)
{
    // A named server counts as an output without being tried.
    if (pulseServer && *pulseServer)
        return true;
    if (runtimeFolder && *runtimeFolder &&
        (Exists(std::string(runtimeFolder) + "/pulse/native") || Exists(std::string(runtimeFolder) + "/pipewire-0")))
        return true;
    DIR* folder = deviceFolder ? opendir(deviceFolder) : nullptr;
    if (!folder)
        return false;
    bool playback = false;
    // ALSA's playback devices are pcmC<card>D<device>p.
    while (const dirent* entry = readdir(folder))
    {
        const size_t length = std::strlen(entry->d_name);
        // The last letter tells the direction: pcmC0D0p counts, the capture device pcmC0D0c does
        // not.
        if (length > 4 && std::strncmp(entry->d_name, "pcmC", 4) == 0 && entry->d_name[length - 1] == 'p')
            playback = true;
    }
    closedir(folder);
    return playback;
}

CHostSdlPcmChannel::~CHostSdlPcmChannel()
{
    // Closing waits for a running callback, so none can touch the channel afterwards.
    if (Device)
        SDL_CloseAudioDevice(Device);
    if (AudioStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int CHostSdlPcmChannel::Open(int& card, int& device)
{
    card = 0;
    device = 0;
    // SDL counts subsystem starts and the destructor quits once, so a repeated Open must not start
    // it again.
    if (AudioStarted)
        return 0;
    // With no sound output the audio libraries would each print a page of errors while SDL tries them: the dummy
    // driver, which keeps the timing of a real one, is chosen straight away. A driver named in SDL_AUDIODRIVER is
    // tried as asked.
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    if ((!chosen || !*chosen) &&
        !HasSoundOutput("/dev/snd", std::getenv("XDG_RUNTIME_DIR"), std::getenv("PULSE_SERVER")))
    {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        SayPlaysSilent("no sound card or sound server found");
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        SayPlaysSilent("no sound driver started");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        {
            CLogOutput::Printf("WARNING: SDL audio: %s\n", SDL_GetError());
            return -ENODEV;
        }
    }
    AudioStarted = true;
    return 0;
}

int CHostSdlPcmChannel::Info(CHostPcmChannelInfo& info)
{
    if (!AudioStarted)
        return -EBADF;
    info.MinRate = MinRate;
    info.MaxRate = MaxRate;
    info.MinFragmentSize = MinFragmentSize;
    return 0;
}

int CHostSdlPcmChannel::SetParams(const CHostPcmChannelParams& params)
{
    if (!AudioStarted)
        return -EBADF;
    // Sizes are in bytes and samples are 16-bit mono, so an odd fragment size would split a
    // sample.
    if (params.Rate < MinRate || params.Rate > MaxRate || params.Voices != 1 || params.FragmentSize < 2 ||
        params.FragmentSize % 2 != 0 || params.MaxFragments < 1 || params.MinFragments > params.MaxFragments)
        return -EINVAL;
    // The callback of an open device reads the ring, which must not be reallocated under it.
    if (Device)
        return -EBUSY;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = params.Rate;
    want.format = AUDIO_S16LSB;
    want.channels = 1;
    // SDL counts this in sample frames: 2048 bytes of mono are 1024. The cap keeps the value
    // within 16 bits.
    want.samples = static_cast<Uint16>(std::min(params.FragmentSize / 2, 32768));
    want.callback = Pull;
    want.userdata = this;
    SDL_AudioSpec have;
    // The final 0 allows no change of format, so SDL converts where the hardware differs and the
    // callback gets what was asked for. The device opens paused.
    Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!Device && SDL_strcmp(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "", "dummy") != 0)
    {
        // A driver that starts but opens no device: fall back to the dummy one.
        SDL_AudioQuit();
        SayPlaysSilent("the sound device did not open");
        if (SDL_AudioInit("dummy") == 0)
            Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (!Device)
    {
        CLogOutput::Printf("WARNING: SDL audio device: %s\n", SDL_GetError());
        return -EIO;
    }
    Params = params;
    const std::vector<short> fragment(static_cast<size_t>(params.FragmentSize / 2));
    Ring.assign(static_cast<size_t>(params.MaxFragments), fragment);
    Lengths.assign(Ring.size(), 0);
    // Unpaused only now that the ring and its lengths are sized, since the callback may run from
    // here on.
    SDL_PauseAudioDevice(Device, 0);
    return 0;
}

int CHostSdlPcmChannel::Prepare()
{
    std::lock_guard<std::mutex> lock(Lock);
    if (!Device)
        return -EBADF;
    // Only the queue and State are reset. Woken stays as it is, so preparing again does not revive
    // writes after WakeWriter.
    Head = 0;
    Count = 0;
    FrontOffset = 0;
    State = HostPcmStatus_Prepared;
    Room.notify_all();
    return 0;
}

int CHostSdlPcmChannel::Setup(CHostPcmChannelSetup& setup)
{
    if (!Device)
        return -EBADF;
    setup.FragmentSize = Params.FragmentSize;
    setup.MixerDevice = 0;
    setup.MixerGroupName = "PCM";
    return 0;
}

int CHostSdlPcmChannel::OpenMixer(int, int)
{
    return Device ? 0 : -EBADF;
}

int CHostSdlPcmChannel::Write(const void* data, int bytes)
{
    if (bytes <= 0)
        return 0;
    std::unique_lock<std::mutex> lock(Lock);
    // The writer sleeps only while the channel is prepared or running and the ring is full; being
    // woken or stopped ends the wait as well as a free slot does.
    Room.wait(lock, [this] {
        return Woken || (State != HostPcmStatus_Prepared && State != HostPcmStatus_Running) || Count < Ring.size();
    });
    // Tested before State, so a woken writer gets 0 even when the channel has also under-run.
    if (Woken)
        return 0;
    if (State != HostPcmStatus_Prepared && State != HostPcmStatus_Running)
        return -EPIPE;
    // The slot is not played before Count covers it, and there is one writer: it is filled without the lock.
    const size_t slot = (Head + Count) % Ring.size();
    // Fill takes one off Count for each step of Head, so their sum still names this slot: with 4
    // slots, Head 3 and Count 2 become 0 and 1, and both give slot 1.
    std::vector<short>& fragment = Ring[slot];
    // Bytes beyond one fragment are not taken, and neither is an odd last byte; the caller learns
    // this from the returned count.
    const size_t samples = std::min(static_cast<size_t>(bytes) / 2, fragment.size());
    // Copying and mixing happen unlocked so that the callback is not held up by them.
    lock.unlock();
    std::memcpy(fragment.data(), data, samples * 2);
    CHostMusicPlayer::Get().MixInto(fragment.data(), static_cast<int>(samples), Params.Rate);
    CHostStreamingAudio::Get().MixInto(fragment.data(), static_cast<int>(samples), Params.Rate);
    lock.lock();
    // Stored under the lock together with Count, so Fill knows how much of a short fragment to
    // play.
    Lengths[slot] = samples;
    ++Count;
    // With 4 fragments the fourth write after Prepare starts playback; until then Fill gives
    // silence.
    if (State == HostPcmStatus_Prepared && Count == Ring.size())
        State = HostPcmStatus_Running;
    return static_cast<int>(samples * 2);
}

int CHostSdlPcmChannel::Status(int& status)
{
    std::lock_guard<std::mutex> lock(Lock);
    status = State;
    return 0;
}

void CHostSdlPcmChannel::WakeWriter()
{
    std::lock_guard<std::mutex> lock(Lock);
    Woken = true;
    Room.notify_all();
}

void CHostSdlPcmChannel::Pull(void* channel, unsigned char* stream, int length)
{
    static_cast<CHostSdlPcmChannel*>(channel)->Fill(stream, length);
}

void CHostSdlPcmChannel::Fill(unsigned char* stream, int length)
{
    // Whatever is not overwritten below stays silent: all of it before the start or after an
    // under-run, or just the tail when the queue runs dry midway.
    std::memset(stream, 0, static_cast<size_t>(length));
    std::lock_guard<std::mutex> lock(Lock);
    if (State != HostPcmStatus_Running)
        return;
    short* out = reinterpret_cast<short*>(stream);
    size_t wanted = static_cast<size_t>(length) / 2;
    while (wanted > 0)
    {
        // Reached only while samples are still wanted, so a request that ends exactly on the last
        // queued sample leaves the channel running.
        if (Count == 0)
        {
            // The channel stops on an under-run until it is prepared again.
            State = HostPcmStatus_Underrun;
            break;
        }
        const std::vector<short>& front = Ring[Head];
        // A request may span fragments: with 1000 of 1024 samples played and 512 wanted, 24 come
        // from this one and 488 from the next.
        const size_t take = std::min(wanted, Lengths[Head] - FrontOffset);
        std::memcpy(out, front.data() + FrontOffset, take * 2);
        out += take;
        wanted -= take;
        FrontOffset += take;
        if (FrontOffset == Lengths[Head])
        {
            Head = (Head + 1) % Ring.size();
            --Count;
            FrontOffset = 0;
        }
    }
    // Also reached after an under-run, so a writer blocked on the full ring wakes and returns
    // -EPIPE.
    Room.notify_all();
}
