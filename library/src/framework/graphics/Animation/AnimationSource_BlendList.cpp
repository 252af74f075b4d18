#include "framework/graphics/Animation/AnimationSource_BlendList.h"

#include "framework/io/XmlElement.h"

void CAnimationSource_BlendList::ReadFromXML(const CXmlElement& element)
{
    CAnimationSource_Base::ReadFromXML(element);
    ActiveInput = element.getIntAttribute("ActiveInput", ActiveInput);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (!child->isTextElement() && child->hasTagName("object"))
            if (CAnimationSource_Base* input = CreateNodeFromXML(*child))
                AddInput(*input);
}

void CAnimationSource_BlendList::WriteToXML(CXmlElement& element, bool full) const
{
    CAnimationSource_Base::WriteToXML(element, full);
    element.setAttribute(CString("ActiveInput"), ActiveInput);
    for (const CSmartPointer<CAnimationSource_Base>& input : Inputs)
        WriteNodeToXML(element, *input, full);
}

void CAnimationSource_BlendList::Update(float dt)
{
    // By index over held inputs: an input's listener may reach back into the tree.
    for (size_t i = 0; i < Inputs.size(); ++i)
        if (const CSmartPointer<CAnimationSource_Base> input = Inputs[i])
            input->Update(dt);
}

void CAnimationSource_BlendList::BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                                           const CSkeletalMesh_Pose& previousPose, bool rootMotion)
{
    if (ActiveInput >= 0 && static_cast<size_t>(ActiveInput) < Inputs.size())
        Inputs[static_cast<size_t>(ActiveInput)]->BuildPose(pose, defaultPose, previousPose, rootMotion);
}

void CAnimationSource_BlendList::GetInputNodes(std::vector<CAnimationSource_Base*>& inputs) const
{
    for (const CSmartPointer<CAnimationSource_Base>& input : Inputs)
        inputs.push_back(input.Get());
}
