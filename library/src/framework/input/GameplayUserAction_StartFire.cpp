/*
 * Starts continuous fire in the direction the player object faces, with the action manager's queue
 * serving as the record of whether fire is already on.
 */
#include "framework/input/GameplayUserAction_StartFire.h"

#include "framework/AI/WorldObjectAction_StartFire.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/core/WorldObjectBase.h"

// The class record is built by the central registration unit.

bool CGameplayUserAction_StartFire::IsValid(CPlayer& player)
{
    CObjectComponent_ActionManager* manager = GetActionManager(player);
    if (!manager)
        return false;
    // One start-fire action anywhere in the queue is enough to refuse another, so repeated presses
    // do not pile them up.
    for (const CSmartPointer<CWorldObjectAction>& held : manager->GetQueue())
        if (dynamic_cast<CWorldObjectAction_StartFire*>(held.Get()))
            return false;
    return true;
}

void CGameplayUserAction_StartFire::Execute(CPlayer& player)
{
    if (CObjectComponent_ActionManager* manager = GetActionManager(player))
    {
        CWorldObjectBase& object = *GetPlayerObject(player);
        manager->StartAction(
            *new CWorldObjectAction_StartFire(object, object.GetRotation(), nullptr, false, CString(), true));
    }
}
