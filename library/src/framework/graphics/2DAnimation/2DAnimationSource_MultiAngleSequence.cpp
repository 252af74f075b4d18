#include "framework/graphics/2DAnimation/2DAnimationSource_MultiAngleSequence.h"

#include "framework/core/WorldObjectBase.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"

#include <cmath>

unsigned int C2DAnimationSource_MultiAngleSequence::GetAngleOfYaw(float yaw, unsigned int angles)
{
    constexpr float FullTurn = 6.2831855f;
    if (angles < 1 || !std::isfinite(yaw))
        return 0;
    // The heading turns the other way from the yaw; brought into one turn without a loop a huge yaw would spin in.
    float heading = std::fmod(-yaw, FullTurn);
    if (heading < 0.0f)
        heading += FullTurn;
    if (heading >= FullTurn)
        heading -= FullTurn;
    const float count = static_cast<float>(angles);
    // Nearest angle, halves up; just below a full turn comes round to angle 0.
    unsigned int angle = static_cast<unsigned int>(heading / (FullTurn / count) + 0.5f);
    while (angle >= angles)
        angle -= angles;
    return angle;
}

void C2DAnimationSource_MultiAngleSequence::BuildPose(C2DAnimationPose& pose)
{
    const C2DAnimationSequence* sequence = GetAnimationSequence();
    if (!sequence)
        return;
    unsigned int angle = 0;
    if (const CWorldObjectBase* owner = GetWorldObject())
        angle = GetAngleOfYaw(owner->GetRotation().ToEuler().Yaw, sequence->GetNumTextures());
    sequence->GetAnimationPose(pose, CurrentTime, angle);
}
