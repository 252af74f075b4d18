/*
 * Execute hands the player object's action manager a new shoot action that takes the object's
 * rotation at that moment; without a manager it does nothing.
 */
#include "framework/input/GameplayUserAction_Attack.h"

#include "framework/AI/WorldObjectAction_Shoot.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/core/WorldObjectBase.h"

// The class record is built by the central registration unit.

void CGameplayUserAction_Attack::Execute(CPlayer& player)
{
    if (CObjectComponent_ActionManager* manager = GetActionManager(player))
    {
        // Dereferencing is fine here: a manager is returned only when the player has an object.
        CWorldObjectBase& object = *GetPlayerObject(player);
        manager->StartAction(*new CWorldObjectAction_Shoot(object, CString("shoot"), false, 0.1f, -1.0f, false, true,
                                                           object.GetRotation(), true, nullptr));
    }
}
