#pragma once
// Base of sound data resources: the PCM layout that the mixer and the readers share.

#include "framework/core/ResourceObject.h"

class CResourceObject_AudioDataBase : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_AudioDataBase(const CString& resourceName) : CResourceObject(resourceName) {}

    float GetSampleRate() const { return SampleRate; }
    void SetSampleRate(float rate) { SampleRate = rate; }
    // 1 for unsigned 8-bit samples, 2 for signed 16-bit ones.
    unsigned int GetBytesPerSample() const { return BytesPerSample; }
    void SetBytesPerSample(unsigned int bytes) { BytesPerSample = bytes; }
    unsigned int GetNumChannels() const { return NumChannels; }
    void SetNumChannels(unsigned int channels) { NumChannels = channels; }
    unsigned int GetDataSize() const { return DataSize; }
    // The pitch, in Hz, at which the recording sounds when played at pitch scale 1.0.
    float GetBaseFrequency() const { return BaseFrequency; }

protected:
    float SampleRate = 0.0f;
    unsigned int BytesPerSample = 0;
    unsigned int NumChannels = 0;
    unsigned int DataSize = 0;
    float BaseFrequency = 440.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_AudioDataBase)
