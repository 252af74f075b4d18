#pragma once
// Puts an awake character to sleep once player 0's object is strictly farther away than its proximity threshold. Only
// a brain that holds a boolean "IsSleeping" (false) takes part in the sleep cycle.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"

class CAIGoalEvaluator_GotoSleep : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_GotoSleep(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}

    // The base's part, then one "Settings" child with "ProximityThreshold", always.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // Every "Settings" child in turn; what they leave out keeps its current value.
    void ReadFromXML(const CXmlElement& element) override;

    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // The go-to-sleep action inside a perform-action goal; null without an owner.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;

    // World units.
    float ProximityThreshold = 1000.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_GotoSleep)
