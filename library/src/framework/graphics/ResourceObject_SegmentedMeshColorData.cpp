/*
 * Builds and holds one colour resource per sub-mesh slot, each slot paired with a bone index. The
 * colours come from converting a raw segmented mesh or from deep-copying another instance, and
 * both routes fill the slots through AddSubMesh and then set the bone index. Slot storage and
 * lookup are left to the slot container, while the bones and materials live in the skeletal base.
 * Saving hands the whole object to the vertex-colour file writer.
 */
#include "framework/graphics/ResourceObject_SegmentedMeshColorData.h"

#include "Platform/opengles/RenderReport.h"
#include "framework/graphics/ResourceObject_RawSegmentedMesh.h"
#include "framework/io/FileReaders/FileReader_MeshVertexColors.h"

CResourceObject_SegmentedMeshColorData::CResourceObject_SegmentedMeshColorData(const CString& resourceName)
    : CResourceObject_SkeletalMeshBase(resourceName)
{
}

CResourceObject_SegmentedMeshColorData::CResourceObject_SegmentedMeshColorData(
    const CResourceObject_RawSegmentedMesh& rawMesh)
    : CResourceObject_SkeletalMeshBase(CString::EmptyString)
{
    *this = rawMesh;
}

CResourceObject_SegmentedMeshColorData::CResourceObject_SegmentedMeshColorData(
    const CResourceObject_SegmentedMeshColorData& other)
    : CResourceObject_SkeletalMeshBase(CString::EmptyString)
{
    *this = other;
}

CResourceObject_SegmentedMeshColorData::~CResourceObject_SegmentedMeshColorData() = default;

CResourceObject_SegmentedMeshColorData& CResourceObject_SegmentedMeshColorData::operator=(
    const CResourceObject_RawSegmentedMesh& rawMesh)
{
    // Old slots go first, so a raw mesh with fewer sub-meshes leaves none of them behind.
    SubMeshes.Clear();
    RENDER_CHECK(rawMesh.GetSkeletalPose() != nullptr, "skeletal_pose");
    SetNumBones(rawMesh.GetNumBones());
    for (unsigned i = 0; i < rawMesh.GetNumSubMeshes(); ++i)
    {
        const CResourceObject_RawTriangleMesh* raw = rawMesh.GetSubMesh(i);
        if (!raw)
            continue;
        // The slot must exist before its bone index is set, since an index past the end is
        // ignored. A null raw sub-mesh is skipped without shifting the others: with only 0 and 2
        // present, slot 1 stays empty.
        AddSubMesh(i, new CResourceObject_MeshColorData(*raw), 0);
        SetBoneIndexForSubMesh(i, rawMesh.GetBoneIndexForSubMesh(i));
    }
    return *this;
}

CResourceObject_SegmentedMeshColorData& CResourceObject_SegmentedMeshColorData::operator=(
    const CResourceObject_SegmentedMeshColorData& other)
{
    if (this == &other)
        return *this;
    CResourceObject_SkeletalMeshBase::operator=(other);
    const int bones = other.GetNumBones();
    // Counts bones, not slots: a source with three bones and two slots gives a third slot here
    // that is empty and has bone 0.
    for (int i = 0; i < bones; ++i)
    {
        const unsigned slot = static_cast<unsigned>(i);
        const CResourceObject_MeshColorData* source = other.GetSubMesh(slot);
        AddSubMesh(slot, source ? new CResourceObject_MeshColorData(*source) : nullptr, 0);
        if (slot < other.GetNumSubMeshes())
            SetBoneIndexForSubMesh(slot, other.GetBoneIndexForSubMesh(slot));
    }
    return *this;
}

void CResourceObject_SegmentedMeshColorData::AddSubMesh(unsigned slot, CResourceObject_MeshColorData* data,
                                                        unsigned boneIndex)
{
    // Growing comes first, because setting a bone index past the end does nothing.
    SubMeshes.Grow(slot);
    SetBoneIndexForSubMesh(slot, boneIndex);
    SubMeshes.Set(slot, data);
}

CResourceObject_MeshColorData* CResourceObject_SegmentedMeshColorData::GetSubMesh(unsigned slot) const
{
    return SubMeshes.Get(slot);
}

void CResourceObject_SegmentedMeshColorData::Reset()
{
    SubMeshes.DestroyAll();
}

unsigned CResourceObject_SegmentedMeshColorData::GetBoneIndexForSubMesh(unsigned slot) const
{
    return SubMeshes.GetBoneIndex(slot);
}

void CResourceObject_SegmentedMeshColorData::SetBoneIndexForSubMesh(unsigned slot, unsigned boneIndex)
{
    SubMeshes.SetBoneIndex(slot, boneIndex);
}

bool CResourceObject_SegmentedMeshColorData::WriteToFile(const CFile& file) const
{
    return CFileReader_MeshVertexColors::WriteFile(file, *this);
}
