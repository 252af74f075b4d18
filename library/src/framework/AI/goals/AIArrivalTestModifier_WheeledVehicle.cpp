/*
 * Measures arrival by time rather than by a fixed radius, using planar distance and planar
 * measured speed.
 */
#include "framework/AI/goals/AIArrivalTestModifier_WheeledVehicle.h"

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"

IMPLEMENT_OBJECT_CLASS(CAIArrivalTestModifier_WheeledVehicle, &Class_CAIArrivalTestModifier)

bool CAIArrivalTestModifier_WheeledVehicle::HasArrived(float /*dt*/, const C3DVector& /*point*/,
                                                       const CWorldObjectBase& object, const C3DVector& toPoint)
{
    const CObjectComponent_Physics* physics = object.GetPhysicsComponent();
    if (!physics)
        return false;
    // At a speed of 200 the radius is 20; at speed 0 the strict comparison fails even on the point
    // itself.
    return toPoint.GetMagnitude2D() < 0.1f * physics->GetCurrentVelocity().GetMagnitude2D();
}
