#pragma once
// Switches on continuous fire of a projectile weapon as it begins, turning the object to the aim, and optionally
// keeps facing the target (or the aim) while it runs. The fire goes on after the action's animation ends; a cancel
// (the target lost, a more urgent action) or a stop-fire action switches it off.

#include "framework/AI/WorldObjectAction_PlayAnimation.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Quaternion.h"

class CWorldObjectAction_StartFire : public CWorldObjectAction_PlayAnimation
{
public:
    DECLARE_OBJECT_CLASS()

    CWorldObjectAction_StartFire() = default;
    // "startfire", blended over 0.1 s, not cancelled when it cannot play. An empty weapon name is the default
    // projectile weapon.
    CWorldObjectAction_StartFire(CWorldObjectBase& object, const CQuaternion& facing, CWorldObjectBase* target,
                                 bool followTarget, const CString& weaponName, bool stopMotion);

    void Activate() override;
    // Cancels itself once a target it had at activation is gone; else keeps facing while tracking.
    void Update(float dt) override;
    // Also switches the weapon's continuous fire off.
    void Cancel() override;
    CString GetDebugText() const override { return CString("StartFire"); }
    unsigned int GetPriority() const override { return 200; }
    bool HasMovementControl() const override { return false; }
    bool PausesAI() const override { return false; }

    const CQuaternion& GetFacing() const { return Facing; }
    CWorldObjectBase* GetTarget() const { return Target.Get(); }
    bool GetFollowTarget() const { return FollowTarget; }
    const CString& GetWeaponName() const { return WeaponName; }

private:
    CQuaternion Facing;
    CWeakPointer<CWorldObjectBase> Target;
    bool FollowTarget = false;
    bool HadTarget = false;
    CString WeaponName;
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObjectAction_StartFire)
