#pragma once
// The blend list in which one input at a time is active: when the active input changes, its weight rises to 1 and
// the others fall to 0 over BlendTime seconds in the following updates, so the poses cross-fade. With no blend time
// the active input alone builds the pose. Neither value is stored in XML: the tree or a subclass sets them.

#include "framework/graphics/Animation/AnimationSource_BlendList.h"

class CAnimationSource_SingleActiveBlendList : public CAnimationSource_BlendList
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_SingleActiveBlendList(const CIndexedString& name) : CAnimationSource_BlendList(name) {}

    void BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                   const CSkeletalMesh_Pose& previousPose, bool rootMotion) override;
    // Moves the weights towards the active input, then updates the inputs.
    void Update(float dt) override;

    // An index outside the slots (a negative one included) is ignored.
    void SetActiveInput(int index);
    int GetActiveInput() const { return ActiveInput; }
    // Seconds; a negative value is stored and reported.
    void SetBlendTime(float seconds);
    float GetBlendTime() const { return BlendTime; }

private:
    float BlendTime = 0.5f;
    int ActiveInput = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_SingleActiveBlendList)
