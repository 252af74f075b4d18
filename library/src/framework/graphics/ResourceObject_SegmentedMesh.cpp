/*
 * Holds a mesh made of separate triangle meshes, each in a numbered slot and tied to one bone, and
 * keeps a single box around them. Assigning a raw mesh converts its filled slots to render-ready
 * parts, while assigning another segmented mesh duplicates its parts instead of sharing them. The
 * box depends on the parts, their bone indices and the pose, so CalculateBoundingBox has to run
 * again after a bone index changes; SetBoneIndexForSubMesh leaves that to its caller. ForceReload
 * reads the source file again and ends in the same copy assignment.
 */
#include "framework/graphics/ResourceObject_SegmentedMesh.h"

#include "Platform/opengles/RenderReport.h"
#include "framework/graphics/SkeletalMesh_Pose.h"

#include <algorithm>

CResourceObject_SegmentedMesh::CResourceObject_SegmentedMesh(const CString& resourceName)
    : CResourceObject_SkeletalMesh(resourceName)
{
}

CResourceObject_SegmentedMesh::CResourceObject_SegmentedMesh(const CResourceObject_RawSegmentedMesh& rawMesh)
    : CResourceObject_SkeletalMesh(static_cast<const CResourceObject_SkeletalMeshBase&>(rawMesh))
{
    *this = rawMesh;
}

CResourceObject_SegmentedMesh::CResourceObject_SegmentedMesh(const CResourceObject_SegmentedMesh& other)
    : CResourceObject_SkeletalMesh(CString::EmptyString)
{
    *this = other;
}

CResourceObject_SegmentedMesh::~CResourceObject_SegmentedMesh() = default;

CResourceObject_SegmentedMesh& CResourceObject_SegmentedMesh::operator=(const CResourceObject_RawSegmentedMesh& rawMesh)
{
    SubMeshes.Clear();
    RENDER_CHECK(rawMesh.GetSkeletalPose() != nullptr, "skeletal_pose");
    const int bones = rawMesh.GetNumBones();
    SetNumBones(bones);
    for (int i = 0; i < bones; ++i)
    {
        // An empty slot is skipped but its number is not reused, so the parts keep the slot
        // numbers they have in the raw mesh.
        const CResourceObject_RawTriangleMesh* raw = rawMesh.GetSubMesh(static_cast<unsigned>(i));
        if (!raw)
            continue;
        // The part goes in under bone 0 as a placeholder, and the next line gives it the bone the
        // raw mesh names.
        AddSubMesh(static_cast<unsigned>(i), new CResourceObject_TriangleMesh(*raw), 0);
        SetBoneIndexForSubMesh(static_cast<unsigned>(i), rawMesh.GetBoneIndexForSubMesh(static_cast<unsigned>(i)));
    }
    Source = &rawMesh;
    // Each part was bounded before its bone was set.
    CalculateBoundingBox();
    return *this;
}

CResourceObject_SegmentedMesh& CResourceObject_SegmentedMesh::operator=(const CResourceObject_SegmentedMesh& other)
{
    if (this == &other)
        return *this;
    CResourceObject_SkeletalMeshBase::operator=(other);
    const int bones = other.GetNumBones();
    for (int i = 0; i < bones; ++i)
    {
        const unsigned slot = static_cast<unsigned>(i);
        const CResourceObject_TriangleMesh* source = other.GetSubMesh(slot);
        // A slot without a source part is set to null explicitly, so that a part this mesh held
        // there before does not survive the assignment.
        AddSubMesh(slot, source ? new CResourceObject_TriangleMesh(*source) : nullptr, 0);
        // The other mesh may have fewer slots than bones; slots past its end stay on bone 0
        // instead of being looked up.
        if (slot < other.GetNumSubMeshes())
            SetBoneIndexForSubMesh(slot, other.GetBoneIndexForSubMesh(slot));
    }
    CalculateBoundingBox();
    return *this;
}

CResourceObject_TriangleMesh* CResourceObject_SegmentedMesh::GetSubMesh(unsigned slot) const
{
    return SubMeshes.Get(slot);
}

void CResourceObject_SegmentedMesh::AddSubMesh(unsigned slot, CResourceObject_TriangleMesh* mesh, unsigned boneIndex)
{
    // The slot has to exist before it is filled, and the bone index is stored before the box is
    // computed, because the box places the part by that bone.
    SubMeshes.Grow(slot);
    SetBoneIndexForSubMesh(slot, boneIndex);
    SubMeshes.Set(slot, mesh);
    CalculateBoundingBox();
}

bool CResourceObject_SegmentedMesh::ContainsSkinnedMesh() const
{
    const std::vector<CSmartPointer<CResourceObject_TriangleMesh> >& parts = SubMeshes.GetParts();
    // Empty slots count as not skinned, and a mesh without parts gives false.
    return std::any_of(parts.begin(), parts.end(),
                       [](const CSmartPointer<CResourceObject_TriangleMesh>& mesh) {
                           return mesh && mesh->HasVertexWeighting();
                       });
}

