#pragma once
// Makes its owner perform an action at a fixed interval, once or again and again: each time the interval has run out
// it fires and hands the brain a perform-action goal running a fresh copy of its action prototype. The prototype
// itself never runs.

#include "framework/AI/WorldObjectAction.h"
#include "framework/AI/goals/AIGoalEvaluatorBase.h"
#include "framework/core/SharedObject.h"

class CAIGoalEvaluator_PerformAction : public CAIGoalEvaluatorBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluator_PerformAction(const CIndexedString& name) : CAIGoalEvaluatorBase(name) {}

    CAIGoalEvaluator_PerformAction(const CAIGoalEvaluator_PerformAction&) = delete;
    CAIGoalEvaluator_PerformAction& operator=(const CAIGoalEvaluator_PerformAction&) = delete;

    // The base's part, then "interval" and "loop", always, and the prototype as an "Action" child when there is one.
    void WriteToXML(CXmlElement& element, bool full) const override;
    // The base's part, "interval" and "loop" (what is left out stays), then every "Action" child of an action class
    // that can be made: the last one becomes the prototype. Others are reported and skipped.
    void ReadFromXML(const CXmlElement& element) override;

    // Fires once the timer is strictly past a positive interval, and only with a prototype.
    float Evaluate(const CObjectComponent_AIBrain& brain) const override;
    // A copy of the prototype for the brain's owner inside a perform-action goal; takes one interval off the timer,
    // and without loop retires the evaluator (interval -1). Null when no copy can be made.
    CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) override;
    void Update(float dt) override { Timer += dt; }

    const CWorldObjectAction* GetPrototype() const { return Prototype.Get(); }
    float GetTimer() const { return Timer; }

    // Seconds.
    float Interval = 1.0f;
    bool Loop = true;

private:
    CSmartPointer<CWorldObjectAction> Prototype;
    float Timer = 0.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluator_PerformAction)
