#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/core/ObjectBase.h"

class CAudioSequencerFilter_TestMidiGen : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioSequencerFilter_TestMidiGen(const CIndexedString& name) : CObjectBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CAudioSequencerFilter_TestMidiGen)
