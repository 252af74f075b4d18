#pragma once
// Registered and creatable by name already; what the class does comes with its subsystem.

#include "framework/AI/goals/AIGoalBase.h"

class CAIGoal_FollowPath : public CAIGoalBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoal_FollowPath(const CIndexedString& name) : CAIGoalBase(name) {}
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoal_FollowPath)
