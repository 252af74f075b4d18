#pragma once
// Wakes a sleeping character once a player is strictly nearer than its proximity threshold: the nearest player it
// perceives, or (without RequiresPerception) player 0's object whether perceived or not.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"

class CAIGoalEvaluator_WakeUp : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_WakeUp(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}

    // The base's part, then one "Settings" child with "ProximityThreshold" and "RequiresPerception", always.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Every "Settings" child in turn; what they leave out keeps its current value.
    void ReadFromXML(const CXmlElement& element) override;

    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // The wake-up action inside a perform-action goal; null without an owner.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;

    // World units.
    float ProximityThreshold = 1000.0f;
    bool RequiresPerception = true;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_WakeUp)
