#pragma once
// Sends its owner to the brain's scripted target: the object "ScriptedMoveTarget" refers to (not a path object, which
// the path evaluator serves) while it stands beyond "GotoTargetProximity" (200 without a float property), else the
// point "ScriptedMoveTargetPos" while "ScriptedMoveTargetPosValid" holds and it lies beyond.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"

class CAIGoalEvaluator_GotoScriptedTarget : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_GotoScriptedTarget(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;

    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // Any target object comes first, without a kind test: a goal following "ScriptedMoveTarget" wherever it points.
    // Else a go-to-position goal at the valid point; else null.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;

    // Handed to the point goal, which then clears "ScriptedMoveTargetPosValid" on arrival.
    bool CancelTargetOnArrival = false;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_GotoScriptedTarget)
