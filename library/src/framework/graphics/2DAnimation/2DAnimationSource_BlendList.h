#pragma once
// The 2D node that chooses one of its inputs: every input advances, the active one builds the pose. Its inputs are
// its "object" children, in order; "ActiveInput" names the one that starts active.

#include "framework/core/SharedObject.h"
#include "framework/graphics/2DAnimation/2DAnimationSource_Base.h"
#include "framework/graphics/Animation/AnimationTreePlayer.h"

class C2DAnimationSource_BlendList : public C2DAnimationSource_Base
{
public:
    DECLARE_OBJECT_CLASS()

    explicit C2DAnimationSource_BlendList(const CIndexedString& name) : C2DAnimationSource_Base(name) {}

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    void Update(float dt) override { List.Update(dt); }
    // Nothing when the active input is missing.
    void BuildPose(C2DAnimationPose& pose) override;
    void GetInputNodes(std::vector<C2DAnimationSource_Base*>& inputs) const override { List.GetInputNodes(inputs); }

    void AddInput(C2DAnimationSource_Base& input) { List.Inputs.emplace_back(&input); }
    unsigned int GetNumInputs() const { return static_cast<unsigned int>(List.Inputs.size()); }
    // Any index is kept; one without an input builds nothing.
    void SetActiveInput(int index) { List.ActiveInput = index; }
    int GetActiveInput() const { return List.ActiveInput; }

private:
    TAnimationInputList<C2DAnimationSource_Base> List;
};

DECLARE_OBJECT_CLASS_RECORD(C2DAnimationSource_BlendList)
