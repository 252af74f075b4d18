/*
 * Moves the owner along fixed world axes from keys, analog stick or touch thumbstick. Each Update
 * runs the base first, halts the owner and stops there under UI-only input, and otherwise builds
 * one direction and one speed for ApplyMove. The analog stick wins over the touch thumbstick, and
 * either of them replaces the keys' result.
 */
#include "framework/components/ObjectComponent_FixedTopDownInput.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_FixedTopDownInput, &Class_CObjectComponent_PlayerInput)

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/input/GameInput.h"
#include "framework/math/EulerRotation.h"

#include <cmath>

namespace
{
// Its warnings name the source of the third-person input, as the two controllers have always shared it.
const char* const SourceFile = "library/src/framework/components/ObjectComponent_ThirdPersonInput";
} // namespace

void CObjectComponent_FixedTopDownInput::Update(float dt)
{
    CObjectComponent_PlayerInput::Update(dt);
    if (CGameInput::InputManager.IsUIOnly())
    {
        HaltMovement();
        return;
    }
    // The player is looked up and not used further: only the warning depends on it.
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    RQWarning(players != nullptr, "player_manager", SourceFile, __LINE__, "Warning: no player manager\n");
    if (players && GetOwner())
        players->GetPlayerFromWorldObject(*GetOwner());

    CObjectComponent_Physics* physics = GetOwnerPhysics();
    if (!physics)
        return;
    const CMoveInput input = ReadMoveInput(*physics);
    const float keySpeed = input.Biped ? 0.5f * input.RunSpeed : 300.0f;
    const float stickSpeed = input.RunSpeed;
    // Up is world +y, right world +x.
    C3DVector move(-input.Left, input.Forward, 0.0f);
    float speed = input.KeyHeld ? keySpeed : 0.0f;
    float ax = GetControlValue(EGameInputControl_Controller_Analog_XAxis);
    float ay = GetControlValue(EGameInputControl_Controller_Analog_YAxis);
    // Up to this dead zone the touch thumbstick is asked instead: readings of 0.05 and 0.04 sum to
    // 0.09 and do not count as the stick.
    bool stick = std::fabs(ax) + std::fabs(ay) > 0.1f;
    if (!stick)
    {
        ax = GetControlValue(EGameInputControl_TouchScreen_Thumbstick1_XAxis);
        ay = GetControlValue(EGameInputControl_TouchScreen_Thumbstick1_YAxis);
        stick = std::fabs(ax) + std::fabs(ay) > 0.01f;
    }
    if (stick)
    {
        // X is negated, so a negative reading moves towards world +x. The test keeps a run speed
        // of 0 from being divided by; speed is then 0 as well.
        move = stickSpeed != 0.0f ? C3DVector(-ax, ay, 0.0f) * (1.0f / stickSpeed) : C3DVector(-ax, ay, 0.0f);
        speed = 2.0f * stickSpeed * StickLength(ax, ay);
    }
    ApplyMove(*physics, input.State, move, CEulerRotation(), speed, false);
}
