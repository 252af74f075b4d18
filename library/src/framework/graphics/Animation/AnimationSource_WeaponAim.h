#pragma once
// Turns one bone (a turret's gun, an arm, a head) toward the aim of the owner's projectile weapon, relative to the
// owner's own facing: the bone's local rotation becomes the difference of the aim's and the owner's Euler angles.
// While the weapon's aim override is off it fires along the owner's facing, so the bone keeps the identity. Without
// an owner or a weapon the last rotation stays. XML and pose step: the single-bone control's.

#include "framework/graphics/Animation/AnimationSource_SingleBoneControl.h"
#include "framework/graphics/Animation/AnimationSource_WorldObjectReader.h"

class CAnimationSource_WeaponAim : public CAnimationSource_SingleBoneControl, public CAnimationSource_WorldObjectReader
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_WeaponAim(const CIndexedString& name) : CAnimationSource_SingleBoneControl(name) {}

    // Sets Rotation from the weapon's aim.
    void Update(float dt) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_WeaponAim)
