#pragma once
// The software mixer: mixes the playing voices into 16-bit output for the platform's sound thread.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"

#include <vector>

class CAudioSourceHandle;

class CAudioMixer
{
public:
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

private:
    CThreadCriticalSection Lock;
    std::vector<CAudioSourceHandle*> Sources;
    std::vector<float> Accumulator;
    bool Interpolate;
    bool FixedKnee;
};
