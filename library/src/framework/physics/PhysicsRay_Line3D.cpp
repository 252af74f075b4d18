#include "framework/physics/PhysicsRay_Line3D.h"

C3DBox CPhysicsRay_Line3D::GetBounds() const
{
    C3DBox bounds(WorldStart);
    bounds += WorldEnd;
    return bounds;
}
