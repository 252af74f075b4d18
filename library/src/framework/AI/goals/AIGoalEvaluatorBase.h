#pragma once
// Decides whether its brain should run its kind of goal, and makes that goal. The base holds what every evaluator
// shares: the enabled switch, a script condition that can veto it and a script callback for each goal it made.

#include "framework/core/BaseString.h"
#include "framework/core/ObjectBase.h"

#include <cstdint>
#include <vector>

class CAIGoalBase;
class CObjectComponent_AIBrain;

class CAIGoalEvaluatorBase : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGoalEvaluatorBase(const CIndexedString& name) : CObjectBase(name) {}

    // The element is the brain's "Goal" entry; only its "Scripting" children are the base's.
    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;

    // 1.0 fires, 0.0 does not. The base asks the owner's script condition, when there is one.
    virtual float Evaluate(const CObjectComponent_AIBrain& brain) const;
    // A new goal the caller owns, or null to keep the current one. Every evaluator says what it makes.
    virtual CAIGoalBase* CreateGoal(const CObjectComponent_AIBrain& brain) = 0;
    // Called instead of CreateGoal while this evaluator's goal is running.
    virtual void ModifyGoal(const CObjectComponent_AIBrain& /*brain*/, CAIGoalBase* /*goal*/) {}
    virtual void Update(float /*dt*/) {}
    // Called once, when the evaluator is placed in a brain.
    virtual void OnActivate(CObjectComponent_AIBrain& /*brain*/) {}
    // The base calls the owner's script callback, when there is one.
    virtual void OnGoalCreated(const CObjectComponent_AIBrain& brain, CAIGoalBase* goal);

    bool IsEnabled() const { return Enabled; }
    void SetEnabled(bool enabled) { Enabled = enabled; }

    enum EComparison : int32_t
    {
        Comparison_IsTrue = 0,
        Comparison_IsFalse = 1,
    };

    // Property conditions are kept and written back; nothing evaluates them.
    std::vector<CString> ConditionPropertyNames;
    CString Callback;
    CString Condition;
    std::vector<int32_t> ConditionComparisons;

private:
    bool Enabled = true;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGoalEvaluatorBase)
