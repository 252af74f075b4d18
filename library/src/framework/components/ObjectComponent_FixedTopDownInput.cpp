#include "framework/components/ObjectComponent_FixedTopDownInput.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_FixedTopDownInput, &Class_CObjectComponent_PlayerInput)

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/input/GameInput.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"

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
        return;
    // The player is looked up and not used further: only the warning depends on it.
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    RQWarning(players != nullptr, "player_manager", SourceFile, __LINE__, "Warning: no player manager\n");
    if (players && GetOwner())
        players->GetPlayerFromWorldObject(*GetOwner());

    CObjectComponent_Physics* physics = GetOwnerPhysics();
    if (!physics)
        return;
    float keySpeed = 300.0f, stickSpeed = 500.0f;
    int state = 0;
    if (auto* biped = dynamic_cast<CObjectComponent_BipedPhysics*>(physics))
    {
        keySpeed = 0.5f * biped->GetRunSpeed();
        stickSpeed = biped->GetRunSpeed();
        state = biped->GetPhysicsMode();
    }

    C3DVector move;
    float speed = 0.0f;
    if (IsControlHeld(EGameInputControl_Key_W) || IsControlHeld(EGameInputControl_Controller_DPad_Up))
    {
        move.Y += 1.0f;
        speed = keySpeed;
    }
    if (IsControlHeld(EGameInputControl_Key_S) || IsControlHeld(EGameInputControl_Controller_DPad_Down))
    {
        move.Y -= 1.0f;
        speed = keySpeed;
    }
    if (IsControlHeld(EGameInputControl_Key_A) || IsControlHeld(EGameInputControl_Controller_DPad_Left))
    {
        move.X -= 1.0f;
        speed = keySpeed;
    }
    if (IsControlHeld(EGameInputControl_Key_D) || IsControlHeld(EGameInputControl_Controller_DPad_Right))
    {
        move.X += 1.0f;
        speed = keySpeed;
    }
    float ax = GetControlValue(EGameInputControl_Controller_Analog_XAxis);
    float ay = GetControlValue(EGameInputControl_Controller_Analog_YAxis);
    bool stick = std::fabs(ax) + std::fabs(ay) > 0.1f;
    if (!stick)
    {
        ax = GetControlValue(EGameInputControl_TouchScreen_Thumbstick1_XAxis);
        ay = GetControlValue(EGameInputControl_TouchScreen_Thumbstick1_YAxis);
        stick = std::fabs(ax) + std::fabs(ay) > 0.01f;
    }
    if (stick)
    {
        move = stickSpeed != 0.0f ? C3DVector(-ax, ay, 0.0f) * (1.0f / stickSpeed) : C3DVector(-ax, ay, 0.0f);
        speed = 2.0f * stickSpeed *
                static_cast<float>(std::sqrt(static_cast<double>(ax) * ax + static_cast<double>(ay) * ay));
    }

    if ((state != 0 && state != 1) || !GetAllowMovement())
        return;
    if (move.X * move.X + move.Y * move.Y > 0.0f)
        physics->SetVelocity(CQuaternion(move.ToEuler()).ForwardVector() * speed);
    else
        physics->SetVelocity(C3DVector());
}
