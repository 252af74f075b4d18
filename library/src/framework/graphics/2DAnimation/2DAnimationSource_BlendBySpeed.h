#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/graphics/2DAnimation/2DAnimationSource_BlendList.h"

class C2DAnimationSource_BlendBySpeed : public C2DAnimationSource_BlendList
{
public:
    DECLARE_OBJECT_CLASS()

    explicit C2DAnimationSource_BlendBySpeed(const CIndexedString& name) : C2DAnimationSource_BlendList(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(C2DAnimationSource_BlendBySpeed)
