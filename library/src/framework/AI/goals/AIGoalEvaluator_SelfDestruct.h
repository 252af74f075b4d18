#pragma once
// Starts a self-destruct countdown once the nearest enemy is in sight within the proximity. Having made its goal it
// stays triggered for good, so it keeps winning (and so keeps its goal running) with or without an enemy.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"
#include "framework/core/BaseString.h"

class CAIGoalEvaluator_SelfDestruct : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_SelfDestruct(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}

    // The base's part, then "face_target", "stop_moving", "weapon_name", "proximity" and "timer", always; the
    // triggered state is not written.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // A missing attribute keeps the current value.
    void ReadFromXML(const CXmlElement& element) override;
    // Always once triggered; else the shoot-enemy engagement test with this proximity.
    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // A self-destruct action counting down the timer; null without a live nearest enemy, seen now or not.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;
    // Triggers the evaluator; the script callback is not called.
    void OnGoalCreated(const CObjectComponent_AIBrain& brain, CAIGoalBase* goal) override;

    bool IsTriggered() const { return Triggered; }

    // Read and written back, never used.
    bool FaceTarget = false;
    // Zero the owner's velocity as the countdown starts.
    bool StopMoving = false;
    float Proximity = 400.0f;
    // Read and written back, never used.
    CString WeaponName;
    // The countdown in seconds.
    float Timer = 5.0f;

private:
    bool Triggered = false;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_SelfDestruct)
