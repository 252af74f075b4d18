/*
 * Holds the owner in an idle goal while the first player is too far away. Evaluate measures the
 * distance afresh on each call and reads the limit from the brain, so a changed property takes
 * effect at the next evaluation.
 */
#include "framework/AI/goals/AIGoalEvaluator_WaitForPlayer.h"

#include "framework/AI/goals/AIGoal_Idle.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/core/Property.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"

// The class record is built by the central registration unit.

float CAIGoalEvaluator_WaitForPlayer::Evaluate(const CObjectComponent_AIBrain& brain) const
{
    if (CAIGoalEvaluatorBase::Evaluate(brain) != 1.0f)
        return 0.0f;
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    CPlayer* player = players ? players->GetPlayer(0) : nullptr;
    CWorldObjectBase* playerObject = player ? player->GetWorldObject() : nullptr;
    CWorldObjectBase* owner = brain.GetOwner();
    // Without both objects there is no distance to measure, so the evaluator does not fire.
    if (!playerObject || !owner)
        return 0.0f;
    static const CIndexedString proximityName("WaitForTargetProximity", CIndexedString::NoNumber);
    const CProperty_Float* property = brain.GetProperty<CProperty_Float>(proximityName);
    const float proximity = property ? property->GetValue() : 500.0f;
    const C3DVector offset = playerObject->GetPosition() - owner->GetPosition();
    const float squared = offset.X * offset.X + offset.Y * offset.Y + offset.Z * offset.Z;
    // Strictly farther, in squares: at the default 500, an offset of (300, 400, 0) gives 250000 >
    // 250000, which is false, so the owner no longer waits.
    return squared > proximity * proximity ? 1.0f : 0.0f;
}

CAIGoalBase* CAIGoalEvaluator_WaitForPlayer::CreateGoal(const CObjectComponent_AIBrain& /*brain*/)
{
    return new CAIGoal_Idle(false, true);
}
