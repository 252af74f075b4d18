#pragma once
// Sound data made in code for the audio tests: static data of 16-bit frames, or a streaming resource.

#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/audio/ResourceObject_StreamingAudioData.h"

#include <cstring>

// Static data of the given frames of a constant level; the layout's fields can be set wrong on purpose.
inline CResourceObject_AudioData* NewStaticSample(const char* name, unsigned int frames = 4096, short level = 1000,
                                                  unsigned int bytesPerSample = 2, unsigned int channels = 1,
                                                  float rate = 22050.0f)
{
    auto* data = new CResourceObject_AudioData(CString(name));
    auto* bytes = new unsigned char[frames * 2];
    for (unsigned int i = 0; i < frames; ++i)
        std::memcpy(bytes + 2 * i, &level, 2);
    data->SetAudioData(bytes, frames * 2);
    data->SetBytesPerSample(bytesPerSample);
    data->SetNumChannels(channels);
    data->SetSampleRate(rate);
    return data;
}

inline CResourceObject_StreamingAudioData* NewStreamingSample(const char* name)
{
    return new CResourceObject_StreamingAudioData(CString(name));
}
