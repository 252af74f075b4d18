/*
 * Keeps rigid sub-meshes in numbered slots, each with a bone index, and works out the triangle
 * total and the bounding box by walking the slots and passing over empty ones. Assignment rebuilds
 * the slots through AddSubMesh, and both the copy constructor and ForceReload rely on it. The
 * overall box is built from the boxes the sub-meshes store, not from their vertices.
 */
#include "framework/graphics/ResourceObject_RawSegmentedMesh.h"

#include "Platform/opengles/RenderReport.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/io/FileReaders/FileReader_AsciiMesh.h"

CResourceObject_RawSegmentedMesh::CResourceObject_RawSegmentedMesh(const CString& resourceName)
    : CResourceObject_SkeletalMeshBase(resourceName)
{
}

CResourceObject_RawSegmentedMesh::CResourceObject_RawSegmentedMesh(const CResourceObject_RawSegmentedMesh& other)
    : CResourceObject_SkeletalMeshBase(CString::EmptyString)
{
    *this = other;
}

CResourceObject_RawSegmentedMesh::~CResourceObject_RawSegmentedMesh() = default;

CResourceObject_RawSegmentedMesh& CResourceObject_RawSegmentedMesh::operator=(
    const CResourceObject_RawSegmentedMesh& other)
{
    // Without this test, assigning a mesh to itself would clear the slots it is about to read.
    if (this == &other)
        return *this;
    SubMeshes.Clear();
    // Only reports a source without a pose; the copy goes on either way.
    RENDER_CHECK(other.GetSkeletalPose() != nullptr, "skeletal_pose");
    SetNumBones(other.GetNumBones());
    for (unsigned i = 0; i < other.GetNumSubMeshes(); ++i)
    {
        const CResourceObject_RawTriangleMesh* source = other.GetSubMesh(i);
        // An empty slot is passed over together with its bone index.
        if (!source)
            continue;
        // Bone 0 is a placeholder that the next call replaces.
        AddSubMesh(i, new CResourceObject_RawTriangleMesh(*source), 0);
        SetBoneIndexForSubMesh(i, other.GetBoneIndexForSubMesh(i));
    }
    return *this;
}

void CResourceObject_RawSegmentedMesh::AddSubMesh(unsigned slot, CResourceObject_RawTriangleMesh* mesh,
                                                  unsigned boneIndex)
{
    // The slot must exist first, because setting a bone index past the end is ignored.
    SubMeshes.Grow(slot);
    SetBoneIndexForSubMesh(slot, boneIndex);
    SubMeshes.Set(slot, mesh);
    CalculateBoundingBox();
}

CResourceObject_RawTriangleMesh* CResourceObject_RawSegmentedMesh::GetSubMesh(unsigned slot) const
{
    return SubMeshes.Get(slot);
}

void CResourceObject_RawSegmentedMesh::Reset()
{
    SubMeshes.DestroyAll();
}

unsigned CResourceObject_RawSegmentedMesh::GetBoneIndexForSubMesh(unsigned slot) const
{
    return SubMeshes.GetBoneIndex(slot);
}

void CResourceObject_RawSegmentedMesh::SetBoneIndexForSubMesh(unsigned slot, unsigned boneIndex)
{
    SubMeshes.SetBoneIndex(slot, boneIndex);
}

void CResourceObject_RawSegmentedMesh::ScaleVertices(const C3DVector& scale)
{
    for (const CSmartPointer<CResourceObject_RawTriangleMesh>& mesh : SubMeshes.GetParts())
        if (mesh)
            mesh->ScaleVertices(scale);
}

unsigned CResourceObject_RawSegmentedMesh::GetNumTriangles() const
{
    unsigned total = 0;
    for (const CSmartPointer<CResourceObject_RawTriangleMesh>& mesh : SubMeshes.GetParts())
        if (mesh)
            total += mesh->GetNumTriangles();
    return total;
}

void CResourceObject_RawSegmentedMesh::CalculateBoundingBox()
{
    // Starts from a fresh box so the result can also shrink. A sub-mesh whose positions have
    // changed must recalculate its own box before this, or the union takes in its old one.
    BoundingBox = C3DBox();
    for (const CSmartPointer<CResourceObject_RawTriangleMesh>& mesh : SubMeshes.GetParts())
    {
        // A box that is not valid has no corners worth adding.
        if (!mesh || !mesh->BoundingBox.Valid)
            continue;
        BoundingBox += mesh->BoundingBox.Min;
        BoundingBox += mesh->BoundingBox.Max;
    }
}

void CResourceObject_RawSegmentedMesh::GetDebugText(std::vector<CString>& lines) const
{
    CResourceObject_SkeletalMeshBase::GetDebugText(lines);
    lines.push_back(CString::Printf("Sub Meshes: %u", GetNumSubMeshes()));
}

void CResourceObject_RawSegmentedMesh::ForceReload()
{
    CResourceObject* loaded = ResourceManager.LoadResource(GetFileSource());
    if (!loaded)
        return;
    // Holds the loaded resource during the copy and releases it on return, also when it turns out
    // to be of another class and this mesh stays unchanged.
    CSmartPointer<CResourceObject> hold(loaded);
    if (loaded->GetClass().IsA(Class_CResourceObject_RawSegmentedMesh))
        *this = static_cast<const CResourceObject_RawSegmentedMesh&>(*loaded);
}

bool CResourceObject_RawSegmentedMesh::WriteToFile(const CFile& file) const
{
    return CFileReader_AsciiMesh::WriteFile(file, *this);
}
