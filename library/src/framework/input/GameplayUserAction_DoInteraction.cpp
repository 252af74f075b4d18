/*
 * Binds the shared interaction helpers to the DoInteraction step and defines the class record with
 * its factory. IsValid includes the reach test but Execute does not, so callers should ask IsValid
 * right before executing.
 */
#include "framework/input/GameplayUserAction_DoInteraction.h"

#include "framework/components/ObjectComponent_PlayerInteraction.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CGameplayUserAction_DoInteraction, &Class_CGameplayUserAction,
                              return new CGameplayUserAction_DoInteraction(Class_CObjectBase.GetUniqueObjectName());)

bool CGameplayUserAction_DoInteraction::IsValid(CPlayer& player)
{
    return GetInteractionTarget(player, true) != nullptr;
}

void CGameplayUserAction_DoInteraction::Execute(CPlayer& player)
{
    Interact(player, &CObjectComponent_PlayerInteraction::DoInteraction);
}

CString CGameplayUserAction_DoInteraction::GetActionDescription(CPlayer& player) const
{
    return DescribeInteraction(player);
}
