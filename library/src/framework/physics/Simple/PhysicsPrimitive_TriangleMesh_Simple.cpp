/*
 * Puts a triangle mesh behind the primitive interface: casts and bounds come from the mesh, and
 * saving records its file. A null mesh gives no hit, no drawing and an empty path.
 */
#include "framework/physics/Simple/PhysicsPrimitive_TriangleMesh_Simple.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/graphics/DebugRender.h"
#include "framework/io/XmlElement.h"

bool CPhysicsPrimitive_TriangleMesh_Simple::RayCast(CPhysicsRayBase const& ray, CRayCastResult& result) const
{
    return Mesh && Mesh->RayCast(ray, result);
}

C3DBox CPhysicsPrimitive_TriangleMesh_Simple::GetBounds() const
{
    // A null mesh is reported and answered with an invalid box, which the element skips when it
    // gathers its bounds, so the primitive adds no extent.
    RQWarning(Mesh.Get() != nullptr, "MeshResource", "library/src/framework/physics/Simple/PhysicsPrimitive_TriangleMesh_Simple",
              29, "Assert!");
    return Mesh ? Mesh->GetBounds() : C3DBox::NullBox;
}

void CPhysicsPrimitive_TriangleMesh_Simple::RenderDebug(CSceneGraph&, CMatrix4 const& transform) const
{
    if (!Mesh)
        return;
    for (CTriangle const& triangle : Mesh->GetTriangles())
        CDebugRender::DrawTriangle(triangle.Transform(transform), CColor(1, 1, 1, 1), false, false, nullptr);
}

void CPhysicsPrimitive_TriangleMesh_Simple::WriteToXml(CXmlElement& parent) const
{
    CString const path = Mesh ? Mesh->GetFileSource().GetRelativePathName(false) : CString::EmptyString;
    AppendChild(parent, "CollisionMesh").setAttribute(CString("Resource"), path);
}
