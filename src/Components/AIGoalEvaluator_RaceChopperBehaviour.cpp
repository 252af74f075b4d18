/*
 * Gives a constant full score without consulting the base class, and builds a new, uniquely named
 * goal on each request; it keeps no state between calls.
 */
#include "Components/AIGoalEvaluator_RaceChopperBehaviour.h"

#include "Components/AIGoal_RaceChopperBehaviour.h"

IMPLEMENT_OBJECT_CLASS(CAIGoalEvaluator_RaceChopperBehaviour, &Class_CAIGoalEvaluatorBase)

float CAIGoalEvaluator_RaceChopperBehaviour::Evaluate(const CObjectComponent_AIBrain&) const
{
    return 1.0f;
}

CAIGoalBase* CAIGoalEvaluator_RaceChopperBehaviour::CreateGoal(const CObjectComponent_AIBrain&)
{
    return new CAIGoal_RaceChopperBehaviour(Class_CAIGoal_RaceChopperBehaviour.GetUniqueObjectName());
}
