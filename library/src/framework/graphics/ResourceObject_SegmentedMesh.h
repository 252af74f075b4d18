#pragma once
// The render-ready mesh of parts: a skeleton and one triangle mesh per sub-mesh slot, each tied to a bone. Parts with
// vertex weights are skinned over the bones, the others move rigidly with their bone.

#include "framework/graphics/ResourceObject_RawSegmentedMesh.h"
#include "framework/graphics/ResourceObject_SkeletalMesh.h"
#include "framework/graphics/ResourceObject_TriangleMesh.h"
#include "framework/graphics/SubMeshSlots.h"

#include <vector>

class CResourceObject_SegmentedMesh : public CResourceObject_SkeletalMesh
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_SegmentedMesh(const CString& resourceName);
    // The converter's constructor: the raw mesh's resource part and skeleton, then its sub-meshes made render-ready.
    explicit CResourceObject_SegmentedMesh(const CResourceObject_RawSegmentedMesh& rawMesh);
    // A new unnamed resource with deep copies of the parts.
    CResourceObject_SegmentedMesh(const CResourceObject_SegmentedMesh& other);
    ~CResourceObject_SegmentedMesh() override;

    using CResourceObject_SkeletalMeshBase::operator=;
    // Converts the raw sub-mesh of each bone; sub-meshes past the bone count are not taken.
    virtual CResourceObject_SegmentedMesh& operator=(const CResourceObject_RawSegmentedMesh& rawMesh);
    // The skeleton, then deep copies of the source's first (bone count) slots.
    virtual CResourceObject_SegmentedMesh& operator=(const CResourceObject_SegmentedMesh& other);

    // Null for an empty slot or one past the end.
    CResourceObject_TriangleMesh* GetSubMesh(unsigned slot) const;
    // Grows the slots as needed, sets the slot's bone and mesh (null empties it), then the bounds.
    void AddSubMesh(unsigned slot, CResourceObject_TriangleMesh* mesh, unsigned boneIndex);
    bool ContainsSkinnedMesh() const;
    // The raw mesh last assigned from, while it lives.
    const CResourceObject_RawSegmentedMesh* GetSource() const { return Source.Get(); }

    unsigned GetNumSubMeshes() const override { return SubMeshes.GetCount(); }
    // 0 past the end.
    unsigned GetBoneIndexForSubMesh(unsigned slot) const override;
    // Ignored past the end.
    void SetBoneIndexForSubMesh(unsigned slot, unsigned boneIndex) override;
    // The union of the parts' boxes as they are, without their bones.
    void PrepareForRender() override;
    unsigned GetNumTriangles() const override;
    // The union of the parts' boxes, each moved by its bone in the skeleton.
    void CalculateBoundingBox() override;

    void GetDebugText(std::vector<CString>& lines) const override;
    void ForceReload() override;

private:
    TSubMeshSlots<CResourceObject_TriangleMesh> SubMeshes;
    CWeakPointer<const CResourceObject_RawSegmentedMesh> Source;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_SegmentedMesh)
