/*
 * Scores and builds an attack on the nearest entry of the brain's perceived enemies. Evaluate
 * passes the base's gate, then IsEngaged checks sight and range; CreateGoal looks the enemy up
 * again through NearestEnemy and wraps a start-fire action in a goal. Nothing is carried over
 * between the two calls, so the enemy fired at is the one nearest at creation.
 */
#include "framework/AI/goals/AIGoalEvaluator_ShootEnemy.h"

#include "framework/AI/WorldObjectAction_StartFire.h"
#include "framework/AI/goals/AIGoal_PerformAction.h"
#include "framework/AI/goals/AIPursuitUtils.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"

using namespace CAIPursuitUtils;

IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluator_ShootEnemy, &Class_CAIGoalEvaluatorBase,
                              return new CAIGoalEvaluator_ShootEnemy(Class_CObjectBase.GetUniqueObjectName());)

CWorldObjectBase* CAIGoalEvaluator_ShootEnemy::NearestEnemy(const CObjectComponent_AIBrain& brain)
{
    const CPerceivedObject* enemy = Nearest(brain, &CObjectComponent_Perception::Enemies);
    return enemy ? &ObjectOf(*enemy) : nullptr;
}

bool CAIGoalEvaluator_ShootEnemy::IsEngaged(const CObjectComponent_AIBrain& brain, float proximity)
{
    const CPerceivedObject* enemy = Nearest(brain, &CObjectComponent_Perception::Enemies);
    // Both sides are squared, which saves a square root. With proximity 500, an enemy exactly 500
    // away gives 250000 < 250000, so it does not count.
    return enemy && IsSeenNow(*enemy) &&
           SquaredDistance(Position(brain), ObjectOf(*enemy).GetPosition()) < proximity * proximity;
}

float CAIGoalEvaluator_ShootEnemy::Evaluate(const CObjectComponent_AIBrain& brain) const
{
    if (CAIGoalEvaluatorBase::Evaluate(brain) != 1.0f)
        return 0.0f;
    return IsEngaged(brain, Proximity) ? 1.0f : 0.0f;
}

CAIGoalBase* CAIGoalEvaluator_ShootEnemy::CreateGoal(const CObjectComponent_AIBrain& brain)
{
    CWorldObjectBase* enemy = NearestEnemy(brain);
    if (!enemy)
        return nullptr;
    CWorldObjectBase& owner = *brain.GetOwner();
    // Aim is worked out once, from the positions at creation; the enemy is also passed as the
    // action's target.
    const CQuaternion aim((enemy->GetPosition() - owner.GetPosition()).ToEuler());
    return new CAIGoal_PerformAction(
        *new CWorldObjectAction_StartFire(owner, aim, enemy, FaceTarget, WeaponName, StopMoving));
}
