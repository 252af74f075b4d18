/*
 * Adds up the owner's horizontal speed in Update and turns the sum into a rotation of one bone in
 * BuildPose. The two share only RollAngle: each fetches the owner's physics anew, and BuildPose
 * takes the roll axis from the velocity at that moment. An owner without physics gains no angle
 * and is not turned upright, but its bone is still copied from previousPose.
 */
#include "framework/graphics/Animation/AnimationSource_RollMovement.h"

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"

#include <cmath>

namespace
{
const CObjectComponent_Physics* PhysicsOf(const CWorldObjectBase* owner)
{
    return owner ? dynamic_cast<const CObjectComponent_Physics*>(owner->GetObjectComponent(Class_CObjectComponent_Physics))
                 : nullptr;
}

float HorizontalSpeed(const C3DVector& velocity)
{
    return std::sqrt(velocity.X * velocity.X + velocity.Y * velocity.Y);
}
} // namespace

void CAnimationSource_RollMovement::Update(float dt)
{
    const CObjectComponent_Physics* physics = PhysicsOf(GetWorldObject());
    if (!physics)
        return;
    const float speed = HorizontalSpeed(physics->GetCurrentVelocity());
    // At 250 units per second and a dt of 0.02, the angle grows by 2.5 * 0.02 = 0.05 radians.
    if (speed > 1.0f)
        RollAngle += speed / 100.0f * dt;
}

void CAnimationSource_RollMovement::BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose&,
                                             const CSkeletalMesh_Pose& previousPose, bool)
{
    // ResolveBoneIndex checks the index against pose only, so previousPose needs its own check
    // before its bone is dereferenced.
    if (!ResolveBoneIndex(pose) || BoneIndex >= previousPose.GetNumBones())
        return;
    CSkeletalMesh_Bone bone = *previousPose.GetBoneData(BoneIndex);
    CWorldObjectBase* owner = GetWorldObject();
    if (const CObjectComponent_Physics* physics = PhysicsOf(owner))
    {
        const C3DVector velocity = physics->GetCurrentVelocity();
        const float speed = HorizontalSpeed(velocity);
        // Motion along +X, (300, 0, 0), gives the axis (0, -1, 0). The whole angle replaces the
        // bone's rotation; it is not added to the previous one.
        if (speed > 1.0f)
            bone.Rotation = CQuaternion(C3DVector(velocity.Y, -velocity.X, 0.0f).GetUnitOrZero(), -RollAngle);
        // Last use of the owner and its physics: its components hear the move.
        owner->SetRotation(CQuaternion(CEulerRotation(0.0f, 0.0f, 0.0f)));
    }
    pose.SetBoneData(BoneIndex, bone);
    pose.CalculateMatrices();
}
