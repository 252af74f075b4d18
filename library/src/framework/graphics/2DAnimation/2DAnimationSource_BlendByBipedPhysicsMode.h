#pragma once
// Chooses the input of the owner biped's physics mode (0 on the ground, 1 in the air) once the mode has lasted more
// than 0.15 s, so that a short hop never shows; without an owner biped the choice stays. The choice shows in the same
// frame's pose.

#include "framework/graphics/2DAnimation/2DAnimationSource_BlendList.h"
#include "framework/graphics/Animation/AnimationSource_WorldObjectReader.h"

class C2DAnimationSource_BlendByBipedPhysicsMode : public C2DAnimationSource_BlendList,
                                                   public CAnimationSource_WorldObjectReader
{
public:
    DECLARE_OBJECT_CLASS()

    explicit C2DAnimationSource_BlendByBipedPhysicsMode(const CIndexedString& name) : C2DAnimationSource_BlendList(name)
    {
    }

    // Updates the inputs, then chooses.
    void Update(float dt) override;
};

DECLARE_OBJECT_CLASS_RECORD(C2DAnimationSource_BlendByBipedPhysicsMode)
