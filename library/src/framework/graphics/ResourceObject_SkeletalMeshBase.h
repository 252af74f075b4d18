#pragma once
// Base of every mesh resource that owns a skeleton: the bind pose as read, a default pose of inverse bind matrices
// that skinning multiplies with, the materials and the bounds.

#include "framework/core/ResourceObject.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Box.h"

#include <memory>
#include <vector>

class CResourceObject_Material;
class CSkeletalMesh_Bone;
class CSkeletalMesh_Pose;

class CResourceObject_SkeletalMeshBase : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_SkeletalMeshBase(const CString& resourceName);
    CResourceObject_SkeletalMeshBase(const CResourceObject_SkeletalMeshBase& other);
    ~CResourceObject_SkeletalMeshBase() override;

    // Bone count, skeleton and names, a default pose rebuilt from them, and (unless assigning to itself) materials.
    virtual CResourceObject_SkeletalMeshBase& operator=(const CResourceObject_SkeletalMeshBase& other);
    virtual unsigned GetNumSubMeshes() const { return 0; }
    virtual unsigned GetBoneIndexForSubMesh(unsigned /*subMesh*/) const { return 0; }
    virtual void SetBoneIndexForSubMesh(unsigned /*subMesh*/, unsigned /*boneIndex*/) {}
    // A new skeleton of default bones unless one of that count exists; the default pose is left.
    virtual void SetNumBones(int count);
    virtual void PrepareForRender() {}
    virtual void ScaleVertices(const C3DVector& /*scale*/) {}
    virtual unsigned GetNumMaterials() const { return static_cast<unsigned>(Materials.size()); }
    // Null past the end of the list.
    virtual CResourceObject_Material* GetMaterial(unsigned index) const;
    virtual unsigned GetNumTriangles() const { return 0; }
    virtual void CalculateBoundingBox() {}

    // 0 without a skeleton.
    int GetNumBones() const;
    CSkeletalMesh_Pose* GetSkeletalPose() const { return SkeletalPose.get(); }
    CSkeletalMesh_Pose* GetDefaultPose() const { return DefaultPose.get(); }
    const CIndexedString& GetBoneName(int boneIndex) const;
    void SetBoneName(int boneIndex, const CIndexedString& name);
    // Stores the bone into the skeleton and recomputes its matrices.
    void SetBoneData(int boneIndex, const CSkeletalMesh_Bone& bone);
    // The bone whose position is nearest (the lower index on a tie); -1 without bones.
    int GetNearestBone(const C3DVector& point) const;
    // Rebuilds the default pose from the skeleton, then the bounds.
    void ApplyDefaultPose();
    void SetMaterials(const std::vector<CResourceObject_Material*>& materials);
    const C3DBox& GetBoundingBox() const { return BoundingBox; }

    void GetDebugText(std::vector<CString>& lines) const override;
    // Reads the file again and takes the skeleton, materials and what the subclass assigns from it.
    void ForceReload() override;

protected:
    C3DBox BoundingBox;

private:
    std::vector<CSmartPointer<CResourceObject_Material> > Materials;
    std::unique_ptr<CSkeletalMesh_Pose> SkeletalPose;
    std::unique_ptr<CSkeletalMesh_Pose> DefaultPose;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_SkeletalMeshBase)
