/*
 * Sends the owner to the last seen position of the nearest perceived player. Scoring, creation and
 * retargeting all read that same position, so the distance that fires the evaluator is the
 * distance the goal has to cover.
 */
#include "framework/AI/goals/AIGoalEvaluator_GotoPlayerLastKnownLocation.h"

#include "framework/AI/goals/AIGoal_GotoPosition.h"
#include "framework/AI/goals/AIPursuitUtils.h"

using namespace CAIPursuitUtils;

IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluator_GotoPlayerLastKnownLocation, &Class_CAIGoalEvaluatorBase,
                              return new CAIGoalEvaluator_GotoPlayerLastKnownLocation(
                                  Class_CObjectBase.GetUniqueObjectName());)

float CAIGoalEvaluator_GotoPlayerLastKnownLocation::Evaluate(const CObjectComponent_AIBrain& brain) const
{
    if (CAIGoalEvaluatorBase::Evaluate(brain) != 1.0f)
        return 0.0f;
    const CPerceivedObject* player = Nearest(brain, &CObjectComponent_Perception::Players);
    if (!player)
        return 0.0f;
    // Sight decides how close is close enough. At 150 units with a proximity of 200, a visible
    // player gives 22500 > 40000 and no goal, a hidden one 22500 > 0 and a goal.
    const float reach = IsSeenNow(*player) ? Proximity(brain) : 0.0f;
    return SquaredDistance(Position(brain), player->LastSeenPosition) > reach * reach ? 1.0f : 0.0f;
}

CAIGoalBase* CAIGoalEvaluator_GotoPlayerLastKnownLocation::CreateGoal(const CObjectComponent_AIBrain& brain)
{
    const CPerceivedObject* player = Nearest(brain, &CObjectComponent_Perception::Players);
    return player ? new CAIGoal_GotoPosition(Class_CObjectBase.GetUniqueObjectName(), player->LastSeenPosition)
                  : nullptr;
}

void CAIGoalEvaluator_GotoPlayerLastKnownLocation::ModifyGoal(const CObjectComponent_AIBrain& brain, CAIGoalBase* goal)
{
    CAIGoal_GotoPosition* gotoGoal = AsGotoPosition(goal);
    const CPerceivedObject* player = gotoGoal ? Nearest(brain, &CObjectComponent_Perception::Players) : nullptr;
    // Without a nearest player the goal keeps the target it already has.
    if (player)
        gotoGoal->SetTargetPosition(player->LastSeenPosition);
}
