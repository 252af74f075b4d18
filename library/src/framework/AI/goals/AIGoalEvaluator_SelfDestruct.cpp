/*
 * Starts a self-destruct action once an enemy is engaged within the proximity, and stays committed
 * from then on. Evaluate tests the engagement, CreateGoal builds the action, and OnGoalCreated
 * sets the flag that makes later calls of Evaluate skip that test.
 */
#include "framework/AI/goals/AIGoalEvaluator_SelfDestruct.h"

#include "framework/AI/WorldObjectAction_SelfDestruct.h"
#include "framework/AI/goals/AIGoalEvaluator_ShootEnemy.h"
#include "framework/AI/goals/AIGoal_PerformAction.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluator_SelfDestruct, &Class_CAIGoalEvaluatorBase,
                              return new CAIGoalEvaluator_SelfDestruct(Class_CObjectBase.GetUniqueObjectName());)

void CAIGoalEvaluator_SelfDestruct::ReadFromXML(const CXmlElement& element)
{
    CAIWeaponEvaluatorBase::ReadFromXML(element);
    Timer = element.getFloatAttribute("timer", Timer);
}

void CAIGoalEvaluator_SelfDestruct::WriteToXML(CXmlElement& element, bool full) const
{
    CAIWeaponEvaluatorBase::WriteToXML(element, full);
    element.setAttribute(CString("timer"), Timer);
}

float CAIGoalEvaluator_SelfDestruct::Evaluate(const CObjectComponent_AIBrain& brain) const
{
    if (CAIGoalEvaluatorBase::Evaluate(brain) != 1.0f)
        return 0.0f;
    // Once triggered, the enemy may move out of range and the score is still 1, as long as the
    // base's own condition holds.
    return Triggered || CAIGoalEvaluator_ShootEnemy::IsEngaged(brain, Proximity) ? 1.0f : 0.0f;
}

CAIGoalBase* CAIGoalEvaluator_SelfDestruct::CreateGoal(const CObjectComponent_AIBrain& brain)
{
    // The flag does not replace the enemy: without a nearest one there is no goal, even after
    // triggering.
    if (!CAIGoalEvaluator_ShootEnemy::NearestEnemy(brain))
        return nullptr;
    return new CAIGoal_PerformAction(*new CWorldObjectAction_SelfDestruct(*brain.GetOwner(), Timer, StopMoving));
}

void CAIGoalEvaluator_SelfDestruct::OnGoalCreated(const CObjectComponent_AIBrain& /*brain*/, CAIGoalBase* /*goal*/)
{
    // Set when a goal has been created and not when Evaluate fires, so a score that led to no goal
    // commits to nothing.
    Triggered = true;
}
