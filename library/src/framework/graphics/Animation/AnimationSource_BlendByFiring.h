#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/Animation/AnimationSource_BlendList.h"

class CAnimationSource_BlendByFiring : public CAnimationSource_BlendList
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_BlendByFiring(const CIndexedString& name) : CAnimationSource_BlendList(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_BlendByFiring)
