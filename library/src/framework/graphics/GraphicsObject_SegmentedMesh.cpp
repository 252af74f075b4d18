/*
 * Draws a mesh of several sub meshes, each either carried rigidly by one bone or skinned by
 * weighted bones. GenerateSceneAtoms packs sub mesh and chunk into one atom number, which
 * RenderAtom and CalculateAtomSphereBounds unpack, so all three must use the same
 * SubMeshAtomStride. CurrentPose places the rigid parts, while RenderPose, filled by
 * CalculateRenderPose, feeds the skinned ones; after CurrentPose changes, that call has to run
 * again before skinned parts follow.
 */
#include "framework/graphics/GraphicsObject_SegmentedMesh.h"

#include "Platform/opengles/RenderReport.h"
#include "framework/graphics/GraphicsObject_Mesh.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/graphics/SkeletalMesh_Pose.h"

#include <algorithm>

CGraphicsObject_SegmentedMesh::CGraphicsObject_SegmentedMesh(const CIndexedString& name)
    : CGraphicsObject_SkeletalMesh(name)
{
}

CGraphicsObject_SegmentedMesh::~CGraphicsObject_SegmentedMesh() = default;

// The cast gives null for an unset mesh as well as for one of another type, so callers test the
// result before use.
CResourceObject_SegmentedMesh* CGraphicsObject_SegmentedMesh::GetSegmentedMesh() const
{
    return dynamic_cast<CResourceObject_SegmentedMesh*>(Mesh.Get());
}

CMatrix4 CGraphicsObject_SegmentedMesh::GetCurrentBoneMatrix(int bone) const
{
    const CSkeletalMesh_Bone* data = CurrentPose ? CurrentPose->GetBoneData(bone) : nullptr;
    return data ? data->AbsoluteMatrix : CMatrix4::IdentityMatrix;
}

CGraphicsObjectBase* CGraphicsObject_SegmentedMesh::Duplicate() const
{
    auto* copy = new CGraphicsObject_SegmentedMesh(Class_CGraphicsObjectBase.GetUniqueObjectName());
    // RenderPose is left out of the copy because it can point into this object's SkinningPose,
    // which dies with this object. The copy gets one of its own once CalculateRenderPose runs on
    // it.
    copy->CopySkeletalState(*this);
    copy->ColorData = ColorData.Get();
    copy->SkinningMode = SkinningMode;
    return copy;
}

void CGraphicsObject_SegmentedMesh::GenerateSceneAtoms(std::vector<CSmartPointer<CSceneAtom> >& atoms)
{
    const CResourceObject_SegmentedMesh* mesh = GetSegmentedMesh();
    if (!mesh)
        return;
    for (unsigned s = 0; s < mesh->GetNumSubMeshes(); ++s)
    {
        const CResourceObject_TriangleMesh* subMesh = mesh->GetSubMesh(s);
        if (!subMesh)
            continue;
        for (unsigned c = 0; c < subMesh->GetNumMeshChunks(); ++c)
        {
            // Both numbers share one atom number: larger ones would name another part's chunk.
            if (!RENDER_CHECK(s < SubMeshAtomStride && c < SubMeshAtomStride,
                              "(sub_mesh < 65536) && (chunk < 65536)"))
                continue;
            // With the stride of 65536 named in the check, chunk 3 of sub mesh 2 becomes atom 2 *
            // 65536 + 3 = 131075; RenderAtom divides to get 2 back and takes the remainder 3.
            atoms.push_back(
                NewSceneAtom(GetOwnerView(), GetMaterial(subMesh->GetMaterialIndex(c)), s * SubMeshAtomStride + c));
        }
    }
}

