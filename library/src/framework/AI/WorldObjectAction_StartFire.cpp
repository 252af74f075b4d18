/*
 * Turns on a weapon's continuous fire and steers the owner while the action runs. Activation aims
 * the owner and sets up the weapon, each update either renews the aim or cancels, and Cancel finds
 * the weapon by the same name to turn the fire off.
 */
#include "framework/AI/WorldObjectAction_StartFire.h"

#include "framework/AI/WorldObjectAction_MeleeAttack.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/WorldObjectBase.h"

CWorldObjectAction_StartFire::CWorldObjectAction_StartFire(CWorldObjectBase& object, const CQuaternion& facing,
                                                           CWorldObjectBase* target, bool followTarget,
                                                           const CString& weaponName, bool stopMotion)
    : CWorldObjectAction_PlayAnimation(object, CString("startfire"), false, 0.1f, -1.0f, false, stopMotion),
      Facing(facing), Target(target), FollowTarget(followTarget), WeaponName(weaponName)
{
}

void CWorldObjectAction_StartFire::Activate()
{
    CWorldObjectAction_PlayAnimation::Activate();
    // A null Target later may mean that none was given or that it has been destroyed; this flag
    // tells them apart, and only the second cancels.
    HadTarget = Target.Get() != nullptr;
    CWorldObjectBase* object = Object.Get();
    if (!object)
        return;
    if (CObjectComponent_Physics* physics = object->GetPhysicsComponent())
        physics->TurnTowardRotation(Facing);
    // This does not depend on the animation: the fire starts even when "startfire" cannot play.
    if (CObjectComponent_ProjectileWeapon* weapon =
            CObjectComponent_ProjectileWeapon::GetProjectileWeapon(*object, 0, WeaponName))
    {
        weapon->EnableContinuousFire(true);
        weapon->SetWielder(object);
        weapon->SetTriggerTarget(Target.Get());
    }
}

void CWorldObjectAction_StartFire::Update(float dt)
{
    CWorldObjectAction_PlayAnimation::Update(dt);
    CWorldObjectBase* target = Target.Get();
    if (!target && HadTarget)
    {
        Cancel();
        // Cancel may have ended and destroyed this action, so nothing of it is read after the
        // call.
        return;
    }
    CWorldObjectBase* object = Object.Get();
    CObjectComponent_Physics* physics = FollowTarget && object ? object->GetPhysicsComponent() : nullptr;
    // One check covers three cases: tracking not asked for, no owner, or an owner without physics.
    if (!physics)
        return;
    // The target is null here only if there was none at activation; the owner then holds the given
    // facing.
    if (target)
        CWorldObjectAction_MeleeAttack::TurnToward(*physics, *object, *target);
    else
        physics->TurnTowardRotation(Facing);
}

void CWorldObjectAction_StartFire::Cancel()
{
    // Stopping the animation tells the player's listeners, who may end this action.
    CWeakPointer<CWorldObjectAction> self(this);
    CWorldObjectAction_PlayAnimation::Cancel();
    if (!self.Get())
        return;
    // No pointer to the weapon is kept from activation, so it is looked up again; finding none
    // leaves nothing to switch off.
    if (CWorldObjectBase* object = Object.Get())
        if (CObjectComponent_ProjectileWeapon* weapon =
                CObjectComponent_ProjectileWeapon::GetProjectileWeapon(*object, 0, WeaponName))
            weapon->EnableContinuousFire(false);
}
