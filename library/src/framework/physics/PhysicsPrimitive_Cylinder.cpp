/*
 * Spans the bounds from two opposite corners: radius 2 and height 6 reach from (-2, -2, -3) to (2,
 * 2, 3).
 */
#include "framework/physics/PhysicsPrimitive_Cylinder.h"

C3DBox CPhysicsPrimitive_Cylinder::GetBounds() const
{
    C3DBox bounds{C3DVector()};
    bounds += C3DVector(Radius, Radius, Height * 0.5f);
    bounds += C3DVector(-Radius, -Radius, -Height * 0.5f);
    return bounds;
}
