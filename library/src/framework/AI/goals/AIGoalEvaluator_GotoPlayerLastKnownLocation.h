#pragma once
// Heads for where the nearest perceived player was last seen: while the player is in sight it fires beyond the
// brain's "GotoTargetProximity" (200 without a float property), once out of sight until the owner stands on the spot.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"

class CAIGoalEvaluator_GotoPlayerLastKnownLocation : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_GotoPlayerLastKnownLocation(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}

    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // A go-to-position goal at the last seen position; null without a live nearest player.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;
    // Retargets a running go-to goal to the last seen position; other goals are left alone.
    void ModifyGoal(const CObjectComponent_AIBrain& brain, CAIGoalBase* goal) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_GotoPlayerLastKnownLocation)
