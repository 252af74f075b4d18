#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/Animation/AnimationSequenceBase.h"

class CAnimationSequence : public CAnimationSequenceBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSequence(const CIndexedString& name) : CAnimationSequenceBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSequence)
