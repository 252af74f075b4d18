#pragma once
// A named channel of the audio system's tree: a sound source whose volume its sources follow.

#include "framework/audio/AudioObject_SoundSource.h"

class CAudioObject_Channel : public CAudioObject_SoundSource
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioObject_Channel(const CIndexedString& name) : CAudioObject_SoundSource(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CAudioObject_Channel)
