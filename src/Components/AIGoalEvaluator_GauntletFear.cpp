/*
 * Scores the wish to run from an armed enemy as 1 or 0 and supplies the go-to goal that carries it
 * out. Evaluate, CreateGoal and ModifyGoal each look the enemy up again instead of remembering it,
 * so none of them relies on an enemy found earlier. Creating and modifying share GetFleePoint,
 * which lets a running goal's target shift as the two move. The only setting added to the base's
 * is Radius, loaded from and saved to XML.
 */
#include "Components/AIGoalEvaluator_GauntletFear.h"

#include "Components/ObjectComponent_GauntletGamePowerup.h"
#include "framework/AI/goals/AIGoal_GotoPosition.h"
#include "framework/AI/goals/AIPursuitUtils.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_InventoryItem.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"
#include "framework/math/Quaternion.h"

IMPLEMENT_OBJECT_CLASS(CAIGoalEvaluator_GauntletFear, &Class_CAIGoalEvaluatorBase)

void CAIGoalEvaluator_GauntletFear::ReadFromXML(const CXmlElement& element)
{
    CAIGoalEvaluatorBase::ReadFromXML(element);
    Radius = element.getFloatAttribute("radius", Radius);
}

void CAIGoalEvaluator_GauntletFear::WriteToXML(CXmlElement& element, bool full) const
{
    CAIGoalEvaluatorBase::WriteToXML(element, full);
    element.setAttribute(CString("radius"), Radius);
}

CWorldObjectBase* CAIGoalEvaluator_GauntletFear::GetCurrentEnemy(const CObjectComponent_AIBrain& brain)
{
    // Only the one entry Nearest returns is tested; if it is not seen now the answer is null, with
    // no second choice among the other enemies.
    const CAIPursuitUtils::CPerceivedObject* enemy =
        CAIPursuitUtils::Nearest(brain, &CObjectComponent_Perception::Enemies);
    return enemy && CAIPursuitUtils::IsSeenNow(*enemy) ? &CAIPursuitUtils::ObjectOf(*enemy) : nullptr;
}

bool CAIGoalEvaluator_GauntletFear::IsArmedWithTripleShot(const CWorldObjectBase& object)
{
    const auto* inventory =
        static_cast<const CObjectComponent_Inventory*>(object.GetObjectComponent(Class_CObjectComponent_Inventory));
    if (!inventory)
        return false;
    for (unsigned int slot = 0; slot < inventory->GetNumEquipSlots(); ++slot)
    {
        const CObjectComponent_InventoryItem* item = inventory->GetEquippedItemInventoryComponent(slot);
        // The class test has to come before the cast, since equip slots can hold other kinds of
        // item, or none.
        if (item && item->GetClass().IsA(Class_CObjectComponent_GauntletGamePowerup) &&
            static_cast<const CObjectComponent_GauntletGamePowerup*>(item)->PowerupType ==
                EGauntletGamePowerup_TripleShot)
            return true;
    }
    return false;
}

C3DVector CAIGoalEvaluator_GauntletFear::GetFleePoint(const CWorldObjectBase& self, const CWorldObjectBase& enemy)
{
    const C3DVector& a = self.GetPosition();
    const C3DVector& e = enemy.GetPosition();
    const C3DVector away = a - e;
    const float distance = away.GetMagnitude();
    // Standing together there is no way away from the enemy; the facing gives one.
    if (!(distance > 1e-4f))
        return a + self.GetRotation().ForwardVector() * FleeDistance;
    // Stretches the line from the enemy. With the enemy at X 0 and self at X 50, the factor is (50
    // + 100) / 50 = 3, giving X 150, which is 100 beyond self.
    return e + away * ((distance + FleeDistance) / distance);
}

float CAIGoalEvaluator_GauntletFear::Evaluate(const CObjectComponent_AIBrain& brain) const
{
    if (CAIGoalEvaluatorBase::Evaluate(brain) != 1.0f)
        return 0.0f;
    const CWorldObjectBase* enemy = GetCurrentEnemy(brain);
    if (!enemy || !IsArmedWithTripleShot(*enemy))
        return 0.0f;
    const float distance = (CAIPursuitUtils::Position(brain) - enemy->GetPosition()).GetMagnitude();
    // The comparison is strict: at the default radius of 800, a distance of 799 scores 1 and
    // exactly 800 scores 0.
    return distance < Radius ? 1.0f : 0.0f;
}

CAIGoalBase* CAIGoalEvaluator_GauntletFear::CreateGoal(const CObjectComponent_AIBrain& brain)
{
    // The enemy may have dropped out of sight since Evaluate ran, so its answer is not relied on
    // here.
    const CWorldObjectBase* enemy = GetCurrentEnemy(brain);
    if (!enemy)
        return nullptr;
    return new CAIGoal_GotoPosition(Class_CAIGoal_GotoPosition.GetUniqueObjectName(),
                                    GetFleePoint(*brain.GetOwner(), *enemy));
}

void CAIGoalEvaluator_GauntletFear::ModifyGoal(const CObjectComponent_AIBrain& brain, CAIGoalBase* goal)
{
    CAIGoal_GotoPosition* gotoGoal = CAIPursuitUtils::AsGotoPosition(goal);
    // A goal of another kind skips the lookup, so a non-null enemy also proves that gotoGoal is
    // set. Without an enemy the goal keeps its last target.
    const CWorldObjectBase* enemy = gotoGoal ? GetCurrentEnemy(brain) : nullptr;
    if (enemy)
        gotoGoal->SetTargetPosition(GetFleePoint(*brain.GetOwner(), *enemy));
}
