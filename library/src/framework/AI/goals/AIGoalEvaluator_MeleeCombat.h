#pragma once
// Punches the nearest perceived enemy once it is strictly within reach. The reach is fixed: the brain's
// "GotoTargetProximity" is not read.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"

class CWorldObjectBase;

class CAIGoalEvaluator_MeleeCombat : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_MeleeCombat(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}

    // Never without a perception component or a live first enemy.
    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // A "punch" melee attack at the first perceived enemy inside a perform-action goal; null once that enemy is gone.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;

    static constexpr float Reach = 120.0f;

private:
    // The live object of the owner's first perceived enemy, or null.
    static CWorldObjectBase* FindFirstEnemy(const CObjectComponent_AIBrain& brain);
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_MeleeCombat)
