#include "framework/audio/AudioSourceHandle.h"

#include "framework/audio/AudioBufferHandle.h"

typedef CThreadCriticalSection::CScopedLock CLock;

void CAudioSourceHandle::Play(bool loop) const
{
    CLock lock(Lock);
    Looping = loop;
    ReadPosition = 0;
    Playing = true;
    Volume = 1.0f;
}

void CAudioSourceHandle::Stop() const
{
    CLock lock(Lock);
    Playing = false;
    Buffer = nullptr;
    ReadPosition = 0;
}

void CAudioSourceHandle::Pause() const
{
    CLock lock(Lock);
    Playing = false;
}

void CAudioSourceHandle::Resume() const
{
    CLock lock(Lock);
    if (Buffer)
        Playing = true;
}

void CAudioSourceHandle::SetBuffer(const CAudioBufferHandle* buffer) const
{
    CLock lock(Lock);
    Buffer = buffer;
}

void CAudioSourceHandle::SetVolume(float volume) const
{
    CLock lock(Lock);
    Volume = volume;
}

void CAudioSourceHandle::SetPitch(float pitch) const
{
    CLock lock(Lock);
    Pitch = pitch;
}

const CAudioBufferHandle* CAudioSourceHandle::GetBuffer() const
{
    CLock lock(Lock);
    return Buffer;
}

bool CAudioSourceHandle::IsPlaying() const
{
    CLock lock(Lock);
    return Playing;
}

float CAudioSourceHandle::GetPitch() const
{
    CLock lock(Lock);
    return Pitch;
}

float CAudioSourceHandle::GetVolume() const
{
    CLock lock(Lock);
    return Volume;
}

bool CAudioSourceHandle::IsLooping() const
{
    CLock lock(Lock);
    return Looping;
}

void CAudioSourceHandle::Update(float* accumulator, unsigned int sampleCount, unsigned int rate,
                                unsigned int channels) const
{
    CLock lock(Lock);
    if (!Playing || !Buffer || rate == 0 || channels == 0)
        return;
    const unsigned int frames = Buffer->GetFrameCount();
    const unsigned int bufferChannels = Buffer->Channels;
    if (frames == 0 || !Buffer->Data)
    {
        Stop();
        return;
    }
    const float step = static_cast<float>(Buffer->SampleRate) / static_cast<float>(rate) * Pitch;
    const float gain = 0.7f * Volume;
    unsigned int base = ReadPosition;
    float offset = 0.0f;
    bool ended = false;
    for (unsigned int k = 0; k * channels < sampleCount; ++k)
    {
        unsigned long long index = static_cast<unsigned long long>(base) + static_cast<unsigned long long>(offset);
        if (index >= frames)
        {
            if (!Looping)
            {
                ended = true;
                break;
            }
            base = 0;
            offset = static_cast<float>(index % frames);
            index = static_cast<unsigned long long>(offset);
        }
        for (unsigned int c = 0; c < channels && c + k * channels < sampleCount; ++c)
            accumulator[k * channels + c] +=
                static_cast<float>(Buffer->Data[index * bufferChannels + c % bufferChannels]) * gain;
        offset += step;
    }
    if (ended)
    {
        Stop();
        return;
    }
    unsigned long long next = static_cast<unsigned long long>(base) + static_cast<unsigned long long>(offset);
    if (Looping && next >= frames)
        next %= frames;
    ReadPosition = static_cast<unsigned int>(next < frames ? next : frames);
}
