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

    const CAudioBufferHandle* GetBuffer() const;
    bool IsPlaying() const;
    float GetPitch() const;
    float GetVolume() const;
    bool IsLooping() const;

    // Adds the voice into the accumulator of sampleCount samples (interleaved over the channels) at the output rate,
    // nearest sample; a non-looping voice that ends is stopped.
    void Update(float* accumulator, unsigned int sampleCount, unsigned int rate, unsigned int channels) const;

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
