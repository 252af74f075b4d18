/*
 * Moves the owner aside when the nearest player comes at it fast and close. Evaluation tests
 * speed, then distance, then heading. Creation and modification both aim a goto goal at a
 * keep-away point computed from the current positions, so the goal follows the player's movement
 * while it runs.
 */
#include "framework/AI/goals/AIGoalEvaluator_GetOutOfTheWay.h"

#include "framework/AI/goals/AIGoal_GotoPosition.h"
#include "framework/AI/goals/AIPursuitUtils.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"

#include <cmath>

using namespace CAIPursuitUtils;

IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluator_GetOutOfTheWay, &Class_CAIGoalEvaluatorBase,
                              return new CAIGoalEvaluator_GetOutOfTheWay(Class_CObjectBase.GetUniqueObjectName());)

float CAIGoalEvaluator_GetOutOfTheWay::Evaluate(const CObjectComponent_AIBrain& brain) const
{
    if (CAIGoalEvaluatorBase::Evaluate(brain) != 1.0f)
        return 0.0f;
    const CPerceivedObject* player = Nearest(brain, &CObjectComponent_Perception::Players);
    const CObjectComponent_Physics* physics = player ? ObjectOf(*player).GetPhysicsComponent() : nullptr;
    if (!physics)
        return 0.0f;
    const C3DVector& velocity = physics->GetCurrentVelocity();
    const float speed = std::sqrt(velocity.GetMagnitudeSquared());
    // Besides ignoring slow players, this keeps the later division by speed away from zero.
    if (!(speed > 50.0f))
        return 0.0f;
    const C3DVector& self = Position(brain);
    const C3DVector& other = ObjectOf(*player).GetPosition();
    // Squared values save a root. The heading test after it compares a cosine: above 0.2 means
    // within about 78 degrees of straight at the owner.
    if (!(Distance * Distance > SquaredDistance(self, other)))
        return 0.0f;
    // Only a player heading at the owner, not one passing by.
    return ((self - other).GetUnitOrZero() | (velocity / speed)) > 0.2f ? 1.0f : 0.0f;
}

CAIGoalBase* CAIGoalEvaluator_GetOutOfTheWay::CreateGoal(const CObjectComponent_AIBrain& brain)
{
    const CPerceivedObject* player = Nearest(brain, &CObjectComponent_Perception::Players);
    // Evaluation does not ask for sight, so it may fire and still get no goal here.
    if (!player || !IsSeenNow(*player))
        return nullptr;
    return new CAIGoal_GotoPosition(Class_CObjectBase.GetUniqueObjectName(),
                                    KeepAwayPoint(ObjectOf(*player).GetPosition(), Position(brain), Distance));
}

void CAIGoalEvaluator_GetOutOfTheWay::ModifyGoal(const CObjectComponent_AIBrain& brain, CAIGoalBase* goal)
{
    CAIGoal_GotoPosition* gotoGoal = AsGotoPosition(goal);
    const CPerceivedObject* player = gotoGoal ? Nearest(brain, &CObjectComponent_Perception::Players) : nullptr;
    // While the player is out of sight the goal keeps its last target position.
    if (player && IsSeenNow(*player))
        gotoGoal->SetTargetPosition(KeepAwayPoint(ObjectOf(*player).GetPosition(), Position(brain), Distance));
}
