#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/Animation/AnimationSource_SkeletalControl.h"

class CAnimationSource_IKControl : public CAnimationSource_SkeletalControl
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_IKControl(const CIndexedString& name) : CAnimationSource_SkeletalControl(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_IKControl)
