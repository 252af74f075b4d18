#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/core/ObjectBase.h"

class CAudioSequencerFilter_TestTriggerSound : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioSequencerFilter_TestTriggerSound(const CIndexedString& name) : CObjectBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CAudioSequencerFilter_TestTriggerSound)
