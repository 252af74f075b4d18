#pragma once
// Chooses input 0 while the owner rises or stands (vertical velocity 0 or more) and input 1 while it falls; without
// an owner or a physics component the choice stays.

#include "framework/graphics/Animation/AnimationSource_SingleActiveBlendList.h"
#include "framework/graphics/Animation/AnimationSource_WorldObjectReader.h"

class CAnimationSource_BlendByZVelocity : public CAnimationSource_SingleActiveBlendList,
                                          public CAnimationSource_WorldObjectReader
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_BlendByZVelocity(const CIndexedString& name) : CAnimationSource_SingleActiveBlendList(name) {}

    // The weights move towards the input chosen so far; the new choice shows from the next update.
    void Update(float dt) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_BlendByZVelocity)
