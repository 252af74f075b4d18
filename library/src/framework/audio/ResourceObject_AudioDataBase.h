#pragma once
// Base of sound data resources: the PCM layout that the mixer and the readers share.

#include "framework/core/ResourceObject.h"

class CResourceObject_AudioDataBase : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    // An empty name becomes "UnnamedResource".
    explicit CResourceObject_AudioDataBase(const CString& resourceName);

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

    // The resource's lines, then the format and the length in seconds.
    void GetDebugText(std::vector<CString>& lines) const override;

    // The sample of a channel in a frame, from -1.0 to just under 1.0; 0.0 where there is none.
    virtual float GetSampleAsFloat(unsigned int /*channel*/, unsigned int /*frame*/) const { return 0.0f; }
    virtual bool IsValid() const { return false; }

protected:
    float SampleRate = 0.0f;
    unsigned int BytesPerSample = 0;
    unsigned int NumChannels = 0;
    unsigned int DataSize = 0;
    float BaseFrequency = 440.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_AudioDataBase)
