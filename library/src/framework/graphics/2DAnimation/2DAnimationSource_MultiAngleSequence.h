#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/2DAnimation/2DAnimationSource_Base.h"

class C2DAnimationSource_MultiAngleSequence : public C2DAnimationSource_Base
{
public:
    DECLARE_OBJECT_CLASS()

    explicit C2DAnimationSource_MultiAngleSequence(const CIndexedString& name) : C2DAnimationSource_Base(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(C2DAnimationSource_MultiAngleSequence)
