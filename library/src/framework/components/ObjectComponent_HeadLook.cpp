/*
 * Each update looks up the mesh and its control node again, so nothing goes stale when either is
 * replaced, then combines the direction to the target with the owner's own angles and writes the
 * result into the node.
 */
#include "framework/components/ObjectComponent_HeadLook.h"

#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/graphics/Animation/AnimationSource_SingleBoneControl.h"
#include "framework/math/EulerRotation.h"

#include <cmath>

// The class record is built by the central registration unit.

void CObjectComponent_HeadLook::Update(float)
{
    CWorldObjectBase* owner = GetOwner();
    auto* mesh = owner ? dynamic_cast<CObjectComponent_SkeletalMesh*>(
                             owner->GetObjectComponent(Class_CObjectComponent_SkeletalMesh))
                       : nullptr;
    if (!mesh)
        return;
    auto* node = dynamic_cast<CAnimationSource_SingleBoneControl*>(
        mesh->GetAnimationBlendTree().GetAnimationNode(CIndexedString(NodeName, CIndexedString::NoNumber)));
    const CWorldObjectBase* target = Target.Get();
    // Without a target the node is not written, so it keeps the last rotation set here.
    if (!node || !target)
        return;

    const CEulerRotation toTarget = (target->GetPosition() - owner->GetPosition()).ToEuler();

    // The owner's yaw, pitch and roll from its rotation matrix with unit columns.
    const CQuaternion& q = owner->GetRotation();
    const float x = q.X, y = q.Y, z = q.Z, w = q.W;
    float m[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)},
                     {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)},
                     {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)}};
    // Unit columns keep a quaternion of slightly wrong length from distorting the angles; a zero
    // column is left alone to avoid dividing by zero.
    for (int column = 0; column < 3; ++column)
    {
        const float length =
            std::sqrt(m[0][column] * m[0][column] + m[1][column] * m[1][column] + m[2][column] * m[2][column]);
        if (length > 0.0f)
            for (int row = 0; row < 3; ++row)
                m[row][column] /= length;
    }
    // Rounding can push the entry just past 1, where asin would return NaN.
    const float pitch = std::asin(std::fmax(-1.0f, std::fmin(1.0f, m[0][2])));
    float yaw, roll;
    // From 0.9999 on, a pitch of about 89.2 degrees, yaw and roll turn about nearly the same axis;
    // roll is then fixed at 0 and row 1 supplies the yaw.
    if (std::fabs(m[0][2]) < 0.9999f)
    {
        yaw = std::atan2(m[0][1], m[0][0]);
        roll = std::atan2(m[1][2], m[2][2]);
    }
    else
    {
        yaw = std::atan2(-m[1][0], m[1][1]);
        roll = 0.0f;
    }

    CEulerRotation relative(toTarget.Yaw - yaw, toTarget.Pitch + pitch, toTarget.Roll - roll);
    std::swap(relative.Yaw, relative.Roll);
    node->SetRotation(CQuaternion(relative));
}
