#pragma once
// A blend list of two inputs where input 1 replaces the bones of one or more named sub-trees of the skeleton (an
// upper body firing while the legs keep running). Input 0 builds the whole pose; while the weight of input 1 is above
// 1e-8, every bone of the sub-trees takes input 1's record whole. The sub-tree roots are read from "Bone" children
// ("name"); their bones are looked up in the first pose where any root is found and then kept.

#include "framework/graphics/Animation/AnimationSource_BlendList.h"
#include "framework/graphics/SkeletalMesh_Pose.h"

#include <vector>

class CAnimationSource_BlendSubSkeleton : public CAnimationSource_BlendList
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_BlendSubSkeleton(const CIndexedString& name) : CAnimationSource_BlendList(name) {}

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // A missing input is skipped: without input 0 the pose stays as it came, without input 1 nothing is replaced.
    void BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                   const CSkeletalMesh_Pose& previousPose, bool rootMotion) override;

    void AddRootBoneName(const CIndexedString& name) { RootBoneNames.push_back(name); }
    const std::vector<CIndexedString>& GetRootBoneNames() const { return RootBoneNames; }
    // Empty until a build found a root in its pose.
    const std::vector<int>& GetBoneIndices() const { return BoneIndices; }

    // Input 1 is built only above this weight.
    static constexpr float SubTreeWeightThreshold = 1e-8f;

private:
    // Each root found in pose with the run of bones after it whose parent index exceeds the root's.
    void FindBoneIndices(const CSkeletalMesh_Pose& pose);

    std::vector<CIndexedString> RootBoneNames;
    std::vector<int> BoneIndices;
    // Input 1's pose; kept between builds so that a frame reuses its bone storage.
    CSkeletalMesh_Pose SubTreePose{0};
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_BlendSubSkeleton)
