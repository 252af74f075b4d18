/*
 * Adds the skeleton's side to the shared tree player: it prepares animation sets for the default
 * pose and turns the node tree into a finished pose. Sets present when the pose changes are
 * prepared by SetDefaultPose, others through the PrepareAnimationSet hook, so either may come
 * first.
 */
#include "framework/graphics/Animation/AnimationBlendTree.h"

#include "framework/graphics/Animation/AnimationSource_SingleActiveBlendList.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

CAnimationBlendTree::CAnimationBlendTree(const CIndexedString& name)
    : CObjectBase(name), CAnimationBlendTreePlayer(Class_CResourceObject_AnimationSet)
{
}

CAnimationBlendTree::~CAnimationBlendTree()
{
    ClearTree();
}

void CAnimationBlendTree::SetDefaultPose(const CSkeletalMesh_Pose* pose)
{
    if (pose && pose != DefaultPose)
        for (unsigned int i = 0; i < GetNumAnimationSets(); ++i)
            GetAnimationSet(i)->SetupForSkeleton(*pose);
    DefaultPose = pose;
}

void CAnimationBlendTree::PrepareAnimationSet(CResourceObject_AnimationSet& set)
{
    if (DefaultPose)
        set.SetupForSkeleton(*DefaultPose);
}

void CAnimationBlendTree::ReadFromXML(const CXmlElement& element)
{
    CObjectBase::ReadFromXML(element);
    ReadRootNodesFromXML(element);
}

void CAnimationBlendTree::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectBase::WriteToXML(element, full);
    if (RootNode)
        WriteAnimationNodeToXML(element, *RootNode, full);
}

void CAnimationBlendTree::BuildPose(CSkeletalMesh_Pose& pose, bool rootMotion)
{
    // The local smart pointer keeps the root alive until the build is over, even if RootNode is
    // replaced meanwhile.
    const CSmartPointer<CAnimationSource_Base> root = RootNode;
    if (!root || !DefaultPose)
        return;
    WorkPose = *DefaultPose;
    // The nodes write to WorkPose because pose must keep the last result readable while they run;
    // it is overwritten only afterwards, and its matrices are computed last from the final bones.
    root->BuildPose(WorkPose, *DefaultPose, pose, rootMotion);
    pose = WorkPose;
    pose.CalculateMatrices();
}

void CAnimationBlendTree::SwitchSequenceBlender(CAnimationSource_BlendList& blender, int input, bool setBlendTime,
                                                float blendTime)
{
    if (auto* single = dynamic_cast<CAnimationSource_SingleActiveBlendList*>(&blender))
    {
        single->SetActiveInput(input);
        if (setBlendTime)
            single->SetBlendTime(blendTime);
    }
    else
        blender.SetInputWeight(1, input == 1 ? 1.0f : 0.0f);
}
