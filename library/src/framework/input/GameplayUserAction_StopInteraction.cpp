/*
 * The counterpart of the start action: it uses the same target test and the same description, and
 * differs in passing EndInteraction to the shared Interact helper.
 */
#include "framework/input/GameplayUserAction_StopInteraction.h"

#include "framework/components/ObjectComponent_PlayerInteraction.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CGameplayUserAction_StopInteraction, &Class_CGameplayUserAction,
                              return new CGameplayUserAction_StopInteraction(Class_CObjectBase.GetUniqueObjectName());)

bool CGameplayUserAction_StopInteraction::IsValid(CPlayer& player)
{
    return GetInteractionTarget(player, true) != nullptr;
}

void CGameplayUserAction_StopInteraction::Execute(CPlayer& player)
{
    Interact(player, &CObjectComponent_PlayerInteraction::EndInteraction);
}

CString CGameplayUserAction_StopInteraction::GetActionDescription(CPlayer& player) const
{
    return DescribeInteraction(player);
}
