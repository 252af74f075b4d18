/*
 * Steers by setting the facing directly: yaw moves toward the first path point by at most one
 * frame's turn, while pitch and roll take the desired values at once. With no path it holds the
 * present facing and asks for speed 0.
 */
#include "framework/AI/goals/AISteeringModifier_Simple.h"

#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/math/MathDefines.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(CAISteeringModifier_Simple, &Class_CAISteeringModifier)

void CAISteeringModifier_Simple::Update(COutput& out, float dt, CWorldObjectBase& object,
                                        CObjectComponent_AIBrain& brain, const std::vector<C3DVector>& path,
                                        float speed)
{
    static const CIndexedString TurnSpeedName(CString("TurnSpeed"), CIndexedString::NoNumber);
    static const CIndexedString FaceMovementName(CString("FaceMovementDirection"), CIndexedString::NoNumber);

    if (path.empty())
    {
        out.Rotation = CurrentRotation(object);
        out.Speed = 0.0f;
        return;
    }
    const CEulerRotation desired = RotationToward(object, path.front());
    CEulerRotation current = CurrentRotation(object);
    // An object that does not face where it goes turns from its direction of travel.
    const CProperty_Bool* faceMovement = brain.GetProperty<CProperty_Bool>(FaceMovementName);
    const CObjectComponent_Physics* physics = object.GetPhysicsComponent();
    if (faceMovement && !faceMovement->GetValue() && physics && !physics->GetDesiredVelocity().IsZero())
        current = physics->GetDesiredVelocity().ToEuler();
    const CEulerRotation diff = Difference(desired, current);

    const CProperty_Float* turnSpeed = brain.GetProperty<CProperty_Float>(TurnSpeedName);
    // Radians allowed this frame: a TurnSpeed of 90 with dt 0.1 gives about 0.157.
    const float turn = (turnSpeed ? turnSpeed->GetValue() * PI / 180.0f : 1.0f) * dt;
    // Limits the step so that it never passes the target. Adding the wrapped difference instead of
    // using desired.Yaw keeps the short way round: from 3.0 toward -3.0 the difference is about
    // 0.28, so a turn of 0.157 gives 3.157 and does not swing back through zero.
    const float yaw = diff.Yaw > 0.0f ? std::min(current.Yaw + turn, current.Yaw + diff.Yaw)
                                      : std::max(current.Yaw - turn, current.Yaw + diff.Yaw);
    // Set field by field: the yaw is left unwrapped.
    out.Rotation.Yaw = yaw;
    out.Rotation.Pitch = desired.Pitch;
    out.Rotation.Roll = desired.Roll;
    out.Speed = speed;
}