void CGraphicsObject_SegmentedMesh::RenderAtom(const CClientView& /*view*/, const CSceneAtom* atom, bool /*flag*/)
{
    CResourceObject_SegmentedMesh* mesh = GetSegmentedMesh();
    if (!mesh || !CurrentPose || !atom)
        return;
    const unsigned s = atom->GetIndex() / SubMeshAtomStride;
    const unsigned c = atom->GetIndex() % SubMeshAtomStride;
    CResourceObject_TriangleMesh* subMesh = mesh->GetSubMesh(s);
    CResourceObject_TriangleMesh::CMeshChunk* chunk = subMesh ? subMesh->GetChunk(c) : nullptr;
    if (!chunk || chunk->VertexBuffer.GetSize() == 0)
        return;
    const CResourceObject_MeshColorData* colors = ColorData ? ColorData->GetSubMesh(s) : nullptr;

    if (subMesh->HasVertexWeighting())
    {
        if (RenderPose)
        {
            const int bones = std::min(RenderPose->GetNumBones(), static_cast<int>(CClientRenderer::MaxBones));
            for (int i = 0; i < bones; ++i)
                if (const CSkeletalMesh_Bone* bone = RenderPose->GetBoneData(i))
                    CClientRenderer::SetBoneMatrix(bone->AbsoluteMatrix, static_cast<unsigned char>(i));
        }
    }
    else
    {
        // A rigid sub mesh follows a single bone. CalculateAtomSphereBounds forms the same product
        // in the same order; if the two differed, the sphere would no longer surround the drawn
        // part.
        CClientRenderer::SetWorldMatrix(GetCurrentBoneMatrix(static_cast<int>(mesh->GetBoneIndexForSubMesh(s))) *
                                        atom->GetTransform());
    }

    if (!CGraphicsObject_Mesh::SetAtomMaterial(*atom))
        return;
    CClientRenderer::SetSkinningMode(SkinningMode);
    CClientRenderer::SetVertexBuffer(&chunk->VertexBuffer, 0, 0, -1);
    const CResourceObject_MeshColorData::CMeshChunk* colorChunk = colors ? colors->GetChunk(c) : nullptr;
    // A shorter colour stream would be read past its end.
    if (colorChunk && colorChunk->VertexBuffer.GetSize() >= chunk->VertexBuffer.GetSize())
        CClientRenderer::SetColorBuffer(const_cast<CVertexBuffer*>(&colorChunk->VertexBuffer));
    CGraphicsObject_Mesh::DrawChunk(*chunk, subMesh->GetNumTriangles(c));
    // Unbound again so that a later draw without colours of its own does not pick up this chunk's
    // stream.
    CClientRenderer::SetColorBuffer(nullptr);
}

// On an early return the caller's sphere keeps its old value.
void CGraphicsObject_SegmentedMesh::CalculateAtomSphereBounds(CSphere& sphere, CSceneAtom* atom) const
{
    CResourceObject_SegmentedMesh* mesh = GetSegmentedMesh();
    if (!mesh || !CurrentPose || !atom)
        return;
    const unsigned s = atom->GetIndex() / SubMeshAtomStride;
    CResourceObject_TriangleMesh* subMesh = mesh->GetSubMesh(s);
    if (!subMesh)
        return;
    const C3DBox& box = subMesh->GetChunkBounds(atom->GetIndex() % SubMeshAtomStride);
    sphere = CSphere(box.Centre, box.GetBoundingRadius());
    sphere.Transform(GetCurrentBoneMatrix(static_cast<int>(mesh->GetBoneIndexForSubMesh(s))) * atom->GetTransform());
}

void CGraphicsObject_SegmentedMesh::CalculateRenderPose()
{
    const CResourceObject_SegmentedMesh* mesh = GetSegmentedMesh();
    if (!mesh || !CurrentPose || !mesh->ContainsSkinnedMesh())
        return;
    const int bones = CurrentPose->GetNumBones();
    // The pose is reused while the bone count stays the same. Replacing it destroys the old one,
    // so RenderPose must be pointed at it after this step.
    if (!SkinningPose || SkinningPose->GetNumBones() != bones)
        SkinningPose = std::make_unique<CSkeletalMesh_Pose>(bones);
    RenderPose = SkinningPose.get();
    const CSkeletalMesh_Pose* reference = mesh->GetDefaultPose();
    for (int i = 0; i < bones; ++i)
    {
        // A current pose with more bones than the mesh: the bones it lacks are reported and count as the identity.
        const CSkeletalMesh_Bone* inverseBind = reference ? reference->GetBoneData(i) : nullptr;
        CSkeletalMesh_Bone bone;
        bone.ParentBoneIndex = inverseBind ? inverseBind->ParentBoneIndex : -1;
        // The default pose's matrix takes a vertex into the bone's space, then the current one
        // takes it out again. If the first shifts x by -5 and the second by 7, the vertex moves by
        // 2.
        bone.AbsoluteMatrix = (inverseBind ? inverseBind->AbsoluteMatrix : CMatrix4::IdentityMatrix) *
                              GetCurrentBoneMatrix(i);
        SkinningPose->SetBoneData(i, bone);
    }
}
