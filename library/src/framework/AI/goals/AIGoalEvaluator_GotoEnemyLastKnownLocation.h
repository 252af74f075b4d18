#pragma once
// Heads for the nearest perceived enemy while its recorded position lies farther than the brain's
// "GotoTargetProximity" (200 without a float property). The goal starts at the recorded position; while it runs it is
// retargeted to where the enemy was last seen.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"

class CAIGoalEvaluator_GotoEnemyLastKnownLocation : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_GotoEnemyLastKnownLocation(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}

    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // A go-to-position goal at the enemy's recorded position; null without a live nearest enemy.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;
    // Retargets a running go-to goal to the last seen position; other goals are left alone.
    void ModifyGoal(const CObjectComponent_AIBrain& brain, CAIGoalBase* goal) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_GotoEnemyLastKnownLocation)
