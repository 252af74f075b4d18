#pragma once
// A diagnostic inverse-kinematics node: it bends the chain from its bone toward the root (at most seven bones) so
// that the bone reaches for a target that circles the origin (radius 200 in the XY plane, one radian per second),
// drawn as a debug cross. The circling time is one value shared by every IK node: each node's Update adds its own
// dt, so two nodes make the target circle twice as fast. Like every bone control it has no inputs and works on the
// pose it is handed; its XML is the skeletal control's ("Bone" with "Name").

#include "framework/graphics/Animation/AnimationSource_SkeletalControl.h"
#include "framework/math/Vector.h"

class CAnimationSource_IKControl : public CAnimationSource_SkeletalControl
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_IKControl(const CIndexedString& name) : CAnimationSource_SkeletalControl(name) {}

    // Advances the shared time and moves the target along its circle.
    void Update(float dt) override;
    // Draws the target, turns the chain toward it and recomputes every matrix; a bone the pose lacks leaves the pose
    // unchanged and draws nothing.
    void BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                   const CSkeletalMesh_Pose& previousPose, bool rootMotion) override;

    // In the mesh space of the bones' absolute matrices.
    const C3DVector& GetTargetPosition() const { return TargetPosition; }

private:
    C3DVector TargetPosition = C3DVector(0.0f, 0.0f, 100.0f);
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_IKControl)
