/*
 * Shared helpers for the concrete user actions, going from the player to its world object and on
 * to that object's components. Missing links give null or false, so actions can test one result.
 * GetInteractionTarget is the centre: validity checks call it with inReach, while Interact and
 * DescribeInteraction call it without and ask IsInteractable themselves.
 */
#include "framework/input/GameplayUserAction.h"

#include "framework/components/GameComponents/Player.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/components/ObjectComponent_Perception.h"
#include "framework/components/ObjectComponent_PlayerInteraction.h"
#include "framework/core/WorldObjectBase.h"

// The class record is built by the central registration unit.

namespace
{
// An entry older than this is out of sight for interacting.
const float InteractionSightTime = 0.1f;
const float InteractionReach = 200.0f;
} // namespace

CWorldObjectBase* CGameplayUserAction::GetPlayerObject(const CPlayer& player)
{
    return player.GetWorldObject();
}

CObjectComponent_ActionManager* CGameplayUserAction::GetActionManager(const CPlayer& player)
{
    CWorldObjectBase* object = player.GetWorldObject();
    return object ? object->GetActionManagerComponent() : nullptr;
}

CObjectComponent_PlayerInteraction* CGameplayUserAction::GetInteractionTarget(const CPlayer& player, bool inReach)
{
    CWorldObjectBase* object = player.GetWorldObject();
    auto* perception =
        object
            ? static_cast<CObjectComponent_Perception*>(object->GetObjectComponent(Class_CObjectComponent_Perception))
            : nullptr;
    if (!perception || perception->Interactables.empty())
        return nullptr;
    // Only the front entry counts. If its object is gone or has no interaction component, later
    // entries are not tried.
    const CObjectComponent_Perception::CPerceivedObject& entry = perception->Interactables.front();
    CWorldObjectBase* target = entry.Object.Get();
    if (!target)
        return nullptr;
    auto* interaction = static_cast<CObjectComponent_PlayerInteraction*>(
        target->GetObjectComponent(Class_CObjectComponent_PlayerInteraction));
    if (!interaction || !inReach)
        return interaction;
    // Written as a negated less-than, so an age of exactly the limit fails, and so would a NaN.
    if (!(entry.Age < InteractionSightTime))
        return nullptr;
    // Larger objects can be reached from farther off: with a bounding radius of 40 the limit is
    // 200 + 30 = 230, so 229 passes and 230 does not.
    if (!(entry.Distance < InteractionReach + 0.75f * target->GetBounds().GetBoundingRadius()))
        return nullptr;
    return interaction->IsInteractable(object) ? interaction : nullptr;
}

void CGameplayUserAction::Interact(const CPlayer& player,
                                   void (CObjectComponent_PlayerInteraction::*step)(CWorldObjectBase*))
{
    CWorldObjectBase* object = player.GetWorldObject();
    CObjectComponent_PlayerInteraction* target = GetInteractionTarget(player, false);
    // A target implies a player object, since it was found through that object's perception.
    // Distance and age are not tested here; that is left to IsValid.
    if (target && target->IsInteractable(object))
        (target->*step)(object);
}

CString CGameplayUserAction::DescribeInteraction(const CPlayer& player)
{
    CWorldObjectBase* object = player.GetWorldObject();
    CObjectComponent_PlayerInteraction* target = GetInteractionTarget(player, false);
    if (target && target->IsInteractable(object))
        return target->GetInteractionDescription(object);
    return CString("Interact");
}

bool CGameplayUserAction::IsPlayerObjectOnGround(const CPlayer& player)
{
    CWorldObjectBase* object = player.GetWorldObject();
    // The physics component may be of another kind, so the cast is checked; a null component also
    // ends as false.
    auto* biped = object ? dynamic_cast<CObjectComponent_BipedPhysics*>(object->GetPhysicsComponent()) : nullptr;
    return biped && biped->IsOnGround();
}
