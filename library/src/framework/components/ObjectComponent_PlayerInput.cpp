#include "framework/components/ObjectComponent_PlayerInput.h"

#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/game/GameFramework.h"
#include "framework/input/GameInput.h"

// The class record is built by the central registration unit.

CObjectComponent_PlayerInput::~CObjectComponent_PlayerInput()
{
    CGameInput::InputManager.RemoveInputEventListener(this);
}

void CObjectComponent_PlayerInput::OnActivate()
{
    CObjectComponentBase::OnActivate();
    CGameInput::InputManager.AddInputEventListener(this);
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    CPlayer* player = players ? players->GetPlayer(0) : nullptr;
    if (player && !player->GetWorldObject() && GetOwner())
        player->SetWorldObject(GetOwner());
}

void CObjectComponent_PlayerInput::OnDeactivate()
{
    CGameInput::InputManager.RemoveInputEventListener(this);
    CObjectComponentBase::OnDeactivate();
}

void CObjectComponent_PlayerInput::OnOwnerRemovedFromWorld()
{
    if (GetOwner())
        if (CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager())
            players->NotifyPlayerRemovedFromWorld(*GetOwner());
    CObjectComponentBase::OnOwnerRemovedFromWorld();
}
