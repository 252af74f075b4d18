/*
 * Scores 1 or 0 for heading to the nearest perceived enemy, then builds and steers the goal that
 * goes there. Each method looks the enemy up afresh, so no choice is carried from one call to the
 * next. The distance test and the new goal use Position, while retargeting uses LastSeenPosition.
 */
#include "framework/AI/goals/AIGoalEvaluator_GotoEnemyLastKnownLocation.h"

#include "framework/AI/goals/AIGoal_GotoPosition.h"
#include "framework/AI/goals/AIPursuitUtils.h"

using namespace CAIPursuitUtils;

IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluator_GotoEnemyLastKnownLocation, &Class_CAIGoalEvaluatorBase,
                              return new CAIGoalEvaluator_GotoEnemyLastKnownLocation(
                                  Class_CObjectBase.GetUniqueObjectName());)

float CAIGoalEvaluator_GotoEnemyLastKnownLocation::Evaluate(const CObjectComponent_AIBrain& brain) const
{
    if (CAIGoalEvaluatorBase::Evaluate(brain) != 1.0f)
        return 0.0f;
    const CPerceivedObject* enemy = Nearest(brain, &CObjectComponent_Perception::Enemies);
    if (!enemy)
        return 0.0f;
    const float proximity = Proximity(brain);
    // Squares are compared, so no root is needed. With a proximity of 200, an enemy 250 away gives
    // 62500 > 40000 and fires; one at exactly 200 does not.
    return SquaredDistance(Position(brain), enemy->Position) > proximity * proximity ? 1.0f : 0.0f;
}

CAIGoalBase* CAIGoalEvaluator_GotoEnemyLastKnownLocation::CreateGoal(const CObjectComponent_AIBrain& brain)
{
    const CPerceivedObject* enemy = Nearest(brain, &CObjectComponent_Perception::Enemies);
    return enemy ? new CAIGoal_GotoPosition(Class_CObjectBase.GetUniqueObjectName(), enemy->Position) : nullptr;
}

void CAIGoalEvaluator_GotoEnemyLastKnownLocation::ModifyGoal(const CObjectComponent_AIBrain& brain, CAIGoalBase* goal)
{
    CAIGoal_GotoPosition* gotoGoal = AsGotoPosition(goal);
    // A goal of another kind skips the lookup and leaves enemy null, so the single test below
    // covers both cases.
    const CPerceivedObject* enemy = gotoGoal ? Nearest(brain, &CObjectComponent_Perception::Enemies) : nullptr;
    if (enemy)
        gotoGoal->SetTargetPosition(enemy->LastSeenPosition);
}
