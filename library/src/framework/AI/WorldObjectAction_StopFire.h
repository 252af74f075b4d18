#pragma once
// Switches off continuous fire of the object's default projectile weapon as it begins (whichever weapon the fire
// was started on).

#include "framework/AI/WorldObjectAction_PlayAnimation.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Quaternion.h"

class CWorldObjectAction_StopFire : public CWorldObjectAction_PlayAnimation
{
public:
    DECLARE_OBJECT_CLASS()

    CWorldObjectAction_StopFire() = default;
    // "stopfire", blended over 0.1 s, cancelled when it cannot play, stopping the object.
    CWorldObjectAction_StopFire(CWorldObjectBase& object, const CQuaternion& facing, CWorldObjectBase* target);

    void Activate() override;
    CString GetDebugText() const override { return CString("StopFire"); }
    // Outranks the start, so it replaces a running one.
    unsigned int GetPriority() const override { return 201; }
    bool HasMovementControl() const override { return false; }

    const CQuaternion& GetFacing() const { return Facing; }

private:
    CQuaternion Facing;
    CWeakPointer<CWorldObjectBase> Target;
};

DECLARE_OBJECT_CLASS_RECORD(CWorldObjectAction_StopFire)
