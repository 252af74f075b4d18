#pragma once
// A line primitive: one 2D collision mesh in the element's X-Y plane. It does not own its mesh; once the mesh is gone
// it has invalid bounds, is never hit and draws nothing.

#include "framework/core/SharedObject.h"
#include "framework/physics/PhysicsPrimitiveBase.h"
#include "framework/physics/ResourceObject_CollisionMesh2D.h"

class CPhysicsPrimitive_2DLines : public CPhysicsPrimitiveBase
{
public:
    explicit CPhysicsPrimitive_2DLines(CResourceObject_CollisionMesh2D const* mesh) : Mesh(mesh) {}

    C3DBox GetBounds() const override;
    EPhysicsPrimitiveType GetPrimitiveType() const override { return EPhysicsPrimitiveType_2DLines; }
    CResourceObject_CollisionMesh2D const* GetMesh() const { return Mesh.Get(); }

protected:
    CWeakPointer<CResourceObject_CollisionMesh2D const> Mesh;
};
