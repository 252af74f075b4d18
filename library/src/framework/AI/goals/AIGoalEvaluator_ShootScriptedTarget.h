#pragma once
// Fires at the object the brain's "ScriptedMoveTarget" names (a group's first member for a group), aiming along the
// owner's current rotation. The proximity is read and written back, never used.

#include "framework/AI/goals/AIWeaponEvaluatorBase.h"

class CWorldObjectBase;

class CAIGoalEvaluator_ShootScriptedTarget : public CAIWeaponEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_ShootScriptedTarget(const CIndexedString& name) : CAIWeaponEvaluatorBase(name, true) {}

    // A world object, or a group whose first entry is a live object.
    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // Null without a referenced object; a reference that gives no target fires with none.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_ShootScriptedTarget)