unsigned CResourceObject_SegmentedMesh::GetBoneIndexForSubMesh(unsigned slot) const
{
    return SubMeshes.GetBoneIndex(slot);
}

void CResourceObject_SegmentedMesh::SetBoneIndexForSubMesh(unsigned slot, unsigned boneIndex)
{
    SubMeshes.SetBoneIndex(slot, boneIndex);
}

void CResourceObject_SegmentedMesh::PrepareForRender()
{
    // Unlike CalculateBoundingBox, this joins the bounds of the parts as they are, without the
    // bone matrices, and replaces the box computed there.
    BoundingBox = C3DBox();
    for (const CSmartPointer<CResourceObject_TriangleMesh>& mesh : SubMeshes.GetParts())
    {
        if (!mesh || !mesh->GetBounds().Valid)
            continue;
        BoundingBox += mesh->GetBounds().Min;
        BoundingBox += mesh->GetBounds().Max;
    }
}

unsigned CResourceObject_SegmentedMesh::GetNumTriangles() const
{
    unsigned total = 0;
    for (const CSmartPointer<CResourceObject_TriangleMesh>& mesh : SubMeshes.GetParts())
        if (mesh)
            total += mesh->GetNumTriangles();
    return total;
}

void CResourceObject_SegmentedMesh::CalculateBoundingBox()
{
    BoundingBox = C3DBox();
    for (unsigned slot = 0; slot < SubMeshes.GetCount(); ++slot)
    {
        const CResourceObject_TriangleMesh* mesh = SubMeshes.Get(slot);
        if (!mesh)
            continue;
        // This is a copy, so the part's own bounds stay in its own space. Bounds from -1 to 1 on a
        // bone whose matrix moves by 10 along x add 9 to 11 to the whole box; without a pose they
        // add -1 to 1.
        C3DBox box = mesh->GetBounds();
        if (GetSkeletalPose())
        {
            // A bone outside the skeleton is reported by the pose and leaves the box where it is.
            const CSkeletalMesh_Bone* bone = GetSkeletalPose()->GetBoneData(static_cast<int>(GetBoneIndexForSubMesh(slot)));
            if (bone)
                box = box.Transform(bone->AbsoluteMatrix);
        }
        // A part without valid bounds must not stretch the box with meaningless corners.
        if (!box.Valid)
            continue;
        BoundingBox += box.Min;
        BoundingBox += box.Max;
    }
}

void CResourceObject_SegmentedMesh::GetDebugText(std::vector<CString>& lines) const
{
    CResourceObject_SkeletalMeshBase::GetDebugText(lines);
    // The chunks of a part can differ in vertex format, so the largest number of sets over all
    // chunks is reported.
    unsigned maxSets = 0;
    for (const CSmartPointer<CResourceObject_TriangleMesh>& mesh : SubMeshes.GetParts())
    {
        if (!mesh)
            continue;
        for (unsigned c = 0; c < mesh->GetNumMeshChunks(); ++c)
            maxSets = std::max(maxSets, mesh->GetChunk(c)->VertexBuffer.GetFormat().GetNumTexCoordSets());
    }
    lines.push_back(
        CString::Printf("Tris: %u,  Sub Meshes: %u, Max UV Sets: %u", GetNumTriangles(), GetNumSubMeshes(), maxSets));
}

void CResourceObject_SegmentedMesh::ForceReload()
{
    // Every early return here leaves the current mesh untouched, so a missing file or a failed
    // load does not empty it.
    if (!GetFileSource().Exists())
        return;
    CResourceObject* loaded = ResourceManager.LoadResource(GetFileSource());
    if (!loaded)
        return;
    // Holds the loaded resource until the method ends, which covers both the copy and the
    // conversion below. Since the assignment duplicates the parts, they do not depend on this
    // object afterwards.
    CSmartPointer<CResourceObject> holdLoaded(loaded);
    if (loaded->GetClass().IsA(Class_CResourceObject_SegmentedMesh))
    {
        *this = static_cast<const CResourceObject_SegmentedMesh&>(*loaded);
        return;
    }
    // Another kind of skeletal mesh, such as the raw form, is converted first; a resource that is
    // no skeletal mesh at all is dropped.
    if (!loaded->GetClass().IsA(Class_CResourceObject_SkeletalMeshBase))
        return;
    CResourceObject* converted = ResourceManager.ConvertResource(*loaded, Class_CResourceObject_SegmentedMesh);
    CSmartPointer<CResourceObject> holdConverted(converted);
    // The conversion may yield nothing or another class, so both are checked before the cast.
    if (converted && converted->GetClass().IsA(Class_CResourceObject_SegmentedMesh))
        *this = static_cast<const CResourceObject_SegmentedMesh&>(*converted);
}
