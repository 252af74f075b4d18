#pragma once
// What the evaluators that fire a weapon, or blow their owner up, read from their "Goal" entry alike: whether the
// owner keeps facing its target and stops as the action starts, which weapon it fires and, for those that have one,
// the proximity.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"
#include "framework/core/BaseString.h"

class CAIWeaponEvaluatorBase : public CAIGoalEvaluatorBase
{
public:
    // The base's part, then "face_target", "stop_moving", "weapon_name" and, with a proximity, "proximity", always.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // A missing attribute keeps the current value.
    void ReadFromXML(const CXmlElement& element) override;

    // Keep turning toward the target while firing.
    bool FaceTarget = false;
    // Zero the owner's velocity as the goal's action starts.
    bool StopMoving = false;
    // Empty for the owner's default projectile weapon.
    CString WeaponName;
    // Neither read nor written by an evaluator without a proximity.
    float Proximity = 400.0f;

protected:
    CAIWeaponEvaluatorBase(const CIndexedString& name, bool hasProximity)
        : CAIGoalEvaluatorBase(name), HasProximity(hasProximity)
    {
    }

private:
    bool HasProximity;
};
