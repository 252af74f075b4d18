#pragma once
// Rolls one bone like a ball on the ground: the roll angle grows with the owner's horizontal speed (one radian per
// 100 units travelled) and turns the bone forward about the horizontal axis across the motion. The owner itself is
// kept unrotated on every build, so the roll shows on the bone alone. The bone starts from the previous build's
// result, so when the owner slows down it keeps the roll it last had. XML: the skeletal control's.

#include "framework/graphics/Animation/AnimationSource_SkeletalControl.h"
#include "framework/graphics/Animation/AnimationSource_WorldObjectReader.h"

class CAnimationSource_RollMovement : public CAnimationSource_SkeletalControl, public CAnimationSource_WorldObjectReader
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAnimationSource_RollMovement(const CIndexedString& name) : CAnimationSource_SkeletalControl(name) {}

    // Grows the angle while the owner's physics moves it faster than 1 unit per second.
    void Update(float dt) override;
    // The bone from previousPose, rolled while the owner moves, into pose; then every matrix of pose. A bone that
    // pose or previousPose lacks leaves pose unchanged.
    void BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose& defaultPose,
                   const CSkeletalMesh_Pose& previousPose, bool rootMotion) override;

    // Radians, never reset.
    float GetRollAngle() const { return RollAngle; }

private:
    float RollAngle = 0.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CAnimationSource_RollMovement)
