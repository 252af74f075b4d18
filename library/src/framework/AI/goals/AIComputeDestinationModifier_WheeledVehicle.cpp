/*
 * Projects the vehicle's offset from the target onto the target's sideways axis and limits the
 * result.
 */
#include "framework/AI/goals/AIComputeDestinationModifier_WheeledVehicle.h"

#include "framework/core/WorldObjectBase.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(CAIComputeDestinationModifier_WheeledVehicle, &Class_CAIComputeDestinationModifier)

bool CAIComputeDestinationModifier_WheeledVehicle::ComputeDestination(const C3DVector& from,
                                                                       const CWorldObjectBase& target,
                                                                       C3DVector& destination)
{
    const C3DVector side = target.GetRotation().RotateVector(C3DVector(0.0f, 1.0f, 0.0f));
    const C3DVector& centre = target.GetPosition();
    const float along = (from - centre) | side;
    // The sign picks the side: 300 along the axis becomes 120, -50 stays, and a vehicle straight
    // ahead gets 0, the target's position itself.
    const float clamped = std::clamp(along, -MaxSideOffset, MaxSideOffset);
    destination = centre + side * clamped;
    return true;
}
