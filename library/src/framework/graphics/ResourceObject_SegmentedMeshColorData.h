#pragma once
// Per-vertex colours of a segmented mesh: one colour data resource per sub-mesh slot, with the slot's bone, beside the
// skeleton and materials of the skeletal mesh base.

#include "framework/graphics/ResourceObject_MeshColorData.h"
#include "framework/graphics/ResourceObject_SkeletalMeshBase.h"
#include "framework/graphics/SubMeshSlots.h"

#include <vector>

class CResourceObject_RawSegmentedMesh;

class CResourceObject_SegmentedMeshColorData : public CResourceObject_SkeletalMeshBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_SegmentedMeshColorData(const CString& resourceName);
    // Unnamed, from the raw mesh's corner colours.
    explicit CResourceObject_SegmentedMeshColorData(const CResourceObject_RawSegmentedMesh& rawMesh);
    CResourceObject_SegmentedMeshColorData(const CResourceObject_SegmentedMeshColorData& other);
    ~CResourceObject_SegmentedMeshColorData() override;

    using CResourceObject_SkeletalMeshBase::operator=;
    // The bone count, then colour data built from each raw sub-mesh; no materials or bone data.
    virtual CResourceObject_SegmentedMeshColorData& operator=(const CResourceObject_RawSegmentedMesh& rawMesh);
    // The skeleton, then copies of the source's first (bone count) slots.
    virtual CResourceObject_SegmentedMeshColorData& operator=(const CResourceObject_SegmentedMeshColorData& other);

    // Grows the slots as needed, then sets the slot's bone and data (null empties it).
    void AddSubMesh(unsigned slot, CResourceObject_MeshColorData* data, unsigned boneIndex);
    // Null past the end or for an empty slot.
    CResourceObject_MeshColorData* GetSubMesh(unsigned slot) const;
    // Destroys every colour data, whoever else holds it; the bone indices stay.
    void Reset();

    unsigned GetNumSubMeshes() const override { return SubMeshes.GetCount(); }
    // 0 past the end.
    unsigned GetBoneIndexForSubMesh(unsigned slot) const override;
    // Ignored past the end.
    void SetBoneIndexForSubMesh(unsigned slot, unsigned boneIndex) override;
    // As a vertex-colour file.
    bool WriteToFile(const CFile& file) const override;

private:
    TSubMeshSlots<CResourceObject_MeshColorData> SubMeshes;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_SegmentedMeshColorData)
