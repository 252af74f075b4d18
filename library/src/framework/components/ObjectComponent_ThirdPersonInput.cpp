/*
 * Turns held keys or the analog stick into one movement request per update for the owner's physics
 * component. The checks run in a fixed order: UI-only input, the player's view, then physics, and
 * failing one ends the update. Keys set the move and speed first, then the stick replaces both, so
 * the two inputs are never added together.
 */
#include "framework/components/ObjectComponent_ThirdPersonInput.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_ThirdPersonInput, &Class_CObjectComponent_PlayerInput)

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/input/GameInput.h"
#include "framework/math/EulerRotation.h"

#include <cmath>

namespace
{
const char* const SourceFile = "library/src/framework/components/ObjectComponent_ThirdPersonInput";
} // namespace

void CObjectComponent_ThirdPersonInput::Update(float dt)
{
    CObjectComponent_PlayerInput::Update(dt);
    if (CGameInput::InputManager.IsUIOnly())
    {
        HaltMovement();
        return;
    }
    CPlayerView found;
    if (!FindPlayerView(SourceFile, found))
        return;
    CClientView* view = found.View;

    const C3DVector heading = FlatHeading(*view);

    CObjectComponent_Physics* physics = GetOwnerPhysics();
    if (!physics)
        return;
    const CMoveInput input = ReadMoveInput(*physics);
    // Keys move a biped at its walk speed and any other body at a fixed 300; the run speed serves
    // the stick alone.
    const float keySpeed = input.Biped ? input.WalkSpeed : 300.0f;
    const float stickSpeed = input.RunSpeed;
    C3DVector move(input.Forward, input.Left, 0.0f);
    float speed = input.KeyHeld ? keySpeed : 0.0f;
    const float ax = GetControlValue(EGameInputControl_Controller_Analog_XAxis);
    const float ay = GetControlValue(EGameInputControl_Controller_Analog_YAxis);
    // The axes are tested as a sum, so 0.06 and 0.05 pass together though neither would alone. At
    // or below 0.1 the key values stand.
    if (std::fabs(ax) + std::fabs(ay) > 0.1f)
    {
        // Only the direction of the move counts: its length is the speed's.
        move = stickSpeed != 0.0f ? C3DVector(ay, ax, 0.0f) * (1.0f / stickSpeed) : C3DVector(ay, ax, 0.0f);
        speed = stickSpeed * StickLength(ax, ay);
    }
    ApplyMove(*physics, input.State, move, heading.ToEuler(), speed, true);
}
