#pragma once
// Steps aside from the nearest perceived player when it comes at the owner faster than 50 units a second and closer
// than the keep-away distance, to the point that distance from the player on the owner's side. The distance is
// taken as it is: the default -1 reacts only within 1 unit and steps to 1 unit beyond the player.

#include "framework/AI/goals/AIDistanceEvaluatorBase.h"

class CAIGoalEvaluator_GetOutOfTheWay : public CAIDistanceEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_GetOutOfTheWay(const CIndexedString& name) : CAIDistanceEvaluatorBase(name) {}

    // Asks nothing about sight, so a remembered player can win without a goal being made. 0 for a player object
    // without physics.
    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // Null unless the nearest player is in sight.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;
    // Retargets a running go-to goal while the player is in sight; other goals are left alone.
    void ModifyGoal(const CObjectComponent_AIBrain& brain, CAIGoalBase* goal) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_GetOutOfTheWay)
