#pragma once
// A skeleton pose: bones with their parent, local transform and the matrices derived from it, and a name per bone,
// guarded by a lock of the pose's own.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/IndexedString.h"
#include "framework/math/Matrix.h"
#include "framework/math/Quaternion.h"
#include "framework/math/Vector.h"

#include <vector>

// One bone, copied whole. Parents come before their children; -1 marks a root.
class CSkeletalMesh_Bone
{
public:
    int ParentBoneIndex = -1;
    C3DVector Translation;
    CQuaternion Rotation;
    C3DVector Scale = C3DVector(1, 1, 1);
    // From translation, rotation and scale.
    CMatrix4 LocalMatrix;
    // Into mesh space: local times the parent's absolute (in a default pose, the inverse bind matrix instead).
    CMatrix4 AbsoluteMatrix;
};

class CSkeletalMesh_Pose
{
public:
    // A negative count is reported and gives a pose without bones.
    explicit CSkeletalMesh_Pose(int numBones);
    // Reads the source without taking its lock.
    CSkeletalMesh_Pose(const CSkeletalMesh_Pose& other);
    CSkeletalMesh_Pose& operator=(const CSkeletalMesh_Pose& other);
    virtual ~CSkeletalMesh_Pose() = default;

    int GetNumBones() const { return static_cast<int>(Bones.size()); }
    // Null (after a report) for an index outside the pose; the bone is used outside the lock.
    CSkeletalMesh_Bone* GetBoneData(int boneIndex);
    const CSkeletalMesh_Bone* GetBoneData(int boneIndex) const;
    // Copies the whole bone, matrices included.
    void SetBoneData(int boneIndex, const CSkeletalMesh_Bone& bone);
    // The empty name (after a report) outside the pose.
    const CIndexedString& GetBoneName(int boneIndex) const;
    void SetBoneName(int boneIndex, const CIndexedString& name);

    // Local and absolute matrices of every bone, in order.
    void CalculateMatrices();
    // The pose's own lock, for readers that take several of its values at once.
    CThreadCriticalSection& GetCriticalSection() const { return PoseLock; }
    // Blends both matrices of every bone towards other's by t; poses of different bone counts are left alone.
    void Lerp(const CSkeletalMesh_Pose& other, float t, bool unused = false);

private:
    bool CheckBoneIndex(int boneIndex) const;

    std::vector<CSkeletalMesh_Bone> Bones;
    std::vector<CIndexedString> BoneNames;
    mutable CThreadCriticalSection PoseLock;
};
