/*
 * Connects the start of an interaction to the helpers of the base class: the action is valid while
 * they find a target, and Execute passes them BeginInteraction as the member function to call for
 * it.
 */
#include "framework/input/GameplayUserAction_StartInteraction.h"

#include "framework/components/ObjectComponent_PlayerInteraction.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CGameplayUserAction_StartInteraction, &Class_CGameplayUserAction,
                              return new CGameplayUserAction_StartInteraction(Class_CObjectBase.GetUniqueObjectName());)

bool CGameplayUserAction_StartInteraction::IsValid(CPlayer& player)
{
    return GetInteractionTarget(player, true) != nullptr;
}

void CGameplayUserAction_StartInteraction::Execute(CPlayer& player)
{
    Interact(player, &CObjectComponent_PlayerInteraction::BeginInteraction);
}

CString CGameplayUserAction_StartInteraction::GetActionDescription(CPlayer& player) const
{
    return DescribeInteraction(player);
}
