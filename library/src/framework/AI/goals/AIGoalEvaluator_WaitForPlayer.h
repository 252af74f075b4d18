#pragma once
// Fires only while the first player's object is farther away than the brain's "WaitForTargetProximity" (500 without
// a float property), so its owner stands idle until the player comes near.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"

class CAIGoalEvaluator_WaitForPlayer : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_WaitForPlayer(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}

    // Never without player 0's object.
    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // An idle goal that stops the owner and faces nothing.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_WaitForPlayer)
