#pragma once
// The inner node that combines the poses of its inputs: a weighted blend (translation and scale as the weighted mean,
// the rotation blended in input by input) or, with SimpleCombine, the inputs working on one pose in turn. Each input
// slot has a weight from 0 to 1; a slot may be empty. Inputs are read from "Input" children ("Index", "weight") each
// holding an "object" node.

#include "framework/graphics/Animation/AnimationSource_Base.h"
#include "framework/graphics/SkeletalMesh_Pose.h"

#include <vector>

class CAnimationSource_BlendList : public CAnimationSource_Base
{
public:
    DECLARE_OBJECT_CLASS()

    // Two empty slots of weight 0.
    explicit CAnimationSource_BlendList(const CIndexedString& name);

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;

    void BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                   const CSkeletalMesh_Pose& previousPose, bool rootMotion) override;
    // Every connected input, in slot order.
    void Update(float dt) override;
    // The list's own owner, then every connected input's.
    void SetOwner(CAnimationBlendTree* tree) override;
    // Without grow an index beyond the slots does nothing; the node gets the list's owner.
    void SetInputNode(unsigned int index, CAnimationSource_Base* node, bool grow) override;
    unsigned int GetNumInputs() const override { return static_cast<unsigned int>(Inputs.size()); }
    // Reported and null for an index beyond the slots.
    CAnimationSource_Base* GetConnectedInputNode(unsigned int index) const override;

    // An empty slot of weight 0 at the end.
    void AddInput();
    // Limited to 0..1; an index beyond the slots is ignored.
    void SetInputWeight(unsigned int index, float weight);
    // 0 beyond the slots.
    float GetInputWeight(unsigned int index) const { return index < InputWeights.size() ? InputWeights[index] : 0.0f; }
    bool GetSimpleCombine() const { return SimpleCombine; }
    void SetSimpleCombine(bool simpleCombine) { SimpleCombine = simpleCombine; }

    // Weights at or below this are not built at all.
    static constexpr float WeightThreshold = 0.0001f;

protected:
    std::vector<CSmartPointer<CAnimationSource_Base>> Inputs;
    // As long as Inputs.
    std::vector<float> InputWeights;
    bool SimpleCombine = false;

private:
    // Kept between builds so that a frame's blend reuses its bone storage.
    CSkeletalMesh_Pose WorkPose{0};
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_BlendList)
