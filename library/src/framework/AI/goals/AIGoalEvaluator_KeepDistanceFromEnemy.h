#pragma once
// Backs away from the nearest enemy in sight while it stands closer than the keep-away distance, to the point that
// distance from the enemy on the owner's side. A negative distance takes the brain's "GotoTargetProximity" less 100,
// or 200 without a float property.

#include "framework/AI/goals/AIDistanceEvaluatorBase.h"

class CAIGoalEvaluator_KeepDistanceFromEnemy : public CAIDistanceEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_KeepDistanceFromEnemy(const CIndexedString& name) : CAIDistanceEvaluatorBase(name) {}

    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // Null unless the nearest enemy is in sight.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;
    // Retargets a running go-to goal while the enemy is in sight; other goals are left alone.
    void ModifyGoal(const CObjectComponent_AIBrain& brain, CAIGoalBase* goal) override;

private:
    float KeepAwayDistance(const CObjectComponent_AIBrain& brain) const;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_KeepDistanceFromEnemy)
