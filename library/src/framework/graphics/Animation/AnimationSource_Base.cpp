/*
 * Ties a node to its blend tree and hands its XML reading and writing to shared helpers that work
 * for this node type; it also holds the pose step of the test node.
 */
#include "framework/graphics/Animation/AnimationSource_Base.h"

#include "framework/graphics/Animation/AnimationBlendTree.h"
#include "framework/graphics/Animation/AnimationSource_Test.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/graphics/Animation/AnimationTreePlayer.h"

void CAnimationSource_Base::SetOwner(CAnimationBlendTree* tree)
{
    // Null only clears the link: nothing here takes the node out of an earlier tree's set.
    Owner = tree;
    if (tree)
        tree->AddNode(*this);
}

CAnimationBlendTree* CAnimationSource_Base::GetOwner() const
{
    // The downcast holds because SetOwner is the only writer of Owner and accepts nothing but a
    // tree.
    return static_cast<CAnimationBlendTree*>(Owner.Get());
}

CAnimationSource_Base* CAnimationSource_Base::CreateNodeFromXML(const CXmlElement& element)
{
    return CreateAnimationNodeFromXML<CAnimationSource_Base>(element);
}

void CAnimationSource_Base::WriteNodeToXML(CXmlElement& element, const CAnimationSource_Base& node, bool full)
{
    WriteAnimationNodeToXML(element, node, full);
}

void CAnimationSource_Test::BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose&, const CSkeletalMesh_Pose&,
                                      bool)
{
    // Starts at 1, so bone 0 is not rewritten.
    for (int i = 1; i < pose.GetNumBones(); ++i)
    {
        const CSkeletalMesh_Bone bone = *pose.GetBoneData(i);
        pose.SetBoneData(i, bone);
    }
    pose.CalculateMatrices();
}
