/*
 * Keeps a weak link to the owner's projectile weapon and turns its continuous fire into input 1's
 * weight before the inputs advance.
 */
#include "framework/graphics/Animation/AnimationSource_BlendByFiring.h"

#include "framework/core/WorldObjectBase.h"

void CAnimationSource_BlendByFiring::Update(float dt)
{
    CWorldObjectBase* owner = GetWorldObject();
    CObjectComponent_ProjectileWeapon* weapon = Weapon.Get();
    // While no weapon is found the search repeats on every update, so one added later is picked
    // up.
    if (!weapon || !owner || weapon->GetOwner() != owner)
    {
        weapon = owner ? dynamic_cast<CObjectComponent_ProjectileWeapon*>(
                             owner->GetObjectComponent(Class_CObjectComponent_ProjectileWeapon))
                       : nullptr;
        Weapon = weapon;
    }
    SetInputWeight(1, weapon && weapon->IsContinuousFireOn() ? 1.0f : 0.0f);
    CAnimationSource_BlendList::Update(dt);
}
