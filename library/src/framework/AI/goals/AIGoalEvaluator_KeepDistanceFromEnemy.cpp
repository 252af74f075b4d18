/*
 * Scores 1 while the nearest enemy is in sight and too close, then sends the owner to a point at
 * the keep-away distance. The three goal methods share KeepAwayDistance, so the distance that
 * triggers the retreat is also the one it aims for. Sight is checked again in each of them,
 * because the enemy may have been lost since the last call.
 */
#include "framework/AI/goals/AIGoalEvaluator_KeepDistanceFromEnemy.h"

#include "framework/AI/goals/AIGoal_GotoPosition.h"
#include "framework/AI/goals/AIPursuitUtils.h"
#include "framework/core/WorldObjectBase.h"

using namespace CAIPursuitUtils;

IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluator_KeepDistanceFromEnemy, &Class_CAIGoalEvaluatorBase,
                              return new CAIGoalEvaluator_KeepDistanceFromEnemy(
                                  Class_CObjectBase.GetUniqueObjectName());)

float CAIGoalEvaluator_KeepDistanceFromEnemy::KeepAwayDistance(const CObjectComponent_AIBrain& brain) const
{
    // Zero counts as a set distance: Evaluate then compares with 0, and no squared distance is
    // below that.
    if (Distance >= 0.0f)
        return Distance;
    // The fallback without a property is 200 itself, not 200 less 100.
    const float* proximity = FindProximity(brain);
    // A property of 350 gives 250, so the owner backs off well inside the range at which pursuit
    // by the same property stops.
    return proximity ? *proximity - 100.0f : 200.0f;
}

float CAIGoalEvaluator_KeepDistanceFromEnemy::Evaluate(const CObjectComponent_AIBrain& brain) const
{
    if (CAIGoalEvaluatorBase::Evaluate(brain) != 1.0f)
        return 0.0f;
    const CPerceivedObject* enemy = Nearest(brain, &CObjectComponent_Perception::Enemies);
    if (!enemy || !IsSeenNow(*enemy))
        return 0.0f;
    const float d = KeepAwayDistance(brain);
    // Strictly closer: at a distance of 250, an enemy 240 away gives 57600 < 62500 and fires, one
    // at 250 does not.
    return SquaredDistance(Position(brain), ObjectOf(*enemy).GetPosition()) < d * d ? 1.0f : 0.0f;
}

CAIGoalBase* CAIGoalEvaluator_KeepDistanceFromEnemy::CreateGoal(const CObjectComponent_AIBrain& brain)
{
    const CPerceivedObject* enemy = Nearest(brain, &CObjectComponent_Perception::Enemies);
    if (!enemy || !IsSeenNow(*enemy))
        return nullptr;
    return new CAIGoal_GotoPosition(Class_CObjectBase.GetUniqueObjectName(),
                                    KeepAwayPoint(ObjectOf(*enemy).GetPosition(), Position(brain),
                                                  KeepAwayDistance(brain)));
}

void CAIGoalEvaluator_KeepDistanceFromEnemy::ModifyGoal(const CObjectComponent_AIBrain& brain, CAIGoalBase* goal)
{
    CAIGoal_GotoPosition* gotoGoal = AsGotoPosition(goal);
    const CPerceivedObject* enemy = gotoGoal ? Nearest(brain, &CObjectComponent_Perception::Enemies) : nullptr;
    // The point is worked out anew from both current positions, so it shifts as either side moves.
    // Once the enemy is out of sight the goal keeps its last target.
    if (enemy && IsSeenNow(*enemy))
        gotoGoal->SetTargetPosition(
            KeepAwayPoint(ObjectOf(*enemy).GetPosition(), Position(brain), KeepAwayDistance(brain)));
}
