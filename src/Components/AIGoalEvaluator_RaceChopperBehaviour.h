#pragma once
// The race chopper's brain always wants its one behaviour.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"

class CAIGoalEvaluator_RaceChopperBehaviour : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_RaceChopperBehaviour(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}

    // 1.0, whatever the script condition says.
    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // A new chopper behaviour the caller owns.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_RaceChopperBehaviour)
