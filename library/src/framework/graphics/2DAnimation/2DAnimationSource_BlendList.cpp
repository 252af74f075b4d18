/*
 * Holds the input slots of a choosing node and routes the tree's calls through them.
 * CAnimationInputSlots does the slot work, while this class adds the active index. Updates and
 * owners go to the connected inputs, but a pose is asked of the active one alone.
 */
#include "framework/graphics/2DAnimation/2DAnimationSource_BlendList.h"

#include "framework/graphics/Animation/AnimationInputSlots.h"

C2DAnimationSource_BlendList::C2DAnimationSource_BlendList(const CIndexedString& name) : C2DAnimationSource_Base(name)
{
    // Gives the initial ActiveInput of 0 a slot to name, and lets input 1 be chosen before any
    // node is connected.
    AddInput();
    AddInput();
}

// [SECTION] Inputs

void C2DAnimationSource_BlendList::SetInputNode(unsigned int index, C2DAnimationSource_Base* node, bool grow)
{
    CAnimationInputSlots::SetInputNode(*this, Inputs, index, node, grow);
}

C2DAnimationSource_Base* C2DAnimationSource_BlendList::GetConnectedInputNode(unsigned int index) const
{
    return CAnimationInputSlots::GetConnected(Inputs, index,
                                              "library/src/framework/graphics/2DAnimation/2DAnimationSource_BlendList");
}

// A negative index turns into a huge unsigned value, so one comparison rejects both ends: -1
// becomes 4294967295.
void C2DAnimationSource_BlendList::SetActiveInput(int index)
{
    // Through the virtual count, as a subclass may see its slots differently.
    if (static_cast<unsigned int>(index) < GetNumInputs())
        ActiveInput = index;
}

void C2DAnimationSource_BlendList::SetOwner(C2DAnimationTree* tree)
{
    C2DAnimationSource_Base::SetOwner(tree);
    CAnimationInputSlots::SetOwner(Inputs, tree);
}

// [SECTION] Update and pose

void C2DAnimationSource_BlendList::Update(float dt)
{
    UpdateInputs(dt);
}

// After false this object no longer exists, so a caller must return without touching a member;
// Update may drop the result because nothing follows it.
bool C2DAnimationSource_BlendList::UpdateInputs(float dt)
{
    return CAnimationInputSlots::Update(Inputs, *this, dt);
}

void C2DAnimationSource_BlendList::BuildPose(C2DAnimationPose& pose)
{
    if (static_cast<unsigned int>(ActiveInput) >= Inputs.size())
        return;
    // The local smart pointer keeps the input alive through its BuildPose, even if the slot is
    // changed meanwhile.
    if (const CSmartPointer<C2DAnimationSource_Base> input = Inputs[static_cast<size_t>(ActiveInput)])
        input->BuildPose(pose);
}

// [SECTION] XML

void C2DAnimationSource_BlendList::ReadFromXML(const CXmlElement& element)
{
    C2DAnimationSource_Base::ReadFromXML(element);
    // Nodes go in with grow set, so an index past the two initial slots makes room for itself:
    // index 4 leads to five slots.
    CAnimationInputSlots::ReadFromXML<C2DAnimationSource_Base>(
        element, *this,
        [this](unsigned int index, const CXmlElement&, C2DAnimationSource_Base* node) { SetInputNode(index, node, true); });
}

void C2DAnimationSource_BlendList::WriteToXML(CXmlElement& element, bool full) const
{
    C2DAnimationSource_Base::WriteToXML(element, full);
    CAnimationInputSlots::WriteToXML(element, Inputs, full, [](unsigned int, CXmlElement&) {});
}
