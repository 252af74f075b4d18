/*
 * Judges from a car's averaged throttle and speed and its current contacts whether it is stuck,
 * and answers 1 or 0. CreateGoal stamps LastBackupTime and Evaluate checks that stamp before the
 * car's state, so a started backup keeps its score even when reversing has already cleared the
 * contact.
 */
#include "Components/AIGoalEvaluator_VehicleBackup.h"

#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "Components/AIGoal_VehicleBackup.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/physics/PhysicsElementBase.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluator_VehicleBackup, &Class_CAIGoalEvaluatorBase,
                              return new CAIGoalEvaluator_VehicleBackup(Class_CObjectBase.GetUniqueObjectName());)

namespace
{
double GameTime()
{
    CGameFramework* game = CGameFramework::Game.Get();
    return game ? game->GameTime : 0.0;
}
} // namespace

float CAIGoalEvaluator_VehicleBackup::Evaluate(const CObjectComponent_AIBrain& brain) const
{
    if (CAIGoalEvaluatorBase::Evaluate(brain) != 1.0f)
        return 0.0f;
    // A backup stamped at 10.0 holds the score through 12.9 and is judged anew from 13.0. The
    // initial lowest() makes the difference enormous, so a car that never backed up passes on to
    // the checks below.
    if (GameTime() - LastBackupTime < BackupTime)
        return 1.0f;
    CWorldObjectBase* owner = brain.GetOwner();
    const auto* vehicle = owner ? dynamic_cast<const CObjectComponent_WheeledVehiclePhysics*>(
                                      owner->GetObjectComponent(Class_CObjectComponent_WheeledVehiclePhysics))
                                : nullptr;
    if (!vehicle || !vehicle->IsMovementEnabled())
        return 0.0f;
    // The absolute value counts pressing in reverse too. Both tests are negated so that a NaN
    // reading means not stuck.
    if (!(std::fabs(vehicle->GetAverageThrottle()) > StuckThrottle) || !(vehicle->GetAverageSpeed() < StuckSpeed))
        return 0.0f;
    for (const CWeakPointer<CObjectComponent_Physics>& touching : vehicle->GetTouchingComponents())
    {
        const CObjectComponent_Physics* other = touching.Get();
        if (!other)
            continue;
        // Ground the car stands on stops it only where it slopes more than the drive climbs from rest.
        if (other->GetClass().IsA(Class_CObjectComponent_HeightmapPhysics))
        {
            const C3DVector up = static_cast<const CObjectComponent_HeightmapPhysics*>(other)->GetNormal(
                owner->GetPosition());
            // Compares rise over run without dividing, which holds only for a positive up.Z. A
            // normal of (0.2, 0, 0.98) gives 0.2 against 0.098 and counts as stuck; (0.05, 0,
            // 0.999) does not.
            if (up.Z > 0.0f && C3DVector(up.X, up.Y, 0.0f).GetMagnitude() > StuckSlope * up.Z)
                return 1.0f;
            // Gentle ground must not reach the blocking test below, or the terrain under the
            // wheels could count as an obstacle.
            continue;
        }
        const CPhysicsElementBase* element = other->GetPhysicsElement();
        if (element && element->IsBlocking())
            return 1.0f;
    }
    return 0.0f;
}

CAIGoalBase* CAIGoalEvaluator_VehicleBackup::CreateGoal(const CObjectComponent_AIBrain&)
{
    LastBackupTime = GameTime();
    return new CAIGoal_VehicleBackup(Class_CAIGoal_VehicleBackup.GetUniqueObjectName());
}
