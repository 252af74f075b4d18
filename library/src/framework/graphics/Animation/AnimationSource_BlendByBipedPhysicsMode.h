#pragma once
// Chooses the input of the owner biped's physics mode (0 on the ground, 1 in the air) once the mode has lasted more
// than 0.15 s, so that a short hop never reaches the pose; without an owner biped the choice stays.

#include "framework/graphics/Animation/AnimationSource_SingleActiveBlendList.h"
#include "framework/graphics/Animation/AnimationSource_WorldObjectReader.h"

class CAnimationSource_BlendByBipedPhysicsMode : public CAnimationSource_SingleActiveBlendList,
                                                 public CAnimationSource_WorldObjectReader
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_BlendByBipedPhysicsMode(const CIndexedString& name)
        : CAnimationSource_SingleActiveBlendList(name)
    {
    }

    // The weights move towards the input chosen so far; the new choice shows from the next update.
    void Update(float dt) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_BlendByBipedPhysicsMode)
