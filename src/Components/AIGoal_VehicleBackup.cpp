/*
 * Looks up the owner's wheeled vehicle afresh each step and overwrites its velocity and steering,
 * so the goal keeps no state of its own between steps.
 */
#include "Components/AIGoal_VehicleBackup.h"

#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoal_VehicleBackup, &Class_CAIGoalBase,
                              return new CAIGoal_VehicleBackup(Class_CObjectBase.GetUniqueObjectName());)

EAIGoalStatus CAIGoal_VehicleBackup::Update(float)
{
    CWorldObjectBase* owner = GetOwnerObject();
    auto* vehicle = owner ? dynamic_cast<CObjectComponent_WheeledVehiclePhysics*>(
                                owner->GetObjectComponent(Class_CObjectComponent_WheeledVehiclePhysics))
                          : nullptr;
    // Without a vehicle to drive the goal idles as Active instead of failing.
    if (!vehicle)
        return EAIGoalStatus::Active;
    C3DVector forward = owner->GetRotation().ForwardVector();
    forward.Z = 0.0f;
    // A car pointing straight up or down has no heading to back along.
    const float length = forward.GetMagnitude();
    // Rescaling after the flattening keeps the full backing speed on a slope: a forward of (0.8,
    // 0, 0.6) becomes (1, 0, 0) and the velocity (-50, 0, 0).
    forward = length > 1e-6f ? forward * (1.0f / length) : C3DVector();
    vehicle->SetVelocity(forward * -BackupSpeed);
    vehicle->SetSteering(0.0f);
    return EAIGoalStatus::Active;
}
