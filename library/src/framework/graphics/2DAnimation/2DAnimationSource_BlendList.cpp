#include "framework/graphics/2DAnimation/2DAnimationSource_BlendList.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/Animation/AnimationTreePlayer.h"
#include "framework/io/XmlElement.h"

namespace
{
// Slot numbers come from data and grow the list; a byte's worth keeps a bad file from sizing a huge one.
const int MaxInputIndex = 255;
} // namespace

C2DAnimationSource_BlendList::C2DAnimationSource_BlendList(const CIndexedString& name) : C2DAnimationSource_Base(name)
{
    AddInput();
    AddInput();
}

// [SECTION] Inputs

void C2DAnimationSource_BlendList::SetInputNode(unsigned int index, C2DAnimationSource_Base* node, bool grow)
{
    if (grow)
        while (index >= Inputs.size())
            AddInput();
    if (index >= Inputs.size())
        return;
    Inputs[index] = node;
    if (node)
        node->SetOwner(GetOwner());
}

C2DAnimationSource_Base* C2DAnimationSource_BlendList::GetConnectedInputNode(unsigned int index) const
{
    if (index >= Inputs.size())
    {
        RQAssert(false, "input<Inputs.size()", "library/src/framework/graphics/2DAnimation/2DAnimationSource_BlendList",
                 __LINE__, "Assert!");
        return nullptr;
    }
    return Inputs[index].Get();
}

void C2DAnimationSource_BlendList::GetInputNodes(std::vector<C2DAnimationSource_Base*>& inputs) const
{
    for (const CSmartPointer<C2DAnimationSource_Base>& input : Inputs)
        if (input)
            inputs.push_back(input.Get());
}

void C2DAnimationSource_BlendList::SetActiveInput(int index)
{
    // Through the virtual count, as a subclass may see its slots differently.
    if (static_cast<unsigned int>(index) < GetNumInputs())
        ActiveInput = index;
}

void C2DAnimationSource_BlendList::SetOwner(C2DAnimationTree* tree)
{
    C2DAnimationSource_Base::SetOwner(tree);
    // By index over held inputs: a node may change the list while it joins.
    for (size_t i = 0; i < Inputs.size(); ++i)
        if (const CSmartPointer<C2DAnimationSource_Base> input = Inputs[i])
            input->SetOwner(tree);
}

// [SECTION] Update and pose

void C2DAnimationSource_BlendList::Update(float dt)
{
    UpdateInputs(dt);
}

bool C2DAnimationSource_BlendList::UpdateInputs(float dt)
{
    // By index over held inputs: an input's listener may reach back into the tree, even drop this list.
    const CWeakPointer<C2DAnimationSource_BlendList> self(this);
    for (size_t i = 0; i < Inputs.size(); ++i)
        if (const CSmartPointer<C2DAnimationSource_Base> input = Inputs[i])
        {
            input->Update(dt);
            if (!self.Get())
                return false;
        }
    return true;
}

void C2DAnimationSource_BlendList::BuildPose(C2DAnimationPose& pose)
{
    if (static_cast<unsigned int>(ActiveInput) >= Inputs.size())
        return;
    if (const CSmartPointer<C2DAnimationSource_Base> input = Inputs[static_cast<size_t>(ActiveInput)])
        input->BuildPose(pose);
}

// [SECTION] XML

void C2DAnimationSource_BlendList::ReadFromXML(const CXmlElement& element)
{
    C2DAnimationSource_Base::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("Input"))
            continue;
        const int index = child->getIntAttribute("Index", 0);
        if (index < 0 || index > MaxInputIndex)
        {
            CLogOutput::Printf("WARNING: blend list %s: input index %d is outside 0..%d, ignored\n",
                               GetName().GetString().c_str(), index, MaxInputIndex);
            continue;
        }
        for (const CXmlElement* object = child->getFirstChild(); object; object = object->getNextElement())
        {
            if (object->isTextElement() || !object->hasTagName("object"))
                continue;
            C2DAnimationSource_Base* node = CreateAnimationNodeOfClass<C2DAnimationSource_Base>(*object);
            if (!node)
                continue;
            // Held here until the slot holds it.
            const CSmartPointer<C2DAnimationSource_Base> held(node);
            SetInputNode(static_cast<unsigned int>(index), node, true);
            ReadAnimationNodeFromXML(*node, *object);
        }
    }
}

void C2DAnimationSource_BlendList::WriteToXML(CXmlElement& element, bool full) const
{
    C2DAnimationSource_Base::WriteToXML(element, full);
    for (size_t i = 0; i < Inputs.size(); ++i)
    {
        if (!Inputs[i])
            continue;
        auto* input = new CXmlElement(CString("Input"));
        element.addChildElement(input);
        input->setAttribute(CString("Index"), static_cast<int>(i));
        WriteAnimationNodeToXML(*input, *Inputs[i], full);
    }
}
