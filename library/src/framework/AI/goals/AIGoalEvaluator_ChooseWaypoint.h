#pragma once
// Makes its owner wander between the members of the group object the brain's "ScriptedMoveTarget" refers to.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"

class CAIGoalEvaluator_ChooseWaypoint : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_ChooseWaypoint(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}

    // Fires while the scripted target is a group object.
    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // A waypoint goal over the group's live members; null for another target or a group without live members.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_ChooseWaypoint)
