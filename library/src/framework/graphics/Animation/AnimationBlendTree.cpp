#include "framework/graphics/Animation/AnimationBlendTree.h"

// The class record is built by the central registration unit.

void CAnimationBlendTree::Update(float dt)
{
    // Held: the node's update may replace the root.
    if (const CSmartPointer<CAnimationSource_Base> root = RootNode)
        root->Update(dt);
}

void CAnimationBlendTree::BuildPose(CSkeletalMesh_Pose& pose, bool rootMotion)
{
    const CSmartPointer<CAnimationSource_Base> root = RootNode;
    if (!root || !DefaultPose)
        return;
    WorkPose = *DefaultPose;
    root->BuildPose(WorkPose, *DefaultPose, pose, rootMotion);
    pose = WorkPose;
    pose.CalculateMatrices();
}
