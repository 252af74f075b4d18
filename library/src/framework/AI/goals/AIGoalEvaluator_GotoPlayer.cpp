/*
 * Scores 1 while the nearest perceived player's object is beyond the proximity, then makes a goal
 * from that object. The distance is taken to the object's current position, not to a remembered
 * one. The player is looked up again for the goal, so Evaluate's choice is not carried over.
 */
#include "framework/AI/goals/AIGoalEvaluator_GotoPlayer.h"

#include "framework/AI/goals/AIGoal_GotoTargetObject.h"
#include "framework/AI/goals/AIPursuitUtils.h"
#include "framework/core/WorldObjectBase.h"

using namespace CAIPursuitUtils;

IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluator_GotoPlayer, &Class_CAIGoalEvaluatorBase,
                              return new CAIGoalEvaluator_GotoPlayer(Class_CObjectBase.GetUniqueObjectName());)

float CAIGoalEvaluator_GotoPlayer::Evaluate(const CObjectComponent_AIBrain& brain) const
{
    if (CAIGoalEvaluatorBase::Evaluate(brain) != 1.0f)
        return 0.0f;
    const CPerceivedObject* player = Nearest(brain, &CObjectComponent_Perception::Players);
    if (!player)
        return 0.0f;
    const float proximity = Proximity(brain);
    // Strictly farther: with a proximity of 200, a player at 201 units fires and one at 200 does
    // not.
    return SquaredDistance(Position(brain), ObjectOf(*player).GetPosition()) > proximity * proximity ? 1.0f : 0.0f;
}

CAIGoalBase* CAIGoalEvaluator_GotoPlayer::CreateGoal(const CObjectComponent_AIBrain& brain)
{
    const CPerceivedObject* player = Nearest(brain, &CObjectComponent_Perception::Players);
    return player ? new CAIGoal_GotoTargetObject(ObjectOf(*player)) : nullptr;
}
