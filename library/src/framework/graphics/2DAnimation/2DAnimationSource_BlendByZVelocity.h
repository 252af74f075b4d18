#pragma once
// Chooses input 0 while the owner rises or stands (vertical velocity 0 or more) and input 1 while it falls; without
// an owner or a physics component the choice stays. The choice shows in the same frame's pose.

#include "framework/graphics/2DAnimation/2DAnimationSource_BlendList.h"
#include "framework/graphics/Animation/AnimationSource_WorldObjectReader.h"

class C2DAnimationSource_BlendByZVelocity : public C2DAnimationSource_BlendList, public CAnimationSource_WorldObjectReader
{
public:
    DECLARE_OBJECT_CLASS()

    explicit C2DAnimationSource_BlendByZVelocity(const CIndexedString& name) : C2DAnimationSource_BlendList(name) {}

    // Updates the inputs, then chooses.
    void Update(float dt) override;
};

DECLARE_OBJECT_CLASS_RECORD(C2DAnimationSource_BlendByZVelocity)
