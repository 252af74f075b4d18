/*
 * Keeps a mesh's skeleton and the data derived from it, the default pose of inverse matrices and
 * the bounds. Editing bones updates only the skeleton; ApplyDefaultPose must follow once the bones
 * are final, as skinning needs both poses to agree. Assignment does this itself, and a reload goes
 * through assignment. Bounds come from a virtual call that subclasses fill in.
 */
#include "framework/graphics/ResourceObject_SkeletalMeshBase.h"

#include "Platform/opengles/RenderReport.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/graphics/SkeletalMesh_Pose.h"

#include <cmath>

CResourceObject_SkeletalMeshBase::CResourceObject_SkeletalMeshBase(const CString& resourceName)
    : CResourceObject(resourceName)
{
}

CResourceObject_SkeletalMeshBase::CResourceObject_SkeletalMeshBase(const CResourceObject_SkeletalMeshBase& other)
    : CResourceObject(other)
{
    // Virtual calls here reach this class's versions: a subclass copy assigns its own part afterwards.
    CResourceObject_SkeletalMeshBase::operator=(other);
}

// Defined here because the header only forward-declares CSkeletalMesh_Pose, and unique_ptr needs
// the complete type to delete it.
CResourceObject_SkeletalMeshBase::~CResourceObject_SkeletalMeshBase() = default;

CResourceObject_SkeletalMeshBase& CResourceObject_SkeletalMeshBase::operator=(
    const CResourceObject_SkeletalMeshBase& other)
{
    // The count comes first, so the bones are copied into a pose of equal size.
    SetNumBones(other.GetNumBones());
    if (SkeletalPose && other.SkeletalPose)
        *SkeletalPose = *other.SkeletalPose;
    // This also computes the bounds, before a subclass has taken over its own parts; a subclass
    // must compute them again afterwards.
    ApplyDefaultPose();
    if (this != &other)
    {
        // The new list holds its materials before the old one lets go, so a material in both is
        // not released in between.
        std::vector<CSmartPointer<CResourceObject_Material> > materials;
        for (const CSmartPointer<CResourceObject_Material>& material : other.Materials)
            materials.emplace_back(material.Get());
        Materials.swap(materials);
    }
    return *this;
}

void CResourceObject_SkeletalMeshBase::SetNumBones(int count)
{
    // With an equal count the bones and their names survive. Any other count discards them all,
    // and pointers from GetSkeletalPose then dangle.
    if (SkeletalPose && SkeletalPose->GetNumBones() == count)
        return;
    SkeletalPose = std::make_unique<CSkeletalMesh_Pose>(count);
    SkeletalPose->CalculateMatrices();
}

CResourceObject_Material* CResourceObject_SkeletalMeshBase::GetMaterial(unsigned index) const
{
    return index < Materials.size() ? Materials[index].Get() : nullptr;
}

int CResourceObject_SkeletalMeshBase::GetNumBones() const
{
    return SkeletalPose ? SkeletalPose->GetNumBones() : 0;
}

const CIndexedString& CResourceObject_SkeletalMeshBase::GetBoneName(int boneIndex) const
{
    if (!SkeletalPose)
        return CIndexedString::EmptyString;
    return SkeletalPose->GetBoneName(boneIndex);
}

void CResourceObject_SkeletalMeshBase::SetBoneName(int boneIndex, const CIndexedString& name)
{
    if (SkeletalPose)
        SkeletalPose->SetBoneName(boneIndex, name);
}

void CResourceObject_SkeletalMeshBase::SetBoneData(int boneIndex, const CSkeletalMesh_Bone& bone)
{
    if (!RENDER_CHECK(SkeletalPose != nullptr, "skeletal_pose") ||
        !RENDER_CHECK(boneIndex >= 0 && boneIndex < GetNumBones(), "(bone_index>=0) && (bone_index<GetNumBones())"))
        return;
    SkeletalPose->SetBoneData(boneIndex, bone);
    // Only the skeleton's matrices follow the change; the default pose keeps the old inverses
    // until ApplyDefaultPose runs.
    SkeletalPose->CalculateMatrices();
}

int CResourceObject_SkeletalMeshBase::GetNearestBone(const C3DVector& point) const
{
    int nearest = -1;
    float nearestDistance = 0.0f;
    for (int i = 0; i < GetNumBones(); ++i)
    {
        const CSkeletalMesh_Bone* bone = SkeletalPose->GetBoneData(i);
        if (!bone)
            continue;
        const float distance = (point - bone->AbsoluteMatrix.GetTranslation()).GetMagnitude();
        // The first bone is taken whatever its distance, and the strict comparison keeps the
        // earlier one on a tie: distances 5, 2, 2 give bone 1.
        if (nearest < 0 || distance < nearestDistance)
        {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void CResourceObject_SkeletalMeshBase::ApplyDefaultPose()
{
    if (!SkeletalPose)
        return;
    DefaultPose.reset();
    // The inverses below are taken from the absolute matrices, so these must be current first.
    SkeletalPose->CalculateMatrices();
    const int bones = SkeletalPose->GetNumBones();
    DefaultPose = std::make_unique<CSkeletalMesh_Pose>(bones);
    for (int i = 0; i < bones; ++i)
    {
        const CSkeletalMesh_Bone* source = SkeletalPose->GetBoneData(i);
        if (!source)
            continue;
        CSkeletalMesh_Bone bone = *source;
        // In the default pose AbsoluteMatrix holds the inverse, not the bone's place. An
        // unrotated, unscaled bone at (0, 2, 0) stores a translation of (0, -2, 0), which brings a
        // vertex at the bone to the origin.
        source->AbsoluteMatrix.Inverse(bone.AbsoluteMatrix);
        DefaultPose->SetBoneData(i, bone);
    }
    CalculateBoundingBox();
}

void CResourceObject_SkeletalMeshBase::SetMaterials(const std::vector<CResourceObject_Material*>& materials)
{
    std::vector<CSmartPointer<CResourceObject_Material> > held;
    // Null entries are kept so that indices match the caller's list; GetMaterial can therefore
    // return null inside the list too.
    for (CResourceObject_Material* material : materials)
        held.emplace_back(material);
    Materials.swap(held);
}

void CResourceObject_SkeletalMeshBase::GetDebugText(std::vector<CString>& lines) const
{
    CResourceObject::GetDebugText(lines);
    lines.push_back(CString::Printf("Bones: %d, Materials %u, Tris: %u", GetNumBones(), GetNumMaterials(),
                                    GetNumTriangles()));
}

void CResourceObject_SkeletalMeshBase::ForceReload()
{
    CResourceObject* loaded = ResourceManager.LoadResource(GetFileSource());
    if (!loaded)
        return;
    // Held while assigned, so a subclass that holds parts of it cannot outlive them.
    CSmartPointer<CResourceObject> hold(loaded);
    // The argument has the base type, so this picks the virtual overload taking the base. A
    // subclass with an assignment only from its own type gets just the base part here, unless it
    // overrides ForceReload.
    if (loaded->GetClass().IsA(Class_CResourceObject_SkeletalMeshBase))
        *this = static_cast<const CResourceObject_SkeletalMeshBase&>(*loaded);
}
