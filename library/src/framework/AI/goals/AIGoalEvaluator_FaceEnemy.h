#pragma once
// Turns the owner toward the nearest perceived enemy under the shoot-enemy evaluator's engagement test and settings,
// without firing; while its goal runs it keeps that goal pointed at whichever enemy is now the nearest.

#include "framework/AI/goals/AIGoalEvaluator_ShootEnemy.h"

class CAIGoalEvaluator_FaceEnemy : public CAIGoalEvaluator_ShootEnemy
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_FaceEnemy(const CIndexedString& name) : CAIGoalEvaluator_ShootEnemy(name) {}

    // A face-object goal on the nearest enemy, stopping the owner when asked; null without one.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;
    // Re-points a running face-object goal (known by the idle record it reports) at the nearest enemy.
    void ModifyGoal(const CObjectComponent_AIBrain& brain, CAIGoalBase* goal) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_FaceEnemy)
