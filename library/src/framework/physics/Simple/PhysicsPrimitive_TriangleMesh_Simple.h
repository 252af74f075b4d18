#pragma once
// The simple physics system's triangle-mesh primitive; it keeps its mesh alive.

#include "framework/core/SharedObject.h"
#include "framework/physics/PhysicsPrimitive_TriangleMesh.h"
#include "framework/physics/ResourceObject_CollisionMesh.h"

class CPhysicsPrimitive_TriangleMesh_Simple : public CPhysicsPrimitive_TriangleMesh
{
public:
    explicit CPhysicsPrimitive_TriangleMesh_Simple(CResourceObject_CollisionMesh* mesh) : Mesh(mesh) {}

    // No hit without a mesh.
    bool RayCast(CPhysicsRayBase const& ray, CRayCastResult& result) const override;
    // The mesh's bounds; without one, reported and an invalid box.
    C3DBox GetBounds() const override;
    // Every triangle outlined in white, placed by the transform, on the default debug lines.
    void RenderDebug(CSceneGraph& sceneGraph, CMatrix4 const& transform) const override;
    // "CollisionMesh" with "Resource", the mesh's file as a relative path.
    void WriteToXml(CXmlElement& parent) const override;

    CResourceObject_CollisionMesh* GetMesh() const { return Mesh.Get(); }

private:
    CSmartPointer<CResourceObject_CollisionMesh> Mesh;
};
