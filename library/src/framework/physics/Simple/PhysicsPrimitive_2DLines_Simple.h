#pragma once
// The simple physics system's line primitive.

#include "framework/physics/PhysicsPrimitive_2DLines.h"

class CPhysicsPrimitive_2DLines_Simple : public CPhysicsPrimitive_2DLines
{
public:
    explicit CPhysicsPrimitive_2DLines_Simple(CResourceObject_CollisionMesh2D const* mesh)
        : CPhysicsPrimitive_2DLines(mesh)
    {
    }

    bool RayCast(CPhysicsRayBase const& ray, CRayCastResult& result) const override;
    // Every line one unit along the element's Z above its plane, translucent cyan, on the default debug lines.
    void RenderDebug(CSceneGraph& sceneGraph, CMatrix4 const& transform) const override;
    // "CollisionMesh2D" with "Resource", the mesh's file as a relative path; empty once the mesh is gone.
    void WriteToXml(CXmlElement& parent) const override;
};
