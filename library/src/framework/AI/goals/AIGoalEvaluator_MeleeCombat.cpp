/*
 * Scores 1 when the first enemy in the owner's perception list is within punching reach, then
 * wraps a melee attack on that enemy in a goal. Both steps go through FindFirstEnemy, which
 * follows owner, perception component and list in turn and gives null as soon as one is missing.
 */
#include "framework/AI/goals/AIGoalEvaluator_MeleeCombat.h"

#include "framework/AI/WorldObjectAction_MeleeAttack.h"
#include "framework/AI/goals/AIGoalEvaluator_Sleep.h"
#include "framework/AI/goals/AIGoal_PerformAction.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_Perception.h"
#include "framework/core/WorldObjectBase.h"

// The class record is built by the central registration unit.

CWorldObjectBase* CAIGoalEvaluator_MeleeCombat::FindFirstEnemy(const CObjectComponent_AIBrain& brain)
{
    const CWorldObjectBase* owner = brain.GetOwner();
    const auto* perception = owner ? dynamic_cast<const CObjectComponent_Perception*>(
                                         owner->GetObjectComponent(Class_CObjectComponent_Perception))
                                   : nullptr;
    // The list's order is taken as it stands, with no distances compared. If the first entry's
    // object is gone the result is null, and later entries are not tried.
    return perception && !perception->Enemies.empty() ? perception->Enemies.front().Object.Get() : nullptr;
}

float CAIGoalEvaluator_MeleeCombat::Evaluate(const CObjectComponent_AIBrain& brain) const
{
    if (CAIGoalEvaluatorBase::Evaluate(brain) != 1.0f)
        return 0.0f;
    const CWorldObjectBase* enemy = FindFirstEnemy(brain);
    if (!enemy)
        return 0.0f;
    // The owner needs no check of its own: FindFirstEnemy returns null without one, which has
    // already ended the call. With a reach of 120, 119 units gives 14161 < 14400 and fires, 120
    // does not.
    return SquaredDistanceBetween(*brain.GetOwner(), *enemy) < Reach * Reach ? 1.0f : 0.0f;
}

CAIGoalBase* CAIGoalEvaluator_MeleeCombat::CreateGoal(const CObjectComponent_AIBrain& brain)
{
    // The enemy is looked up again, but its distance is not, so an enemy that has just stepped out
    // of reach is still attacked.
    CWorldObjectBase* enemy = FindFirstEnemy(brain);
    if (!enemy)
        return nullptr;
    // Blend in 0.1 s and out alike; ends at once when "punch" cannot play; stands still while it swings.
    return new CAIGoal_PerformAction(*new CWorldObjectAction_MeleeAttack(*brain.GetOwner(), CString("punch"), false,
                                                                         0.1f, -1.0f, true, true, enemy));
}
