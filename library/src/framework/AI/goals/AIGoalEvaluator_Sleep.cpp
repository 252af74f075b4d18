/*
 * Scores 1 while the brain's sleeping flag is set and answers with a goal that does nothing. The
 * free functions look up the flag, find the first player's object and measure squared distance, so
 * that other evaluators can apply the same rules.
 */
#include "framework/AI/goals/AIGoalEvaluator_Sleep.h"

#include "framework/AI/goals/AIGoal_Null.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/core/Property.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"

// The class record is built by the central registration unit.

const CProperty_Bool* FindSleepingProperty(const CObjectComponent_AIBrain& brain)
{
    static const CIndexedString name(CString("IsSleeping"), CIndexedString::NoNumber);
    return brain.GetProperty<CProperty_Bool>(name);
}

CWorldObjectBase* FindFirstPlayerObject()
{
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    // Each step is guarded, so a missing manager or player ends in null instead of a dereference.
    CPlayer* player = players ? players->GetPlayer(0) : nullptr;
    return player ? player->GetWorldObject() : nullptr;
}

float SquaredDistanceBetween(const CWorldObjectBase& a, const CWorldObjectBase& b)
{
    const C3DVector offset = b.GetPosition() - a.GetPosition();
    // The dot product of the offset with itself: (3, 4, 0) gives 25, not 5, so callers must
    // compare with a squared threshold.
    return offset | offset;
}

float CAIGoalEvaluator_Sleep::Evaluate(const CObjectComponent_AIBrain& brain) const
{
    if (CAIGoalEvaluatorBase::Evaluate(brain) != 1.0f)
        return 0.0f;
    const CProperty_Bool* sleeping = FindSleepingProperty(brain);
    return sleeping && sleeping->GetValue() ? 1.0f : 0.0f;
}

CAIGoalBase* CAIGoalEvaluator_Sleep::CreateGoal(const CObjectComponent_AIBrain& /*brain*/)
{
    return new CAIGoal_Null(Class_CObjectBase.GetUniqueObjectName());
}
