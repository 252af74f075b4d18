#pragma once
// A sound held whole in memory as interleaved PCM, played by the mixer from there. Voices play it through its client
// buffer, a description made by the platform audio client on first use.

#include "framework/audio/ResourceObject_AudioDataBase.h"

class CAudioBufferHandle;

class CResourceObject_AudioData : public CResourceObject_AudioDataBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Empty: no data.
    explicit CResourceObject_AudioData(const CString& resourceName) : CResourceObject_AudioDataBase(resourceName) {}
    // Gives the client buffer back and frees the data.
    ~CResourceObject_AudioData() override;

    CResourceObject_AudioData(const CResourceObject_AudioData&) = delete;
    CResourceObject_AudioData& operator=(const CResourceObject_AudioData&) = delete;

    // Takes over the buffer (from new[]), freeing the one held before. The client buffer stays until the next
    // GetClientBuffer, which describes the new data.
    void SetAudioData(unsigned char* data, unsigned int size);
    const unsigned char* GetAudioData() const { return Data; }

    // With data: a new client buffer describing it, in place of the old one. Without data: nothing.
    void InitBuffer();
    // The client buffer, made or remade when it does not describe the data; null without data.
    CAudioBufferHandle* GetClientBuffer();
    // Gives the client buffer back; the next GetClientBuffer makes a new one.
    void Invalidate();
    bool IsValid() const override { return Valid; }

    // 8-bit samples are unsigned, 16-bit ones signed little-endian; any other width, or a sample not wholly inside
    // the data, reads 0.0.
    float GetSampleAsFloat(unsigned int channel, unsigned int frame) const override;

private:
    CAudioBufferHandle* ClientBuffer = nullptr;
    bool Valid = false;
    unsigned char* Data = nullptr;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_AudioData)
