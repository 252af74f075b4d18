#pragma once
// Plays streaming audio data. This platform streams only music, through its music player, so the source keeps its
// state and data but is not heard.

#include "framework/audio/AudioObject_SoundSource_Buffer.h"

class CAudioObject_SoundSource_StreamingBuffer : public CAudioObject_SoundSource_Buffer
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioObject_SoundSource_StreamingBuffer(const CIndexedString& name) : CAudioObject_SoundSource_Buffer(name) {}

protected:
    bool IsOwnKind(const CResourceObject_AudioDataBase& data) const override;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioObject_SoundSource_StreamingBuffer)
