/*
 * Sums the registered voices into a float accumulator and turns the result into 16-bit samples
 * through a limiter. Voices sit in slots that are reused after a removal, and each one is told its
 * slot number. A single lock covers adding, removing and the whole mix, so another thread cannot
 * take a voice out of the list while it is being updated. The adaptive limiter's divisors outlive
 * a call, so its compression continues smoothly from one block to the next.
 */
#include "framework/audio/AudioMixer.h"

#include "framework/audio/AudioSourceHandle.h"

#include <algorithm>

typedef CThreadCriticalSection::CScopedLock CLock;

namespace
{
const int Knee = 28000;
const int Ceiling = 32700;
const float MaxDivisor = 8.0f;
// Anything beyond this comes out at the ceiling from either limiter; bounding it keeps the integer conversion defined.
const float ValueBound = 1.0e6f;

float Bounded(float value)
{
    if (value > ValueBound)
        return ValueBound;
    if (value < -ValueBound)
        return -ValueBound;
    // Only a NaN differs from itself; it fails both tests above and becomes silence here.
    return value == value ? value : 0.0f;
}
} // namespace

CAudioMixer::CAudioMixer(bool interpolate, bool fixedKnee)
    : Divisors(1, 1.0f), Interpolate(interpolate), FixedKnee(fixedKnee)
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
    // The slot is cleared rather than erased, since erasing would shift later voices and make
    // their SlotIndex wrong.
    for (CAudioSourceHandle*& slot : Sources)
        if (slot == &source)
            slot = nullptr;
}

short CAudioMixer::LimitFixedKnee(float value)
{
    const int y = static_cast<int>(Bounded(value));
    // An input of 30000 is 2000 above the knee and comes out as 28000 + 500 = 28500.
    if (y > Knee)
        return static_cast<short>(std::min(Knee + ((y - Knee) >> 2), Ceiling));
    // The excess is made positive before the shift, so both signs round alike: -30001 gives
    // -28500, just as 30001 gives 28500.
    if (y < -Knee)
        return static_cast<short>(std::max(-Knee - ((-Knee - y) >> 2), -Ceiling));
    return static_cast<short>(y);
}

short CAudioMixer::LimitAdaptive(float value, float& divisor, float rise, float fall)
{
    const float x = Bounded(value);
    // Truncation decides the knee test: 28000.9 becomes 28000 and counts as inside.
    const int h = static_cast<int>(x);
    // The divisor is at least 1, so the quotients stay within the bound.
    if (h > Knee)
    {
        // The divisor rises before it is used. For 36000 and a risen divisor of 2 the result is
        // 8000 / 2 + 28000 = 32000; at 1.5 it would be 33333 and is capped at 32700.
        divisor = std::min(divisor + rise, MaxDivisor);
        const int above = static_cast<int>((x - Knee) / divisor);
        return static_cast<short>(std::min(above + Knee, Ceiling));
    }
    if (h < -Knee)
    {
        divisor = std::min(divisor + rise, MaxDivisor);
        const int below = static_cast<int>((-Knee - x) / divisor);
        return static_cast<short>(std::max(-Knee - below, -Ceiling));
    }
    if (divisor > 1.0f)
        divisor = std::max(divisor - fall, 1.0f);
    return static_cast<short>(h);
}

void CAudioMixer::ProcessMix(short* out, int samples, int, int rate, int channels)
{
    // These exits leave out unwritten. A rate of 0 would divide by zero below, and 0 channels
    // would give the output loop no stride.
    if (!out || samples <= 0 || rate <= 0 || channels <= 0)
        return;
    CLock lock(Lock);
    // Sized by the first call: the sound thread asks for the same fragment every time. A larger request grows them.
    if (Accumulator.size() < static_cast<size_t>(samples))
        Accumulator.resize(static_cast<size_t>(samples));
    if (Divisors.size() < static_cast<size_t>(channels))
        Divisors.resize(static_cast<size_t>(channels), 1.0f);
    float* accumulator = Accumulator.data();
    // Voices share this array, so the previous mix must be cleared; it may be longer than samples,
    // and the rest is ignored.
    std::fill(accumulator, accumulator + samples, 0.0f);
    for (CAudioSourceHandle* source : Sources)
        if (source)
            source->Update(accumulator, static_cast<unsigned int>(samples), static_cast<unsigned int>(rate),
                           static_cast<unsigned int>(channels), false, Interpolate);

    // The divisor climbs to its ceiling within 5 ms of overload and falls back over 100 ms.
    const float rise = MaxDivisor / (0.005f * static_cast<float>(rate));
    // At 48000 frames per second rise is 8 / 240, about 0.033, and fall is 8 / 4800, about 0.0017
    // per frame.
    const float fall = MaxDivisor / (0.1f * static_cast<float>(rate));
    for (int c = 0; c < channels; ++c)
    {
        float& divisor = Divisors[static_cast<size_t>(c)];
        // The stride keeps to one channel, in stereo 1, 3, 5 for the second, so each divisor
        // follows its own channel in time order.
        for (int i = c; i < samples; i += channels)
            out[i] = FixedKnee ? LimitFixedKnee(accumulator[i]) : LimitAdaptive(accumulator[i], divisor, rise, fall);
    }
}
