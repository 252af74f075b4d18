#include "framework/audio/AudioSourceHandle.h"

#include "framework/audio/AudioBufferHandle.h"

#include <algorithm>
#include <cmath>

typedef CThreadCriticalSection::CScopedLock CLock;

namespace
{
// A step this long passes the end of any buffer in one frame; bounding it keeps the source position in range.
const float MaxStep = 16777216.0f;

// Walks the output frames of one call: the source position is base + offset, the offset summed step by step, and it
// stays below frames + MaxStep because a frame at or past the end wraps or ends the voice. Calls mix with each output
// frame, its source frame and the offset; false when a non-looping voice ended.
template <typename MixFrame>
bool WalkFrames(unsigned int frameCount, unsigned int frames, bool looping, float step, unsigned long long& base,
                float& offset, MixFrame mix)
{
    for (unsigned int k = 0; k < frameCount; ++k)
    {
        unsigned long long index = base + static_cast<unsigned long long>(static_cast<long long>(offset));
        if (index >= frames)
        {
            if (!looping)
                return false;
            index %= frames;
            base = 0;
            offset = static_cast<float>(index);
        }
        mix(k, index, offset);
        offset += step;
    }
    return true;
}
} // namespace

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

void CAudioSourceHandle::Update(float* accumulator, unsigned int sampleCount, unsigned int rate, unsigned int channels,
                                bool, bool interpolate) const
{
    CLock lock(Lock);
    if (!Playing || !Buffer || rate == 0 || channels == 0)
        return;
    const short* data = Buffer->Data;
    const unsigned int frames = Buffer->GetFrameCount();
    const unsigned int bufferChannels = Buffer->Channels;
    float step = static_cast<float>(Buffer->SampleRate) / static_cast<float>(rate) * Pitch;
    // Nothing to play, or a pitch that runs backwards or is no number: the voice ends.
    if (frames == 0 || !data || !(step >= 0.0f))
    {
        Stop();
        return;
    }
    if (step > MaxStep)
        step = MaxStep;
    float gain = 0.7f * Volume;
    if (!std::isfinite(gain))
        gain = 0.0f;
    const bool looping = Looping;
    const bool lerp = interpolate && std::fabs(step - 1.0f) > 0.001f;
    const unsigned int frameCount = sampleCount / channels + (sampleCount % channels ? 1 : 0);

    unsigned long long base = ReadPosition;
    float offset = 0.0f;
    bool ended;
    // The platform mixes mono without interpolation: that case gets its own loop.
    if (channels == 1 && !lerp)
        ended = !WalkFrames(frameCount, frames, looping, step, base, offset,
                            [&](unsigned int k, unsigned long long index, float) {
                                accumulator[k] += static_cast<float>(data[index * bufferChannels]) * gain;
                            });
    else
        ended = !WalkFrames(
            frameCount, frames, looping, step, base, offset, [&](unsigned int k, unsigned long long index, float at) {
                const short* frame = data + index * bufferChannels;
                const short* nextFrame = frame;
                float weight = 0.0f;
                if (lerp)
                {
                    unsigned long long next = index + 1;
                    if (next >= frames)
                        next = looping ? next - frames : index;
                    nextFrame = data + next * bufferChannels;
                    weight = at - std::floor(at);
                }
                float* target = accumulator + static_cast<size_t>(k) * channels;
                const unsigned int outputs = std::min(channels, sampleCount - k * channels);
                unsigned int source = 0;
                for (unsigned int c = 0; c < outputs; ++c)
                {
                    const float value = static_cast<float>(frame[source]);
                    target[c] += (value + (static_cast<float>(nextFrame[source]) - value) * weight) * gain;
                    if (++source == bufferChannels)
                        source = 0;
                }
            });
    if (ended)
    {
        Stop();
        return;
    }
    // Where the next frame would have read, so that the next call goes on without a gap or an overlap.
    unsigned long long next = base + static_cast<unsigned long long>(static_cast<long long>(offset));
    if (next >= frames)
        next = looping ? next % frames : frames;
    ReadPosition = static_cast<unsigned int>(next);
}
