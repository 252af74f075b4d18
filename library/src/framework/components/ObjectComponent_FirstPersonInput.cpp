/*
 * Turns held controls into a heading change, a velocity and shots, once per Update. The base
 * update runs first, then the player view is looked up; without one the frame ends there and this
 * code leaves the owner's velocity alone. Held controls are polled in Update, so OnInputEvent has
 * no part in moving or firing.
 */
#include "framework/components/ObjectComponent_FirstPersonInput.h"

#include "framework/camera/ObjectComponent_Camera.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/game/GameFramework.h"
#include "framework/input/InputControlBase.h"
#include "framework/input/InputEvent.h"

namespace
{
const char* const SourceFile = "library/src/framework/components/ObjectComponent_FirstPersonInput";
const float KeySpeed = 200.0f;
const float KeyTurn = 0.1f;
} // namespace

void CObjectComponent_FirstPersonInput::Update(float dt)
{
    CObjectComponent_PlayerInput::Update(dt);
    CPlayerView found;
    if (!FindPlayerView(SourceFile, found))
        return;

    if (CObjectComponent_Physics* physics = GetOwnerPhysics())
    {
        const bool forward = IsControlHeld(EGameInputControl_Key_W) || IsControlHeld(EGameInputControl_Controller_DPad_Up);
        const bool back = IsControlHeld(EGameInputControl_Key_S) || IsControlHeld(EGameInputControl_Controller_DPad_Down);
        const bool left = IsControlHeld(EGameInputControl_Key_A) || IsControlHeld(EGameInputControl_Controller_DPad_Left);
        const bool right =
            IsControlHeld(EGameInputControl_Key_D) || IsControlHeld(EGameInputControl_Controller_DPad_Right);
        C3DVector move;
        float speed = 0.0f;
        // Forward and back held together add up to a zero vector, so the owner stands still
        // although speed is 200.
        if (forward)
            move.X += 1.0f, speed = KeySpeed;
        if (back)
            move.X -= 1.0f, speed = KeySpeed;
        // A step per frame, not per second: the turn does not follow the frame time.
        const float turn = (left ? KeyTurn : 0.0f) - (right ? KeyTurn : 0.0f);
        TurnHeadingLevel(*physics, turn);
        // Replaces the whole velocity, vertical part included: with no key held it is set to zero,
        // and walking forward with the camera looking up gives an upward velocity.
        physics->SetVelocity(found.Camera->GetRotation().RotateVector(move) * speed);
    }

    if (IsControlHeld(EGameInputControl_Key_Mouse1_Left) || IsControlHeld(EGameInputControl_Controller_Button_B))
    {
        CGameFramework* game = CGameFramework::Game.Get();
        FireAtCursor(found, game ? game->GetCursorPos(0) : C2DVector());
    }
}

bool CObjectComponent_FirstPersonInput::OnInputEvent(const CInputEvent& event)
{
    if (event.Control)
        event.Control->GetKeyPressed();
    return false;
}
