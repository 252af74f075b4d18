/*
 * Puts a 2D line mesh behind the primitive interface for casting, drawing and saving. Once the
 * mesh is gone there are no hits, no drawing and an empty path.
 */
#include "framework/physics/Simple/PhysicsPrimitive_2DLines_Simple.h"

#include "framework/graphics/DebugRender.h"
#include "framework/io/XmlElement.h"
#include "framework/math/Matrix.h"

bool CPhysicsPrimitive_2DLines_Simple::RayCast(CPhysicsRayBase const& ray, CRayCastResult& result) const
{
    CResourceObject_CollisionMesh2D const* mesh = Mesh.Get();
    return mesh && mesh->RayCast(ray, result);
}

void CPhysicsPrimitive_2DLines_Simple::RenderDebug(CSceneGraph&, CMatrix4 const& transform) const
{
    CResourceObject_CollisionMesh2D const* mesh = Mesh.Get();
    if (!mesh)
        return;
    CMatrix4 lifted = transform;
    // Adds the Z axis in row 2 to the position in row 3. For an unturned element at height 5 the
    // lines are drawn at height 6; for a tilted one the shift follows its own Z.
    for (int j = 0; j < 4; ++j)
        lifted.M[3][j] += lifted.M[2][j];
    for (C2DLine const& line : mesh->GetLines())
    {
        C3DLine const placed =
            C3DLine(C3DVector(line.Start.X, line.Start.Y, 0), C3DVector(line.End.X, line.End.Y, 0)).Transform(lifted);
        CDebugRender::DrawLine(placed.Start, placed.End, CColor(0, 1, 1, 0.2f), false, nullptr);
    }
}

void CPhysicsPrimitive_2DLines_Simple::WriteToXml(CXmlElement& parent) const
{
    CResourceObject_CollisionMesh2D const* mesh = Mesh.Get();
    CString const path = mesh ? mesh->GetFileSource().GetRelativePathName(false) : CString::EmptyString;
    AppendChild(parent, "CollisionMesh2D").setAttribute(CString("Resource"), path);
}
