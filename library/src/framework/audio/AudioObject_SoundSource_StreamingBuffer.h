#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/audio/AudioObject_SoundSource_Buffer.h"

class CAudioObject_SoundSource_StreamingBuffer : public CAudioObject_SoundSource_Buffer
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioObject_SoundSource_StreamingBuffer(const CIndexedString& name) : CAudioObject_SoundSource_Buffer(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CAudioObject_SoundSource_StreamingBuffer)
