#pragma once
// Plays decoded audio data: the data's client buffer is bound to the source's voice.

#include "framework/audio/AudioObject_SoundSource_Buffer.h"
#include "framework/audio/ResourceObject_AudioData.h"

class CAudioObject_SoundSource_StaticBuffer : public CAudioObject_SoundSource_Buffer
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioObject_SoundSource_StaticBuffer(const CIndexedString& name)
        : CAudioObject_SoundSource_Buffer(name)
    {
    }
    // Unbinds the voice before the data it reads can go.
    ~CAudioObject_SoundSource_StaticBuffer() override;

    // Holds the data and binds its samples to the voice. Data without samples keeps the voice's binding, and so does
    // data of a layout the voices cannot read, which is reported; null only lets the data go. A voice still bound to data the source lets go is stopped first, so it never reads freed
    // samples.
    void SetAudioResource(CResourceObject_AudioData* data);
    CResourceObject_AudioData* GetAudioResource() const override { return AudioResource.Get(); }

private:
    CSmartPointer<CResourceObject_AudioData> AudioResource;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioObject_SoundSource_StaticBuffer)
