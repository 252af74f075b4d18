#pragma once
// A sub-skeleton blend whose input 1 weighs exactly 1 while the owner's projectile weapon fires continuously and 0
// otherwise, without an owner or without a weapon: the switch is immediate, with no fade.

#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/Animation/AnimationSource_BlendSubSkeleton.h"
#include "framework/graphics/Animation/AnimationSource_WorldObjectReader.h"

class CAnimationSource_BlendByFiring : public CAnimationSource_BlendSubSkeleton,
                                       public CAnimationSource_WorldObjectReader
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_BlendByFiring(const CIndexedString& name) : CAnimationSource_BlendSubSkeleton(name) {}

    // Sets input 1's weight from the weapon, then updates both inputs.
    void Update(float dt) override;

    // The weapon found for the owner; null when there is none or it died.
    CObjectComponent_ProjectileWeapon* GetWeapon() const { return Weapon.Get(); }

private:
    // Looked up again whenever the one kept belongs to another object.
    CWeakPointer<CObjectComponent_ProjectileWeapon> Weapon;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_BlendByFiring)
