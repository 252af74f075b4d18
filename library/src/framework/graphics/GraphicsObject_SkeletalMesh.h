#pragma once
// Holds a skeletal mesh with the poses that animate it. It draws nothing itself; its render pose, here the current
// pose, is what skinning drawables derived from it use.

#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/graphics/ResourceObject_SkeletalMesh.h"

class CSkeletalMesh_Pose;

class CGraphicsObject_SkeletalMesh : public CGraphicsObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGraphicsObject_SkeletalMesh(const CIndexedString& name) : CGraphicsObjectBase(name) {}

    // Does not re-attach.
    virtual void SetMeshResource(CResourceObject_SkeletalMesh& mesh);
    CResourceObject_SkeletalMesh* GetMeshResource() const { return Mesh.Get(); }
    // Poses belong to the caller and must outlive their use here.
    void SetDefaultPose(CSkeletalMesh_Pose* pose) { DefaultPose = pose; }
    CSkeletalMesh_Pose* GetDefaultPose() const { return DefaultPose; }
    // The animated pose; the render pose follows it.
    void SetPose(CSkeletalMesh_Pose* pose);
    CSkeletalMesh_Pose* GetPose() const { return CurrentPose; }
    CSkeletalMesh_Pose* GetRenderPose() const { return RenderPose; }
    virtual void CalculateRenderPose();

    void GetDebugText(std::vector<CString>& lines) const override;
    CGraphicsObjectBase* Duplicate() const override;
    void RenderAtom(const CClientView& view, const CSceneAtom* atom, bool flag) override;
    // At the atom's translation, with the radius of the mesh's bounds (not scaled).
    void CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const override;

protected:
    // The drawable's own part: mesh and pose pointers.
    void CopySkeletalState(const CGraphicsObject_SkeletalMesh& other);

    CSkeletalMesh_Pose* DefaultPose = nullptr;
    CSkeletalMesh_Pose* CurrentPose = nullptr;
    CSkeletalMesh_Pose* RenderPose = nullptr;
    CSmartPointer<CResourceObject_SkeletalMesh> Mesh;
};

DECLARE_OBJECT_CLASS_RECORD(CGraphicsObject_SkeletalMesh)
