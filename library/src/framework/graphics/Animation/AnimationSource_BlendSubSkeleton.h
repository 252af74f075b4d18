#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/Animation/AnimationSource_BlendList.h"

class CAnimationSource_BlendSubSkeleton : public CAnimationSource_BlendList
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_BlendSubSkeleton(const CIndexedString& name) : CAnimationSource_BlendList(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_BlendSubSkeleton)
