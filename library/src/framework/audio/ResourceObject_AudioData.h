#pragma once
// A sound held whole in memory as interleaved PCM, played by the mixer from there.

#include "framework/audio/ResourceObject_AudioDataBase.h"

class CResourceObject_AudioData : public CResourceObject_AudioDataBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Empty: no data.
    explicit CResourceObject_AudioData(const CString& resourceName) : CResourceObject_AudioDataBase(resourceName) {}
    ~CResourceObject_AudioData() override { delete[] Data; }

    CResourceObject_AudioData(const CResourceObject_AudioData&) = delete;
    CResourceObject_AudioData& operator=(const CResourceObject_AudioData&) = delete;

    // Takes over the buffer (from new[]), freeing the one held before.
    void SetAudioData(unsigned char* data, unsigned int size)
    {
        if (data != Data)
            delete[] Data;
        Data = data;
        DataSize = size;
    }
    const unsigned char* GetAudioData() const { return Data; }

private:
    unsigned char* Data = nullptr;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_AudioData)
