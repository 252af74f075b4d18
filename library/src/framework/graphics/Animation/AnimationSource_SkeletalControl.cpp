#include "framework/graphics/Animation/AnimationSource_SkeletalControl.h"

#include "framework/io/XmlElement.h"

void CAnimationSource_SkeletalControl::ReadFromXML(const CXmlElement& element)
{
    CAnimationSource_Base::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName("object"))
        {
            if (CAnimationSource_Base* input = CreateNodeFromXML(*child))
                SetInput(input);
            break;
        }
}

void CAnimationSource_SkeletalControl::WriteToXML(CXmlElement& element, bool full) const
{
    CAnimationSource_Base::WriteToXML(element, full);
    if (Input)
        WriteNodeToXML(element, *Input, full);
}

void CAnimationSource_SkeletalControl::Update(float dt)
{
    if (const CSmartPointer<CAnimationSource_Base> input = Input)
        input->Update(dt);
}

void CAnimationSource_SkeletalControl::BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                                                 const CSkeletalMesh_Pose& previousPose, bool rootMotion)
{
    if (Input)
        Input->BuildPose(pose, defaultPose, previousPose, rootMotion);
    ApplyControl(pose);
}

void CAnimationSource_SkeletalControl::SetOwner(CAnimationBlendTree* tree)
{
    CAnimationSource_Base::SetOwner(tree);
    if (const CSmartPointer<CAnimationSource_Base> input = Input)
        input->SetOwner(tree);
}

void CAnimationSource_SkeletalControl::SetInputNode(unsigned int index, CAnimationSource_Base* node, bool)
{
    if (index != 0)
        return;
    Input = node;
    if (node)
        node->SetOwner(GetOwner());
}
