#pragma once
// The 2D node that chooses one of its inputs: flip-book frames cannot be mixed, so every connected input advances
// but only the active one builds the pose, and a new choice shows in the next pose. A slot may be empty. Inputs are
// read from "Input" children ("Index") each holding an "object" node; the active input is not stored.

#include "framework/core/SharedObject.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_Base.h"

#include <vector>

class C2DAnimationSource_BlendList : public C2DAnimationSource_Base
{
public:
    DECLARE_OBJECT_CLASS()

    // Two empty slots, input 0 active.
    explicit C2DAnimationSource_BlendList(const CIndexedString& name);

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    // Every connected input, in slot order, active or not.
    void Update(float dt) override;
    // The active input's pose; nothing when its slot is empty or outside the slots.
    void BuildPose(C2DAnimationPose& pose) override;
    // The list's own owner, then every connected input's.
    void SetOwner(C2DAnimationTree* tree) override;
    // Without grow an index beyond the slots does nothing; the node gets the list's owner.
    void SetInputNode(unsigned int index, C2DAnimationSource_Base* node, bool grow) override;
    unsigned int GetNumInputs() const override { return static_cast<unsigned int>(Inputs.size()); }
    // Reported and null for an index beyond the slots.
    C2DAnimationSource_Base* GetConnectedInputNode(unsigned int index) const override;

    // An empty slot at the end.
    void AddInput() { Inputs.emplace_back(); }
    // An index outside the slots (a negative one included) is ignored.
    void SetActiveInput(int index);
    int GetActiveInput() const { return ActiveInput; }

protected:
    // Every connected input's update; false when the list was destroyed meanwhile.
    bool UpdateInputs(float dt);

    std::vector<CSmartPointer<C2DAnimationSource_Base>> Inputs;
    int ActiveInput = 0;
};

DECLARE_OBJECT_CLASS_RECORD(C2DAnimationSource_BlendList)
