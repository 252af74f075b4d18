#pragma once
// Fires toward the brain's "ScriptedTargetPos" while "ScriptedTargetPosValid" is true, at any distance, and keeps
// turning the owner toward that point, wherever it moves, while its goal runs. It has no proximity.

#include "framework/AI/goals/AIWeaponEvaluatorBase.h"

class CAIGoalEvaluator_ShootScriptedTargetPos : public CAIWeaponEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_ShootScriptedTargetPos(const CIndexedString& name)
        : CAIWeaponEvaluatorBase(name, false)
    {
    }

    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // A start-fire action aimed at the point, without target; null without a valid point.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;
    // Turns the owner's physics toward the current point; the goal is left as it is. Nothing without physics.
    void ModifyGoal(const CObjectComponent_AIBrain& brain, CAIGoalBase* goal) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_ShootScriptedTargetPos)
