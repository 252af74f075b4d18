/*
 * Queues a new roll on the player object's action manager; without a manager Execute does nothing.
 */
#include "framework/input/GameplayUserAction_Roll.h"

#include "framework/AI/WorldObjectAction_Roll.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/core/WorldObjectBase.h"

// The class record is built by the central registration unit.

bool CGameplayUserAction_Roll::IsValid(CPlayer& player)
{
    return IsPlayerObjectOnGround(player);
}

void CGameplayUserAction_Roll::Execute(CPlayer& player)
{
    // Dereferencing the player object relies on a manager being found only when there is an
    // object.
    if (CObjectComponent_ActionManager* manager = GetActionManager(player))
        manager->StartAction(*new CWorldObjectAction_Roll(*GetPlayerObject(player), 400.0f));
}
