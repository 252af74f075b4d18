#include "framework/graphics/Animation/AnimationSource_BlendSubSkeleton.h"

#include "framework/io/XmlElement.h"

// [SECTION] Pose

void CAnimationSource_BlendSubSkeleton::FindBoneIndices(const CSkeletalMesh_Pose& pose)
{
    const int bones = pose.GetNumBones();
    for (const CIndexedString& root : RootBoneNames)
    {
        int j = 0;
        while (j < bones && !(pose.GetBoneName(j) == root))
            ++j;
        if (j == bones)
            continue;
        BoneIndices.push_back(j);
        // Bones lie parents first with each sub-tree contiguous, so the sub-tree is the run of bones after the root
        // whose parents lie deeper than the root's own parent.
        const int rootParent = pose.GetBoneData(j)->ParentBoneIndex;
        for (int k = j + 1; k < bones && pose.GetBoneData(k)->ParentBoneIndex > rootParent; ++k)
            BoneIndices.push_back(k);
    }
}

void CAnimationSource_BlendSubSkeleton::BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                                                  const CSkeletalMesh_Pose& previousPose, bool rootMotion)
{
    if (BoneIndices.empty() && !RootBoneNames.empty())
        FindBoneIndices(pose);
    // Held here: an input's build may reach back into the tree and change the slots.
    const CSmartPointer<CAnimationSource_Base> base = Inputs.size() > 0 ? Inputs[0] : nullptr;
    const CSmartPointer<CAnimationSource_Base> subTree = Inputs.size() > 1 ? Inputs[1] : nullptr;
    if (base)
        base->BuildPose(pose, defaultPose, previousPose, rootMotion);
    if (!subTree || !(GetInputWeight(1) > SubTreeWeightThreshold))
        return;
    SubTreePose = pose;
    subTree->BuildPose(SubTreePose, defaultPose, previousPose, rootMotion);
    const int bones = SubTreePose.GetNumBones() < pose.GetNumBones() ? SubTreePose.GetNumBones() : pose.GetNumBones();
    for (const int k : BoneIndices)
        // A pose of another skeleton may be shorter than the one the indices were found in.
        if (k >= 0 && k < bones)
            pose.SetBoneData(k, *SubTreePose.GetBoneData(k));
}

// [SECTION] XML

void CAnimationSource_BlendSubSkeleton::ReadFromXML(const CXmlElement& element)
{
    CAnimationSource_BlendList::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName("Bone"))
            RootBoneNames.emplace_back(child->getStringAttribute("name", CString::EmptyString),
                                       CIndexedString::NoNumber);
}

void CAnimationSource_BlendSubSkeleton::WriteToXML(CXmlElement& element, bool full) const
{
    CAnimationSource_BlendList::WriteToXML(element, full);
    for (const CIndexedString& name : RootBoneNames)
    {
        auto* bone = new CXmlElement(CString("Bone"));
        element.addChildElement(bone);
        bone->setAttribute(CString("name"), name.GetString());
    }
}
