#pragma once
// Fires at the object the brain's "ScriptedMoveTarget" names (a group's first member for a group), aiming along the
// owner's current rotation. The proximity is kept in the data only.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"
#include "framework/core/BaseString.h"

class CWorldObjectBase;

class CAIGoalEvaluator_ShootScriptedTarget : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_ShootScriptedTarget(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}

    // The base's part, then "face_target", "stop_moving", "weapon_name" and "proximity", always.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // A missing attribute keeps the current value.
    void ReadFromXML(const CXmlElement& element) override;
    // A world object, or a group whose first entry is a live object.
    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // Null without a referenced object; a reference that gives no target fires with none.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;

    bool FaceTarget = false;
    bool StopMoving = false;
    CString WeaponName;
    // Read and written back, never used.
    float Proximity = 400.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_ShootScriptedTarget)
