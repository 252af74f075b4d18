#include "framework/audio/AudioMixer.h"

#include "framework/audio/AudioSourceHandle.h"

#include <algorithm>

typedef CThreadCriticalSection::CScopedLock CLock;

CAudioMixer::CAudioMixer(bool interpolate, bool fixedKnee) : Interpolate(interpolate), FixedKnee(fixedKnee)
{
}

void CAudioMixer::AddAudioSource(CAudioSourceHandle& source)
{
    CLock lock(Lock);
    for (size_t i = 0; i < Sources.size(); ++i)
        if (!Sources[i])
        {
            Sources[i] = &source;
            source.SlotIndex = static_cast<int>(i);
            return;
        }
    Sources.push_back(&source);
    source.SlotIndex = static_cast<int>(Sources.size() - 1);
}

void CAudioMixer::RemoveAudioSource(CAudioSourceHandle& source)
{
    CLock lock(Lock);
    for (CAudioSourceHandle*& slot : Sources)
        if (slot == &source)
            slot = nullptr;
}

void CAudioMixer::ProcessMix(short* out, int samples, int, int rate, int channels)
{
    if (!out || samples <= 0 || rate <= 0 || channels <= 0)
        return;
    CLock lock(Lock);
    // Grown once to the fragment size; the sound thread asks for the same count every time.
    if (Accumulator.size() < static_cast<size_t>(samples))
        Accumulator.resize(static_cast<size_t>(samples));
    std::fill(Accumulator.begin(), Accumulator.begin() + samples, 0.0f);
    for (CAudioSourceHandle* source : Sources)
        if (source)
            source->Update(Accumulator.data(), static_cast<unsigned int>(samples), static_cast<unsigned int>(rate),
                           static_cast<unsigned int>(channels));
    for (int i = 0; i < samples; ++i)
    {
        const float value = Accumulator[static_cast<size_t>(i)];
        out[i] = static_cast<short>(value > 32700.0f ? 32700 : value < -32700.0f ? -32700 : static_cast<int>(value));
    }
}
