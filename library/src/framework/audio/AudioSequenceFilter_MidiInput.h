#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/core/ObjectBase.h"

class CAudioSequenceFilter_MidiInput : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioSequenceFilter_MidiInput(const CIndexedString& name) : CObjectBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CAudioSequenceFilter_MidiInput)
