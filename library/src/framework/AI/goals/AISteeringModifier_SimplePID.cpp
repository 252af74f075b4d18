/*
 * Feeds the yaw error to a PID controller and uses its output to scale the turn rate, so the
 * controller shapes how the facing closes on the first path point. The controllers keep state
 * between updates, so each instance should serve a single object.
 */
#include "framework/AI/goals/AISteeringModifier_SimplePID.h"

#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/math/MathDefines.h"

IMPLEMENT_OBJECT_CLASS(CAISteeringModifier_SimplePID, &Class_CAISteeringModifier)

namespace
{
constexpr float StopDistance = 5.0f;
}

CAISteeringModifier_SimplePID::CAISteeringModifier_SimplePID(const CIndexedString& name)
    : CAISteeringModifier(name), YawController(1.0f, 1.0f, 0.1f, PI / 2.0f, -1.0f, 1.0f),
      PitchController(1.0f, 0.9f, 0.03f, PI / 2.0f, -1.0f, 1.0f)
{
}

void CAISteeringModifier_SimplePID::Update(COutput& out, float dt, CWorldObjectBase& object,
                                           CObjectComponent_AIBrain& brain, const std::vector<C3DVector>& path,
                                           float speed)
{
    static const CIndexedString TurnSpeedName(CString("TurnSpeed"), CIndexedString::NoNumber);

    const CEulerRotation current = CurrentRotation(object);
    const C3DVector toPoint = path.empty() ? C3DVector() : path.front() - object.GetPosition();
    const float distance = toPoint.GetMagnitude();
    // An empty path counts as distance 0 and stops here too. Written as a negation so that a NaN
    // distance also stops, and placed before the division below. The controllers are not stepped
    // on this path.
    if (!(distance >= StopDistance))
    {
        out.Rotation = current;
        out.Speed = 0.0f;
        return;
    }
    const CEulerRotation desired = (toPoint / distance).ToEuler();
    const CEulerRotation diff = Difference(desired, current);

    const CProperty_Float* turnSpeed = brain.GetProperty<CProperty_Float>(TurnSpeedName);
    const float rate = turnSpeed ? turnSpeed->GetValue() * PI / 180.0f : PI;
    const float yawCommand = YawController.Update(diff.Yaw, dt);
    PitchController.Update(diff.Pitch, dt);

    // With the default rate of PI, a command of 0.5 and dt 0.02 turn the yaw by about 0.031
    // radians.
    out.Rotation.Yaw = current.Yaw + rate * yawCommand * dt;
    out.Rotation.Pitch = desired.Pitch;
    out.Rotation.Roll = current.Roll;
    out.Speed = speed;
}
