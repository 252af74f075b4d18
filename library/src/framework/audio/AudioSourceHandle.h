#pragma once
// One voice of the software mixer. Every operation takes the voice's own lock: the main thread changes voices while
// the sound thread mixes them.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"

class CAudioBufferHandle;

class CAudioSourceHandle
{
public:
    CAudioSourceHandle() = default;
    CAudioSourceHandle(const CAudioSourceHandle&) = delete;
    CAudioSourceHandle& operator=(const CAudioSourceHandle&) = delete;

    // From the start, at volume 1.
    void Play(bool loop) const;
    // Also unbinds the buffer.
    void Stop() const;
    // Keeps the buffer and the position.
    void Pause() const;
    // Plays on from where a pause left it; nothing without a buffer.
    void Resume() const;
    void SetBuffer(const CAudioBufferHandle* buffer) const;
    void SetVolume(float volume) const;
    void SetPitch(float pitch) const;
    // The software mixer does not place voices in space.
    void SetPosition3D(float, float, float) const {}
    void SetVelocity3D(float, float, float) const {}

    const CAudioBufferHandle* GetBuffer() const;
    bool IsPlaying() const;
    float GetPitch() const;
    float GetVolume() const;
    bool IsLooping() const;

    // Adds the voice into the accumulator of sampleCount samples (interleaved over the channels) at the output rate:
    // nearest sample, or linear interpolation when allowed and the step is not within 0.001 of 1. A non-looping voice
    // that ends is stopped. The fifth argument is not used.
    void Update(float* accumulator, unsigned int sampleCount, unsigned int rate, unsigned int channels, bool,
                bool interpolate) const;

    // The voice's place in the mixer's list; written by the mixer.
    mutable int SlotIndex = 0;

private:
    mutable CThreadCriticalSection Lock;
    mutable const CAudioBufferHandle* Buffer = nullptr;
    mutable bool Looping = false;
    mutable float Volume = 1.0f;
    mutable float Pitch = 1.0f;
    mutable unsigned int ReadPosition = 0;
    mutable bool Playing = false;
};
