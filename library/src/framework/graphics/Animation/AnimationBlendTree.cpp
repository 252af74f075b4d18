#include "framework/graphics/Animation/AnimationBlendTree.h"

#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

CAnimationBlendTree::CAnimationBlendTree(const CIndexedString& name)
    : CObjectBase(name), CAnimationBlendTreePlayer(Class_CResourceObject_AnimationSet), WorkPose(1)
{
}

CAnimationBlendTree::~CAnimationBlendTree()
{
    SetDefaultSequenceNode(nullptr);
}

void CAnimationBlendTree::SetDefaultPose(const CSkeletalMesh_Pose* pose)
{
    if (pose == DefaultPose)
        return;
    DefaultPose = pose;
    for (const CSmartPointer<CAnimationSource_Base>& node : Nodes)
        if (auto* sequence = dynamic_cast<CAnimationSource_Sequence*>(node.Get()))
            sequence->SetupForSkeleton();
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

void CAnimationBlendTree::ReadFromXML(const CXmlElement& element)
{
    CObjectBase::ReadFromXML(element);
    CAnimationSource_Base* root = nullptr;
    if (ReadAnimationRootFromXML(element, root))
        SetRootNode(root);
}

void CAnimationBlendTree::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectBase::WriteToXML(element, full);
    if (RootNode)
        WriteAnimationNodeToXML(element, *RootNode, full);
}
