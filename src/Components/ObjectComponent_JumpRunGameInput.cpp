/*
 * Drives a biped along +Y, sends it back when it is stuck or has fallen, and turns the time a jump
 * control is held into a jump. Update builds the charge while the control is down, and the release
 * event spends it by queuing an action. The release therefore has to arrive before the next
 * Update, which finds the control up and zeroes the charge.
 */
#include "Components/ObjectComponent_JumpRunGameInput.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/AI/WorldObjectAction_Jump.h"
#include "framework/components/GameComponents/GameComponent_CheckpointManager.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/components/ObjectComponent_WorldEntryPoint.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/input/InputControlBase.h"
#include "framework/input/InputEvent.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CObjectComponent_JumpRunGameInput, &Class_CObjectComponent_PlayerInput,
                              return new CObjectComponent_JumpRunGameInput(
                                  Class_CObjectComponent_PlayerInput.GetUniqueObjectName());)

namespace
{
const char* const SourceFile = "src/Components/ObjectComponent_JumpRunGameInput.cpp";

bool IsJumpControl(EGameInputControl control)
{
    // Update polls the same two controls to build the charge; a control added to one place needs
    // adding to the other.
    return control == EGameInputControl_Key_Enter || control == EGameInputControl_Controller_Button_A;
}
} // namespace

CObjectComponent_JumpRunGameInput::CObjectComponent_JumpRunGameInput(const CIndexedString& name)
    : CObjectComponent_PlayerInput(name)
{
}

bool CObjectComponent_JumpRunGameInput::OnInputEvent(const CInputEvent& event)
{
    CWorldObjectBase* owner = GetOwner();
    // The charge is passed on in thousandths, so 0.5 becomes 500. It is not cleared here; that is
    // left to Update.
    if (event.Control && event.Control->GetKeyReleased() && IsJumpControl(event.Value) && JumpCharge > 0.0f && owner)
        if (auto* actions = static_cast<CObjectComponent_ActionManager*>(
                owner->GetObjectComponent(Class_CObjectComponent_ActionManager)))
            actions->QueueAction(*new CWorldObjectAction_Jump(*owner, JumpCharge * 1000.0f), true);
    return CObjectComponent_PlayerInput::OnInputEvent(event);
}

void CObjectComponent_JumpRunGameInput::Update(float dt)
{
    CWorldObjectBase* owner = GetOwner();
    // These early returns freeze the stuck time and the charge instead of resetting them.
    if (!GetAllowMovement() || !owner)
        return;
    auto* biped = static_cast<CObjectComponent_BipedPhysics*>(owner->GetObjectComponent(Class_CObjectComponent_BipedPhysics));
    if (!biped)
        return;

    bool respawned = false;
    // Looks at the velocity from before this update sets a new one. Standing still and moving
    // backwards both count as stuck.
    if (biped->GetCurrentVelocity().Y < 0.1f)
    {
        StuckTime += dt;
        // Not reset by the respawn: a runner that still cannot move forward goes back again every frame.
        if (StuckTime > 1.0f)
        {
            Respawn();
            respawned = true;
        }
    }
    else
        StuckTime = 0.0f;
    // The flag keeps a runner that was just sent back for being stuck from being sent back twice
    // in one update.
    if (!respawned && owner->GetPosition().Z < -2000.0f)
        Respawn();

    const CEulerRotation heading = C3DVector(0.0f, 1.0f, 0.0f).ToEuler();
    biped->TurnTowardRotation(CQuaternion(heading));
    biped->SetVelocity(heading.ForwardVector() * biped->GetRunSpeed());

    // The first held update starts from 0.25, so even a short tap gives a usable charge: with a dt
    // of 0.02 it reads 0.27, then 0.29.
    if (IsControlHeld(EGameInputControl_Key_Enter) || IsControlHeld(EGameInputControl_Controller_Button_A))
        JumpCharge = (JumpCharge == 0.0f ? 0.25f : JumpCharge) + dt;
    else
        JumpCharge = 0.0f;
}

// Tries the checkpoint of player 0, then the default entry point; with neither, the position stays
// as it is. The owner is used without a check, so callers must have made sure there is one, as
// Update does.
void CObjectComponent_JumpRunGameInput::Respawn()
{
    CWorldObjectBase* owner = GetOwner();
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    if (!players)
    {
        RQWarning(false, "player_manager", SourceFile, __LINE__, "Assert! player_manager\n");
        return;
    }
    auto* checkpoints = CGameFramework::StaticGetGameComponent<CGameComponent_CheckpointManager>(
        Class_CGameComponent_CheckpointManager);
    CPlayer* player = players->GetPlayer(0);
    const CCheckpointInfo* info = checkpoints && player ? checkpoints->GetCheckPoint(*player) : nullptr;
    if (CWorldObjectBase* checkpoint = info ? info->CheckpointObject.Get() : nullptr)
    {
        owner->SetPosition(checkpoint->GetPosition());
        return;
    }
    if (const CObjectComponent_WorldEntryPoint* entry = players->GetDefaultEntryPoint(0))
        owner->SetPosition(entry->GetEntryPosition());
}
