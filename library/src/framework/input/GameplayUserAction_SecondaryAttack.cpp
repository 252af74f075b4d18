/*
 * Hands a new "punch" melee action to the player object's action manager, and does nothing when
 * there is no manager.
 */
#include "framework/input/GameplayUserAction_SecondaryAttack.h"

#include "framework/AI/WorldObjectAction_MeleeAttack.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/core/WorldObjectBase.h"

// The class record is built by the central registration unit.

void CGameplayUserAction_SecondaryAttack::Execute(CPlayer& player)
{
    // A found manager is taken to mean that the player object exists too.
    if (CObjectComponent_ActionManager* manager = GetActionManager(player))
        manager->StartAction(*new CWorldObjectAction_MeleeAttack(*GetPlayerObject(player), CString("punch"), false,
                                                                 0.1f, -1.0f, true, true, nullptr));
}
