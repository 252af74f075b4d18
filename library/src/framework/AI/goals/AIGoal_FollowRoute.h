#pragma once
// Visits the objects of a list in order and completes after the last, or starts again at the first while looping.

#include "framework/AI/goals/AIGoal_ChooseWaypoint.h"

class CAIGoal_FollowRoute : public CAIGoal_ChooseWaypoint
{
public:
    DECLARE_OBJECT_CLASS()

    // Made by class name: an empty list, which completes at once.
    explicit CAIGoal_FollowRoute(const CIndexedString& name) : CAIGoal_ChooseWaypoint(name) {}
    explicit CAIGoal_FollowRoute(const std::vector<CWorldObjectBase*>& objects) : CAIGoal_ChooseWaypoint(objects) {}

    unsigned int ChooseNextTarget() override;

    bool Loop = false;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoal_FollowRoute)
