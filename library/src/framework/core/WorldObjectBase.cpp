#include "framework/core/WorldObjectBase.h"

bool CWorldObjectBase::RayCast(CPhysicsRayBase& /*ray*/, CRayCastResult& /*result*/) const
{
    // No object components can be attached yet, and an object without components is never hit.
    return false;
}
