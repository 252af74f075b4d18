#pragma once
// Opens fire on the nearest perceived enemy once it is in sight and strictly within the proximity, through a
// start-fire action inside a perform-action goal.

#include "framework/AI/goals/AIWeaponEvaluatorBase.h"

class CWorldObjectBase;

class CAIGoalEvaluator_ShootEnemy : public CAIWeaponEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_ShootEnemy(const CIndexedString& name) : CAIWeaponEvaluatorBase(name, true) {}

    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // Fires at the nearest enemy, seen now or only remembered; null without one.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;

    // The nearest enemy is in sight and strictly closer than the proximity.
    static bool IsEngaged(const CObjectComponent_AIBrain& brain, float proximity);
    // The live object of the nearest enemy record, or null.
    static CWorldObjectBase* NearestEnemy(const CObjectComponent_AIBrain& brain);
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_ShootEnemy)
