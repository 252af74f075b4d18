#pragma once
// A goal that does nothing and never ends by itself.

#include "framework/AI/goals/AIGoalBase.h"

class CAIGoal_Null : public CAIGoalBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoal_Null(const CIndexedString& name) : CAIGoalBase(name) {}

    EAIGoalStatus Update(float /*dt*/) override { return EAIGoalStatus::Active; }
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoal_Null)
