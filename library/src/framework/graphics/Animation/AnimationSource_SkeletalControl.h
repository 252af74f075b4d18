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
    void GetInputNodes(std::vector<CAnimationSource_Base*>& inputs) const override;

    void SetInput(CAnimationSource_Base* input) { Input = input; }
    CAnimationSource_Base* GetInput() const { return Input.Get(); }

protected:
    virtual void ApplyControl(CSkeletalMesh_Pose& pose) { (void)pose; }

private:
    CSmartPointer<CAnimationSource_Base> Input;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_SkeletalControl)
