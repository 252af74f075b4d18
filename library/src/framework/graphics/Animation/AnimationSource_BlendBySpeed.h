#pragma once
// Registered and creatable by name already, and given the world object it reads; how it chooses its input comes with
// its subsystem.

#include "framework/graphics/Animation/AnimationSource_BlendList.h"
#include "framework/graphics/Animation/AnimationSource_WorldObjectReader.h"

class CAnimationSource_BlendBySpeed : public CAnimationSource_BlendList, public CAnimationSource_WorldObjectReader
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_BlendBySpeed(const CIndexedString& name) : CAnimationSource_BlendList(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_BlendBySpeed)
