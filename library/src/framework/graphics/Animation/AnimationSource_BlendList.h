#pragma once
// The node that chooses one of its inputs: every input advances, the active one writes the pose. Its inputs are its
// "object" children, in order; "ActiveInput" names the one that starts active.

#include "framework/graphics/Animation/AnimationSource_Base.h"
#include "framework/graphics/Animation/AnimationTreePlayer.h"

class CAnimationSource_BlendList : public CAnimationSource_Base
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_BlendList(const CIndexedString& name) : CAnimationSource_Base(name) {}

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    void Update(float dt) override { List.Update(dt); }
    // Nothing when the active input is missing.
    void BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                   const CSkeletalMesh_Pose& previousPose, bool rootMotion) override;
    void GetInputNodes(std::vector<CAnimationSource_Base*>& inputs) const override { List.GetInputNodes(inputs); }

    void AddInput(CAnimationSource_Base& input) { List.Inputs.emplace_back(&input); }
    unsigned int GetNumInputs() const { return static_cast<unsigned int>(List.Inputs.size()); }
    // Any index is kept; one without an input builds nothing.
    void SetActiveInput(int index) { List.ActiveInput = index; }
    int GetActiveInput() const { return List.ActiveInput; }

private:
    TAnimationInputList<CAnimationSource_Base> List;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_BlendList)
