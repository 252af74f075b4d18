/*
 * Queues a stop-fire action with the player object's current rotation; without an action manager
 * nothing happens.
 */
#include "framework/input/GameplayUserAction_StopFire.h"

#include "framework/AI/WorldObjectAction_StopFire.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/core/WorldObjectBase.h"

// The class record is built by the central registration unit.

void CGameplayUserAction_StopFire::Execute(CPlayer& player)
{
    // The object is dereferenced on the strength of the manager having been found.
    if (CObjectComponent_ActionManager* manager = GetActionManager(player))
    {
        CWorldObjectBase& object = *GetPlayerObject(player);
        manager->StartAction(*new CWorldObjectAction_StopFire(object, object.GetRotation(), nullptr));
    }
}
