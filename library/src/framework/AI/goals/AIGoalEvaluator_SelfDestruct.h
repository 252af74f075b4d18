#pragma once
// Starts a self-destruct countdown once the nearest enemy is in sight within the proximity. Having made its goal it
// stays triggered for good, so it keeps winning (and so keeps its goal running) with or without an enemy. Of the
// weapon settings it uses the stop and the proximity; the facing and the weapon name are read and written back.

#include "framework/AI/goals/AIWeaponEvaluatorBase.h"

class CAIGoalEvaluator_SelfDestruct : public CAIWeaponEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_SelfDestruct(const CIndexedString& name) : CAIWeaponEvaluatorBase(name, true) {}

    // The weapon settings, then "timer", always; the triggered state is not written.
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

    // The countdown in seconds.
    float Timer = 5.0f;

private:
    bool Triggered = false;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_SelfDestruct)
