#pragma once
// A diagnostic node: it counts the time it is given and refreshes the matrices of the pose it builds, leaving the
// bones as they came.

#include "framework/graphics/Animation/AnimationSource_Base.h"

class CAnimationSource_Test : public CAnimationSource_Base
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_Test(const CIndexedString& name) : CAnimationSource_Base(name) {}

    void BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                   const CSkeletalMesh_Pose& previousPose, bool rootMotion) override;
    void Update(float dt) override { ElapsedTime += dt; }

    float GetElapsedTime() const { return ElapsedTime; }

private:
    float ElapsedTime = 0.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_Test)
