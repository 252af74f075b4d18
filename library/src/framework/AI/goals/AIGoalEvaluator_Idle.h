#pragma once
// Fires whenever its script condition allows (always, without one): placed last in a brain's list it is what is left
// when nothing else fires. Its goal stands idle.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"

class CAIGoalEvaluator_Idle : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_Idle(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}

    // The base's part, then "face_target" and "zero_velocity" on the "Goal" element, always.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // What the element leaves out keeps its current value.
    void ReadFromXML(const CXmlElement& element) override;
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;

    bool FaceTarget = false;
    bool ZeroVelocity = true;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_Idle)
