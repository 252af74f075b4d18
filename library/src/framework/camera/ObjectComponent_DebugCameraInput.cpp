/*
 * Turns polled keys, buttons and stick values into a new position and rotation for the owner. Each
 * update takes the owner's present rotation apart into angles, applies the stick, and then moves
 * along the axes of the new rotation, so a turn affects the motion of the same frame. No state is
 * kept between frames except in the owner itself.
 */
#include "framework/camera/ObjectComponent_DebugCameraInput.h"

#include "framework/core/WorldObjectBase.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControlBase.h"
#include "framework/input/InputControl_Float.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Matrix.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_DebugCameraInput, &Class_CObjectComponent_PlayerInput,
                              return new CObjectComponent_DebugCameraInput(
                                  Class_CObjectComponent_PlayerInput.GetUniqueObjectName());)


void CObjectComponent_DebugCameraInput::Update(float dt)
{
    CWorldObjectBase* owner = GetOwner();
    if (!owner)
        return;
    CEulerRotation angles;
    CMatrix3(owner->GetRotation()).ToEuler(angles);

    const float x = GetControlValue(EGameInputControl_Controller_Analog_XAxis);
    const float y = GetControlValue(EGameInputControl_Controller_Analog_YAxis);
    const float pi = 3.1415927f;
    CEulerRotation rotation = angles;
    // Within 0.1 of the centre on both axes the stick is ignored and the roll survives; once
    // either axis passes that, both values count.
    if (std::fabs(x) > 0.1f || std::fabs(y) > 0.1f)
    {
        // Full deflection turns at 4 pi radians, or two full turns, per second: about 0.21 radians
        // in a frame of 1/60 second. The clamp stops the view short of vertical, where yaw and
        // roll can no longer be told apart.
        const float pitch = std::min(PitchLimit, std::max(-PitchLimit, angles.Pitch + dt * pi * y * 4.0f));
        // Turning also levels the roll.
        rotation = CEulerRotation(angles.Yaw + dt * pi * x * 4.0f, pitch, 0.0f);
    }

    float forward = 0.0f, side = 0.0f;
    // Later tests overwrite earlier ones, so W with S moves backward and, below, A with D moves
    // right.
    if (IsControlHeld(EGameInputControl_Key_W) || IsControlHeld(EGameInputControl_Controller_Button_A))
        forward = MoveSpeed;
    if (IsControlHeld(EGameInputControl_Key_S) || IsControlHeld(EGameInputControl_Controller_Button_B))
        forward = -MoveSpeed;
    if (IsControlHeld(EGameInputControl_Key_A) || IsControlHeld(EGameInputControl_Controller_DPad_Left))
        side = -MoveSpeed;
    if (IsControlHeld(EGameInputControl_Key_D) || IsControlHeld(EGameInputControl_Controller_DPad_Right))
        side = MoveSpeed;

    // The camera's right, not normalised: sideways motion slows with the pitch.
    const C3DVector f = rotation.ForwardVector();
    const C3DVector right(f.Y, -f.X, 0.0f);
    owner->SetPositionAndRotation(owner->GetPosition() + (right * side + f * forward) * dt, CQuaternion(rotation));
}
