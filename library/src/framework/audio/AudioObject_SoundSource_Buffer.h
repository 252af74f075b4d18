#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/audio/AudioObject_SoundSource.h"

class CAudioObject_SoundSource_Buffer : public CAudioObject_SoundSource
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioObject_SoundSource_Buffer(const CIndexedString& name) : CAudioObject_SoundSource(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CAudioObject_SoundSource_Buffer)
