#include "framework/graphics/Animation/AnimationSource_IKControl.h"

#include "framework/graphics/DebugRender.h"
#include "framework/graphics/SkeletalMesh_Pose.h"
#include "framework/math/Color.h"
#include "framework/math/Matrix.h"
#include "framework/math/Quaternion.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(CAnimationSource_IKControl, &Class_CAnimationSource_SkeletalControl)

namespace
{
// The chain bends over this many bones at most; the first turns by a seventh of its angle, the seventh by all of it.
const int MaxChainBones = 7;

C3DVector Row(const CMatrix4& m, int row)
{
    return C3DVector(m.M[row][0], m.M[row][1], m.M[row][2]);
}

// The point in the frame of the matrix's rows, measured from its translation.
C3DVector IntoFrame(const CMatrix4& m, const C3DVector& point)
{
    const C3DVector t = m.GetTranslation();
    return C3DVector((Row(m, 0) | point) - (Row(m, 0) | t), (Row(m, 1) | point) - (Row(m, 1) | t),
                     (Row(m, 2) | point) - (Row(m, 2) | t));
}

// The unit direction of v; whenNull for a vector of (nearly) no size at all, zero for one too short to normalise.
C3DVector Direction(const C3DVector& v, const C3DVector& whenNull)
{
    return v.IsZero() ? whenNull : v.GetUnitOrZero();
}

// False when the effector already points at the goal (both given in the bone's frame). Otherwise step is the
// rotation, local to the bone, that turns a share (1 / divisor) of the way toward the goal: the identity when the
// turn has no defined axis.
bool StepToward(const C3DVector& effector, const C3DVector& goal, int divisor, CQuaternion& step)
{
    step = CQuaternion();
    const C3DVector e = Direction(effector, C3DVector(1.0f, 0.0f, 0.0f));
    // A goal at the bone's own origin turns nothing.
    const C3DVector g = Direction(goal, e);
    const float c = e | g;
    if (!(c < 0.9995f))
        return false;
    const C3DVector toward = (goal - effector).GetUnitOrZero();
    const C3DVector axis = e ^ g;
    const float turn = std::acos(std::max(-1.0f, c));
    const float angle = ((axis ^ e) | toward) > 0.0f ? turn : -turn;
    const C3DVector unit = axis.GetUnitOrZero();
    if (unit == C3DVector())
        return true;
    const float half = angle / (2.0f * static_cast<float>(divisor));
    const float s = std::sin(half);
    step = CQuaternion(unit.X * s, unit.Y * s, unit.Z * s, std::cos(half));
    return true;
}
} // namespace

void CAnimationSource_IKControl::Update(float dt)
{
    // Shared by every IK node on purpose: the target is a test pattern, not per-node state.
    static float TotalTime = 0.0f;
    TotalTime += dt;
    TargetPosition = C3DVector(200.0f * std::sin(TotalTime), 200.0f * std::cos(TotalTime), 0.0f);
}

void CAnimationSource_IKControl::BuildPose(CSkeletalMesh_Pose& pose, const CSkeletalMesh_Pose&,
                                          const CSkeletalMesh_Pose&, bool)
{
    if (!ResolveBoneIndex(pose))
        return;
    CDebugRender::DrawCross(TargetPosition, 50.0f, CColor(0.5f, 0.5f, 1.0f, 1.0f), false, nullptr);

    const int numBones = pose.GetNumBones();
    int index = BoneIndex;
    C3DVector effector = pose.GetBoneData(index)->AbsoluteMatrix.GetTranslation();
    for (int divisor = MaxChainBones; divisor >= 1; --divisor)
    {
        CSkeletalMesh_Bone bone = *pose.GetBoneData(index);
        const C3DVector e = IntoFrame(bone.AbsoluteMatrix, effector);
        const C3DVector g = IntoFrame(bone.AbsoluteMatrix, TargetPosition);
        const int parent = bone.ParentBoneIndex;
        // A parent outside the pose (bad skeleton data) ends the chain here, as a root would.
        const bool hasParent = parent >= 0 && parent < numBones;
        CQuaternion step;
        if (StepToward(e, g, divisor, step))
        {
            bone.Rotation = bone.Rotation * step;
            // Scale by columns here, only for carrying the effector; CalculateMatrices below rebuilds every matrix.
            CMatrix4 local(CMatrix3(bone.Rotation));
            local.ApplyScale(bone.Scale);
            local.SetTranslation(bone.Translation);
            bone.LocalMatrix = local;
            bone.AbsoluteMatrix = hasParent ? local * pose.GetBoneData(parent)->AbsoluteMatrix : local;
        }
        pose.SetBoneData(index, bone);
        if (!hasParent || divisor == 1)
            break;
        const CMatrix4& m = bone.AbsoluteMatrix;
        effector = m.GetTranslation() + Row(m, 0) * e.X + Row(m, 1) * e.Y + Row(m, 2) * e.Z;
        index = parent;
    }
    pose.CalculateMatrices();
}
