#pragma once
// A node that changes one named bone of the pose it is handed. It has no inputs: it sits after a pose source in a
// blend list with SimpleCombine set, so it works on what the earlier inputs left. The bone is named by a "Bone" child
// ("Name"); its index is looked up in the first pose that has the name and then kept, so a node serves one skeleton.

#include "framework/graphics/Animation/AnimationSource_Base.h"

class CAnimationSource_SkeletalControl : public CAnimationSource_Base
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_SkeletalControl(const CIndexedString& name) : CAnimationSource_Base(name) {}

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    const CIndexedString& GetBoneName() const { return BoneName; }
    // Leaves a bone index already found as it is.
    void SetBoneName(const CIndexedString& name) { BoneName = name; }
    // -1 until the bone was found in a pose.
    int GetBoneIndex() const { return BoneIndex; }

protected:
    // Looks the bone up in pose while it is not yet found; true when BoneIndex names a bone of pose.
    bool ResolveBoneIndex(const CSkeletalMesh_Pose& pose);

    CIndexedString BoneName;
    int BoneIndex = -1;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_SkeletalControl)
