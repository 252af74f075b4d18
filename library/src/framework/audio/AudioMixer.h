#pragma once
// The software mixer: mixes the playing voices into 16-bit output for the platform's sound thread, through a soft
// limiter per output channel.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"

#include <vector>

class CAudioSourceHandle;

class CAudioMixer
{
public:
    // interpolate allows linear interpolation between source frames; fixedKnee selects the fixed-knee limiter instead
    // of the adaptive one.
    CAudioMixer(bool interpolate, bool fixedKnee);
    virtual ~CAudioMixer() = default;

    CAudioMixer(const CAudioMixer&) = delete;
    CAudioMixer& operator=(const CAudioMixer&) = delete;

    virtual void Start() {}
    virtual void Pause() {}
    virtual void Stop() {}

    // The voice takes the first free slot; the mixer does not own it.
    void AddAudioSource(CAudioSourceHandle& source);
    // Frees the voice's slot; the voice itself is untouched.
    void RemoveAudioSource(CAudioSourceHandle& source);
    // Fills samples 16-bit samples (interleaved over channels) with the mix of every playing voice at the rate. The
    // sample width is not used.
    void ProcessMix(short* out, int samples, int sampleWidth, int rate, int channels);

    // Values above 28000 in size are compressed four to one, up to 32700 from 46800 on.
    static short LimitFixedKnee(float value);
    // Values above 28000 in size are divided above the knee by the channel's divisor, which rises by rise per such
    // sample up to 8 and falls by fall per other sample down to 1; values inside the knee pass unscaled.
    static short LimitAdaptive(float value, float& divisor, float rise, float fall);

private:
    CThreadCriticalSection Lock;
    std::vector<CAudioSourceHandle*> Sources;
    std::vector<float> Accumulator;
    // One per output channel; they carry over from call to call.
    std::vector<float> Divisors;
    bool Interpolate;
    bool FixedKnee;
};
