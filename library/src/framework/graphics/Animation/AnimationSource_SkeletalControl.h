#pragma once
// A node that builds its input's pose (its one "object" child) and then changes some bones of it.

#include "framework/graphics/Animation/AnimationSource_Base.h"

class CAnimationSource_SkeletalControl : public CAnimationSource_Base
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_SkeletalControl(const CIndexedString& name) : CAnimationSource_Base(name) {}

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void Update(float dt) override;
    // The input's pose, then ApplyControl.
    void BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                   const CSkeletalMesh_Pose& previousPose, bool rootMotion) override;
    // The control's own owner, then its input's.
    void SetOwner(CAnimationBlendTree* tree) override;
    // One input, slot 0.
    void SetInputNode(unsigned int index, CAnimationSource_Base* node, bool grow) override;
    unsigned int GetNumInputs() const override { return 1; }
    CAnimationSource_Base* GetConnectedInputNode(unsigned int index) const override
    {
        return index == 0 ? Input.Get() : nullptr;
    }

    void SetInput(CAnimationSource_Base* input) { SetInputNode(0, input, false); }
    CAnimationSource_Base* GetInput() const { return Input.Get(); }

protected:
    virtual void ApplyControl(CSkeletalMesh_Pose& pose) { (void)pose; }

private:
    CSmartPointer<CAnimationSource_Base> Input;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_SkeletalControl)
