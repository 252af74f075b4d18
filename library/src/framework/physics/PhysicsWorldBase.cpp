#include "framework/physics/PhysicsWorldBase.h"

#include <cmath>

// The class record is built by the central registration unit.

void CPhysicsWorldBase::SetAccelerationDueToGravity(const C3DVector& gravity)
{
    AccelerationDueToGravity = gravity;
    GravityAxis = std::fabs(gravity.Z) > 0.0f ? 2 : std::fabs(gravity.Y) > 0.0f ? 1 : 0;
}
