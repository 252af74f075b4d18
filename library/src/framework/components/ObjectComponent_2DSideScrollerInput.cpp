/*
 * Turns sideways keys or the analog stick into a move for the owner's physics component. The base
 * update runs first, then the camera view supplies the heading and the physics component the
 * speeds and state; without either, no move is applied.
 */
#include "framework/components/ObjectComponent_2DSideScrollerInput.h"

#include "framework/components/GameComponents/ClientView.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/input/GameInput.h"
#include "framework/math/EulerRotation.h"

#include <cmath>

namespace
{
const char* const SourceFile = "library/src/framework/components/ObjectComponent_2DSideScrollerInput";
} // namespace

void CObjectComponent_2DSideScrollerInput::Update(float dt)
{
    // Tested before the base update, so that is skipped as well.
    if (CGameInput::InputManager.IsUIOnly())
    {
        HaltMovement();
        return;
    }
    CObjectComponent_PlayerInput::Update(dt);
    CPlayerView found;
    if (!FindPlayerView(SourceFile, found))
        return;

    const C3DVector heading = FlatHeading(*found.View);

    CObjectComponent_Physics* physics = GetOwnerPhysics();
    if (!physics)
        return;
    const CMoveInput input = ReadMoveInput(*physics);
    // Forward and back are not this controller's; with no sideways move the speed goes unused.
    C3DVector move(0.0f, input.Left, 0.0f);
    float speed = input.WalkSpeed;
    const float ax = GetControlValue(EGameInputControl_Controller_Analog_XAxis);
    if (std::fabs(ax) > 0.1f)
    {
        // Past a dead zone of 0.1 the stick replaces the keys' move: 0.5 at a run speed of 4 gives
        // -0.125 on X.
        const float stickSpeed = input.RunSpeed;
        move = stickSpeed != 0.0f ? C3DVector(-ax, 0.0f, 0.0f) * (1.0f / stickSpeed) : C3DVector(-ax, 0.0f, 0.0f);
        speed = stickSpeed * StickLength(ax, 0.0f);
    }
    // In the air it steers even while movement is blocked.
    ApplyMove(*physics, input.State, move, heading.ToEuler(), speed, true, true);
}
