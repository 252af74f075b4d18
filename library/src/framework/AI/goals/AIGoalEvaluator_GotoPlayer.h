#pragma once
// Chases the nearest perceived player while it stands farther than the brain's "GotoTargetProximity" (200 without a
// float property), with a goal that follows the player's object.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"

class CAIGoalEvaluator_GotoPlayer : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_GotoPlayer(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}

    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // Null without a live nearest player.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_GotoPlayer)
