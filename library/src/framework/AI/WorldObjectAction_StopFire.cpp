/*
 * Ends continuous fire by looking up the owner's default projectile weapon once, on activation,
 * after the base class has begun the animation.
 */
#include "framework/AI/WorldObjectAction_StopFire.h"

#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/WorldObjectBase.h"

CWorldObjectAction_StopFire::CWorldObjectAction_StopFire(CWorldObjectBase& object, const CQuaternion& facing,
                                                         CWorldObjectBase* target)
    : CWorldObjectAction_PlayAnimation(object, CString("stopfire"), false, 0.1f, -1.0f, true, true), Facing(facing),
      Target(target)
{
}

void CWorldObjectAction_StopFire::Activate()
{
    CWorldObjectAction_PlayAnimation::Activate();
    // Does not ask whether the animation started, so the fire stops even when "stopfire" cannot
    // play.
    if (CWorldObjectBase* object = Object.Get())
        if (CObjectComponent_ProjectileWeapon* weapon =
                CObjectComponent_ProjectileWeapon::GetProjectileWeapon(*object, 0, CString()))
            weapon->EnableContinuousFire(false);
}
