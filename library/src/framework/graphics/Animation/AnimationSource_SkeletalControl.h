#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/Animation/AnimationSource_Base.h"

class CAnimationSource_SkeletalControl : public CAnimationSource_Base
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_SkeletalControl(const CIndexedString& name) : CAnimationSource_Base(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_SkeletalControl)
