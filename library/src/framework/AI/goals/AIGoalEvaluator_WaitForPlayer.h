#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"

class CAIGoalEvaluator_WaitForPlayer : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_WaitForPlayer(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_WaitForPlayer)
