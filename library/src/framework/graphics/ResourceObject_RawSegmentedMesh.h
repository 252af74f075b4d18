#pragma once
// The editable mesh of rigid parts: one raw triangle mesh per sub-mesh slot, each tied to a bone of the skeleton.

#include "framework/graphics/ResourceObject_RawTriangleMesh.h"
#include "framework/graphics/ResourceObject_SkeletalMeshBase.h"
#include "framework/graphics/SubMeshSlots.h"

#include <vector>

class CResourceObject_RawSegmentedMesh : public CResourceObject_SkeletalMeshBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_RawSegmentedMesh(const CString& resourceName);
    // An unnamed resource with the source's bone count, copied sub-meshes and their bones.
    CResourceObject_RawSegmentedMesh(const CResourceObject_RawSegmentedMesh& other);
    ~CResourceObject_RawSegmentedMesh() override;

    using CResourceObject_SkeletalMeshBase::operator=;
    // Takes the bone count, copies of the sub-meshes (without influences) and their bone indices; nothing else.
    virtual CResourceObject_RawSegmentedMesh& operator=(const CResourceObject_RawSegmentedMesh& other);

    // Grows the slot list as needed, sets the slot's bone and mesh (null empties it), then the box.
    void AddSubMesh(unsigned slot, CResourceObject_RawTriangleMesh* mesh, unsigned boneIndex);
    // Null past the end or for an empty slot.
    CResourceObject_RawTriangleMesh* GetSubMesh(unsigned slot) const;
    // Destroys every sub-mesh, whoever else holds it; the bone indices stay.
    void Reset();

    unsigned GetNumSubMeshes() const override { return SubMeshes.GetCount(); }
    // 0 past the end.
    unsigned GetBoneIndexForSubMesh(unsigned slot) const override;
    // Ignored past the end.
    void SetBoneIndexForSubMesh(unsigned slot, unsigned boneIndex) override;
    void PrepareForRender() override { CalculateBoundingBox(); }
    // Every sub-mesh's positions; the box stays until it is calculated again.
    void ScaleVertices(const C3DVector& scale) override;
    unsigned GetNumTriangles() const override;
    // The union of the sub-meshes' own boxes, in slot order.
    void CalculateBoundingBox() override;

    void GetDebugText(std::vector<CString>& lines) const override;
    void ForceReload() override;
    // As a text mesh file.
    bool WriteToFile(const CFile& file) const override;

private:
    TSubMeshSlots<CResourceObject_RawTriangleMesh> SubMeshes;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_RawSegmentedMesh)
