/*
 * Takes the bounds from the weakly held mesh, fetched once per call.
 */
#include "framework/physics/PhysicsPrimitive_2DLines.h"

C3DBox CPhysicsPrimitive_2DLines::GetBounds() const
{
    CResourceObject_CollisionMesh2D const* mesh = Mesh.Get();
    return mesh ? mesh->GetBounds() : C3DBox::NullBox;
}
