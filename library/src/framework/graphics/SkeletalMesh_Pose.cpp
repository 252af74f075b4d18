/*
 * Holds a skeleton pose and turns its bones' translation, rotation and scale into matrices. Bones
 * are filled through SetBoneData or GetBoneData, CalculateMatrices then walks them in index order,
 * and Lerp can blend the resulting matrices towards another pose's. CalculateMatrices belongs
 * before Lerp, since it rebuilds both matrices from the bone's own values and would overwrite a
 * blend.
 */
#include "framework/graphics/SkeletalMesh_Pose.h"

#include "Platform/opengles/RenderReport.h"

namespace
{
// Entry-wise a + t (b - a).
void LerpMatrix(CMatrix4& a, const CMatrix4& b, float t)
{
    // Nothing clamps t: 0 keeps a, 1 gives b, and 2 goes as far again past b. Entries 4 and 8 with
    // t = 0.25 give 5.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            a.M[r][c] += t * (b.M[r][c] - a.M[r][c]);
}
} // namespace

CSkeletalMesh_Pose::CSkeletalMesh_Pose(int numBones)
{
    // Tested before the casts below, where -1 would become a huge size.
    if (!RENDER_CHECK(numBones >= 0, "num_bones>=0"))
        numBones = 0;
    Bones.resize(static_cast<size_t>(numBones));
    BoneNames.resize(static_cast<size_t>(numBones));
}

CSkeletalMesh_Pose::CSkeletalMesh_Pose(const CSkeletalMesh_Pose& other) : Bones(other.Bones), BoneNames(other.BoneNames)
{
}

CSkeletalMesh_Pose& CSkeletalMesh_Pose::operator=(const CSkeletalMesh_Pose& other)
{
    CThreadCriticalSection::CScopedLock hold(PoseLock);
    if (this == &other)
        return *this;
    // Storage large enough is reused; an empty source leaves none behind.
    Bones = other.Bones;
    // Assigning an empty vector may keep the old capacity; swapping with a fresh one gives the
    // memory back.
    if (Bones.empty())
        std::vector<CSkeletalMesh_Bone>().swap(Bones);
    BoneNames = other.BoneNames;
    if (BoneNames.empty())
        std::vector<CIndexedString>().swap(BoneNames);
    return *this;
}

bool CSkeletalMesh_Pose::CheckBoneIndex(int boneIndex) const
{
    // Takes no lock itself: its callers already hold PoseLock, which also covers their access to
    // the bone after the check.
    return RENDER_CHECK(boneIndex >= 0 && boneIndex < static_cast<int>(Bones.size()),
                        "(bone_index>=0) && (bone_index<(int)Bones.size())");
}

CSkeletalMesh_Bone* CSkeletalMesh_Pose::GetBoneData(int boneIndex)
{
    CThreadCriticalSection::CScopedLock hold(PoseLock);
    return CheckBoneIndex(boneIndex) ? &Bones[static_cast<size_t>(boneIndex)] : nullptr;
}

const CSkeletalMesh_Bone* CSkeletalMesh_Pose::GetBoneData(int boneIndex) const
{
    CThreadCriticalSection::CScopedLock hold(PoseLock);
    return CheckBoneIndex(boneIndex) ? &Bones[static_cast<size_t>(boneIndex)] : nullptr;
}

void CSkeletalMesh_Pose::SetBoneData(int boneIndex, const CSkeletalMesh_Bone& bone)
{
    CThreadCriticalSection::CScopedLock hold(PoseLock);
    if (CheckBoneIndex(boneIndex))
        Bones[static_cast<size_t>(boneIndex)] = bone;
}

const CIndexedString& CSkeletalMesh_Pose::GetBoneName(int boneIndex) const
{
    if (!RENDER_CHECK(boneIndex >= 0 && boneIndex < static_cast<int>(BoneNames.size()),
                      "(bone_index>=0) && (bone_index<(int)BoneNames.size())"))
        return CIndexedString::EmptyString;
    return BoneNames[static_cast<size_t>(boneIndex)];
}

void CSkeletalMesh_Pose::SetBoneName(int boneIndex, const CIndexedString& name)
{
    if (RENDER_CHECK(boneIndex >= 0 && boneIndex < static_cast<int>(BoneNames.size()),
                     "(bone_index>=0) && (bone_index<(int)BoneNames.size())"))
        BoneNames[static_cast<size_t>(boneIndex)] = name;
}

void CSkeletalMesh_Pose::CalculateMatrices()
{
    CThreadCriticalSection::CScopedLock hold(PoseLock);
    for (size_t i = 0; i < Bones.size(); ++i)
    {
        CSkeletalMesh_Bone& bone = Bones[i];
        // The rotation's 3x3 rows, each scaled by its axis, over the translation.
        CMatrix4 local(CMatrix3(bone.Rotation));
        // Row r is multiplied by axis r, so the scale acts along the bone's own axes before the
        // rotation turns them. Scale (2, 1, 1) doubles row 0 and leaves the other two.
        const float scale[3] = {bone.Scale.X, bone.Scale.Y, bone.Scale.Z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                local.M[r][c] *= scale[r];
        local.SetTranslation(bone.Translation);
        bone.LocalMatrix = local;
        const int parent = bone.ParentBoneIndex;
        if (parent == -1)
        {
            bone.AbsoluteMatrix = local;
            continue;
        }
        // This check only reports; the bone is still placed. The order matters because the product
        // below reads the parent's AbsoluteMatrix, which this pass has already renewed only for
        // lower indices.
        RENDER_CHECK(parent < static_cast<int>(i), "bone_data.ParentBoneIndex<i");
        // A parent outside the pose has no matrix to offer: the bone is placed as a root.
        if (!RENDER_CHECK(parent >= 0 && parent < static_cast<int>(Bones.size()),
                          "(bone_index>=0) && (bone_index<(int)Bones.size())"))
        {
            bone.AbsoluteMatrix = local;
            continue;
        }
        // For a chain of bones 0, 1, 2 the result for bone 2 is local2 * local1 * local0.
        bone.AbsoluteMatrix = local * Bones[static_cast<size_t>(parent)].AbsoluteMatrix;
    }
}

void CSkeletalMesh_Pose::Lerp(const CSkeletalMesh_Pose& other, float t, bool /*unused*/)
{
    CThreadCriticalSection::CScopedLock hold(PoseLock);
    // Bones are paired by index alone; names and parents are not compared.
    if (Bones.empty() || Bones.size() != static_cast<size_t>(other.GetNumBones()))
        return;
    for (size_t i = 0; i < Bones.size(); ++i)
    {
        const CSkeletalMesh_Bone* source = other.GetBoneData(static_cast<int>(i));
        if (!source)
            continue;
        // The absolute matrices are blended directly, not rebuilt from the blended locals, and
        // Translation, Rotation and Scale keep their old values.
        LerpMatrix(Bones[i].AbsoluteMatrix, source->AbsoluteMatrix, t);
        LerpMatrix(Bones[i].LocalMatrix, source->LocalMatrix, t);
    }
}
