#include "framework/audio/AudioSequencerFilter_TestTriggerSound.h"

#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/core/ResourceManager.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS(CAudioSequencerFilter_TestTriggerSound, &Class_CAudioSequencerFilter)

const char* const CAudioSequencerFilter_TestTriggerSound::SamplePlayerPath = "resources/examples/audio/sfx/piano.sfx";

namespace
{
// A stamp or read position from data as a frame index: below 0 (or not a number) is 0, beyond the range the last.
unsigned int ToFrame(double value)
{
    if (!(value > 0.0))
        return 0u;
    return value >= 4294967295.0 ? 4294967295u : static_cast<unsigned int>(value);
}

unsigned int ToFrame(float value)
{
    if (!(value > 0.0f))
        return 0u;
    return value >= 4294967040.0f ? 4294967295u : static_cast<unsigned int>(value);
}

unsigned int FrameCount(const CResourceObject_AudioDataBase& sample)
{
    const unsigned int frameBytes = sample.GetBytesPerSample() * sample.GetNumChannels();
    return frameBytes ? sample.GetDataSize() / frameBytes : 0u;
}
} // namespace

CAudioSequencerFilter_TestTriggerSound::CAudioSequencerFilter_TestTriggerSound(const CIndexedString& name)
    : CAudioSequencerFilter(name)
{
    voices.reserve(MaxVoices);
    samplePlayer = dynamic_cast<CResourceObject_AudioSamplePlayer*>(CResourceObject::ResourceManager.GetResource(
        CFile(SamplePlayerPath), Class_CResourceObject_AudioSamplePlayer, false));
}

void CAudioSequencerFilter_TestTriggerSound::Process(CMidiDataBuffer& midi, CAudioDataBuffer& audio,
                                                     const CSequencerPlaybackSettings&)
{
    StartVoices(midi);
    // A finished voice keeps its slot for reuse but is mixed no more.
    for (CVoice& voice : voices)
        if (voice.active && voice.sample)
            MixVoice(voice, audio);
}

void CAudioSequencerFilter_TestTriggerSound::StartVoices(const CMidiDataBuffer& midi)
{
    CAudioSamplerPlaybackNode* root = samplePlayer ? samplePlayer->GetRootNode() : nullptr;
    if (!root)
        return;
    static const CManagedPropertyMap<CIndexedString> NoProperties;
    // One choice for the whole block: what a graph leaves alone keeps what the previous note set.
    CAudioSamplePlaybackData data;
    for (unsigned int i = 0; i < midi.GetNumEvents(); ++i)
    {
        const CMidiMessage& event = midi.GetEvent(i);
        if (!event.IsNoteOn())
            continue;
        root->Process(data, event.GetNoteNumber(), event.GetVelocity(), NoProperties);
        // A voice without a sample would never finish and so never free its slot.
        if (!data.AudioData)
            continue;
        const int slot = GetFreeVoice();
        if (slot < 0)
            continue;
        CVoice& voice = voices[static_cast<size_t>(slot)];
        voice = CVoice(static_cast<unsigned int>(event.GetNoteNumber()), data.AudioData.Get(), data.Volume,
                       data.PitchScale);
        voice.active = true;
        voice.startOffset = ToFrame(event.GetTimeStamp());
    }
}

void CAudioSequencerFilter_TestTriggerSound::MixVoice(CVoice& voice, CAudioDataBuffer& audio)
{
    const unsigned int frames = audio.GetNumFrames();
    if (voice.startOffset >= frames)
    {
        // Starts in a later block: nothing of it sounds in this one.
        voice.startOffset -= frames;
        return;
    }
    const CResourceObject_AudioDataBase& sample = *voice.sample;
    const unsigned int sampleChannels = sample.GetNumChannels();
    const unsigned int sampleFrames = FrameCount(sample);
    // 16-bit data held in memory is read in place; anything else goes through the resource.
    const auto* pcm = dynamic_cast<const CResourceObject_AudioData*>(&sample);
    const unsigned char* bytes = pcm && sample.GetBytesPerSample() == 2 ? pcm->GetAudioData() : nullptr;
    const float gain = 0.3f * voice.volume;
    for (unsigned int c = 0; c < audio.GetNumChannels() && sampleChannels > 0; ++c)
    {
        float* out = audio.GetSampleData(c);
        const unsigned int source = c < sampleChannels ? c : sampleChannels - 1;
        unsigned int p = voice.position;
        unsigned int f = voice.startOffset;
        // While the read position lies inside the data, straight from it: the hot path of a block.
        if (bytes && voice.pitch > 0.0f)
        {
            const short* samples = reinterpret_cast<const short*>(bytes);
            const float end = static_cast<float>(sampleFrames);
            for (; f < frames; ++f, ++p)
            {
                const float at = static_cast<float>(p) * voice.pitch;
                if (!(at < end))
                    break;
                out[f] += samples[source + static_cast<size_t>(static_cast<unsigned int>(at)) * sampleChannels] / 32768.0f *
                          gain;
            }
        }
        for (; f < frames; ++f, ++p)
        {
            const unsigned int read = ToFrame(static_cast<float>(p) * voice.pitch);
            float value;
            if (bytes && read < sampleFrames)
            {
                const unsigned char* at = bytes + 2u * (source + static_cast<size_t>(read) * sampleChannels);
                value = static_cast<short>(at[0] | (at[1] << 8)) / 32768.0f;
            }
            else
                value = sample.GetSampleAsFloat(source, read);
            out[f] += value * gain;
        }
    }
    voice.position += frames - voice.startOffset;
    voice.startOffset = 0;
    if (sampleFrames < voice.position)
        voice.active = false;
}

int CAudioSequencerFilter_TestTriggerSound::GetFreeVoice()
{
    for (size_t i = 0; i < voices.size(); ++i)
        if (!voices[i].active)
            return static_cast<int>(i);
    if (voices.size() >= static_cast<size_t>(MaxVoices))
        return -1;
    voices.push_back(CVoice(0, nullptr, 1.0f, 1.0f));
    return static_cast<int>(voices.size()) - 1;
}

int CAudioSequencerFilter_TestTriggerSound::FindVoiceIndex(unsigned int key) const
{
    for (size_t i = 0; i < voices.size(); ++i)
        if (voices[i].key == key)
            return static_cast<int>(i);
    return -1;
}
