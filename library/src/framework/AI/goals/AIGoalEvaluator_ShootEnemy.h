#pragma once
// Opens fire on the nearest perceived enemy once it is in sight and strictly within the proximity, through a
// start-fire action inside a perform-action goal.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"
#include "framework/core/BaseString.h"

class CWorldObjectBase;

class CAIGoalEvaluator_ShootEnemy : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_ShootEnemy(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}

    // The base's part, then "face_target", "stop_moving", "weapon_name" and "proximity", always.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // A missing attribute keeps the current value.
    void ReadFromXML(const CXmlElement& element) override;
    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // Fires at the nearest enemy, seen now or only remembered; null without one.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;

    // The nearest enemy is in sight and strictly closer than the proximity.
    static bool IsEngaged(const CObjectComponent_AIBrain& brain, float proximity);
    // The live object of the nearest enemy record, or null.
    static CWorldObjectBase* NearestEnemy(const CObjectComponent_AIBrain& brain);

    // Keep turning toward the target while firing.
    bool FaceTarget = false;
    // Zero the owner's velocity as the goal's action starts.
    bool StopMoving = false;
    float Proximity = 400.0f;
    // Empty for the owner's default projectile weapon.
    CString WeaponName;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_ShootEnemy)
