/*
 * Starts a jump action through the player object's action manager. The ground test is in IsValid
 * alone; Execute does not repeat it, so callers must ask first.
 */
#include "framework/input/GameplayUserAction_Jump.h"

#include "framework/AI/WorldObjectAction_Jump.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/core/WorldObjectBase.h"

// The class record is built by the central registration unit.

bool CGameplayUserAction_Jump::IsValid(CPlayer& player)
{
    return IsPlayerObjectOnGround(player);
}

void CGameplayUserAction_Jump::Execute(CPlayer& player)
{
    if (CObjectComponent_ActionManager* manager = GetActionManager(player))
        manager->StartAction(*new CWorldObjectAction_Jump(*GetPlayerObject(player), 500.0f));
}
