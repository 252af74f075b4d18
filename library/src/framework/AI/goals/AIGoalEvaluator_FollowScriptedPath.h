#pragma once
// Runs its owner along the path object the brain's "ScriptedMoveTarget" refers to (the patrol route component puts
// it there), looping over the path's nodes in order.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"

class CAIGoalEvaluator_FollowScriptedPath : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_FollowScriptedPath(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}

    // Fires while the scripted target is a path object.
    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // A looping route over the path's live nodes in path order; null for another target or a path without live nodes.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_FollowScriptedPath)
