#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/audio/AudioObjectBase.h"

class CAudioObject_SoundSource : public CAudioObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioObject_SoundSource(const CIndexedString& name) : CAudioObjectBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CAudioObject_SoundSource)
