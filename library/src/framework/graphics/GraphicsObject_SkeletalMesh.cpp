/*
 * Holds the mesh and pose state that skeletal drawables share, and draws nothing itself. SetPose
 * stores the pose and lets CalculateRenderPose choose what is rendered, here the current pose
 * unchanged.
 */
#include "framework/graphics/GraphicsObject_SkeletalMesh.h"

#include "framework/graphics/SkeletalMesh_Pose.h"

// RenderPose is not recomputed here. Set the mesh before the pose: a pose that arrives while there
// is no mesh leaves RenderPose as it was.
void CGraphicsObject_SkeletalMesh::SetMeshResource(CResourceObject_SkeletalMesh& mesh)
{
    Mesh = &mesh;
}

void CGraphicsObject_SkeletalMesh::SetPose(CSkeletalMesh_Pose* pose)
{
    CurrentPose = pose;
    CalculateRenderPose();
}

void CGraphicsObject_SkeletalMesh::CalculateRenderPose()
{
    if (Mesh && CurrentPose)
        RenderPose = CurrentPose;
}

void CGraphicsObject_SkeletalMesh::GetDebugText(std::vector<CString>& lines) const
{
    CGraphicsObjectBase::GetDebugText(lines);
    if (Mesh)
        lines.push_back(CString("MeshResource: ") + Mesh->GetResourceName());
}

// RenderPose is not copied; a caller whose render pose is not its own property, such as Duplicate
// below, copies it separately.
void CGraphicsObject_SkeletalMesh::CopySkeletalState(const CGraphicsObject_SkeletalMesh& other)
{
    *static_cast<CGraphicsObjectBase*>(this) = other;
    Mesh = other.Mesh.Get();
    DefaultPose = other.DefaultPose;
    CurrentPose = other.CurrentPose;
}

CGraphicsObjectBase* CGraphicsObject_SkeletalMesh::Duplicate() const
{
    auto* copy = new CGraphicsObject_SkeletalMesh(Class_CGraphicsObjectBase.GetUniqueObjectName());
    copy->CopySkeletalState(*this);
    copy->RenderPose = RenderPose;
    return copy;
}

void CGraphicsObject_SkeletalMesh::RenderAtom(const CClientView& /*view*/, const CSceneAtom* /*atom*/, bool /*flag*/)
{
}

void CGraphicsObject_SkeletalMesh::CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const
{
    if (!Mesh || !atom)
        return;
    sphere.Centre = atom->GetTransform().GetTranslation();
    sphere.Radius = Mesh->GetBoundingBox().GetBoundingRadius();
}
