#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"

class CAIGoalEvaluator_MeleeCombat : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_MeleeCombat(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_MeleeCombat)
