/*
 * Lets the owner's script take part in goal selection and stores the settings for it. Evaluation
 * asks the script function named by the condition, and goal creation runs the one named by the
 * callback; both reach the script through the brain's owner and pass no arguments. Reading and
 * writing use Scripting children of the goal's element, with the property conditions nested inside
 * them.
 */
#include "framework/AI/goals/AIGoalEvaluatorBase.h"

#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_Script.h"
#include "framework/core/Property.h"
#include "framework/core/Script.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

namespace
{
// Null at the first missing link: owner, script component or script. Callers must handle that.
CScript* OwnerScript(const CObjectComponent_AIBrain& brain)
{
    CWorldObjectBase* owner = brain.GetOwner();
    CObjectComponent_Script* component = owner ? owner->GetScriptComponent() : nullptr;
    return component ? component->GetScript() : nullptr;
}

const CManagedPropertyArray& NoArguments()
{
    static const CManagedPropertyArray none;
    return none;
}
} // namespace

float CAIGoalEvaluatorBase::Evaluate(const CObjectComponent_AIBrain& brain) const
{
    // The condition can only veto. With no condition named, or no script to ask, the evaluator
    // fires.
    if (Condition.empty())
        return 1.0f;
    CScript* script = OwnerScript(brain);
    if (!script)
        return 1.0f;
    return script->CallBoolFunction(Condition.c_str(), NoArguments()) ? 1.0f : 0.0f;
}

void CAIGoalEvaluatorBase::OnGoalCreated(const CObjectComponent_AIBrain& brain, CAIGoalBase* /*goal*/)
{
    if (Callback.empty())
        return;
    // A copy: the script may change or delete this evaluator's settings while it runs.
    const CString callback = Callback;
    if (CScript* script = OwnerScript(brain))
        script->CallVoidFunction(callback.c_str(), NoArguments());
}

void CAIGoalEvaluatorBase::ReadFromXML(const CXmlElement& element)
{
    // Just the two lists start afresh; Callback and Condition keep their current values when the
    // attribute is missing. With several Scripting children, later attributes override earlier
    // ones while their Condition entries add up.
    ConditionPropertyNames.clear();
    ConditionComparisons.clear();
    static const CString isTrue("istrue");
    static const CString isFalse("isfalse");
    for (const CXmlElement* scripting = element.getFirstChild(); scripting; scripting = scripting->getNextElement())
    {
        if (!scripting->hasTagName("Scripting"))
            continue;
        Callback = scripting->getStringAttribute("callback", Callback);
        Condition = scripting->getStringAttribute("condition", Condition);
        for (const CXmlElement* condition = scripting->getFirstChild(); condition;
             condition = condition->getNextElement())
        {
            if (!condition->hasTagName("Condition"))
                continue;
            // Each Condition element adds one entry to both lists, so index i means the same
            // condition in both. A missing Property still takes its place, with an empty name.
            ConditionPropertyNames.push_back(condition->getStringAttribute("Property", CString::EmptyString));
            // Anything but "isfalse" reads as "istrue", also an unknown word.
            const CString& comparison = condition->getStringAttribute("comparison", isTrue);
            ConditionComparisons.push_back(comparison.compare(isFalse, true) == 0 ? Comparison_IsFalse
                                                                                   : Comparison_IsTrue);
        }
    }
}

void CAIGoalEvaluatorBase::WriteToXML(CXmlElement& element, bool /*full*/) const
{
    // With nothing set, no Scripting child is added at all.
    if (Callback.empty() && Condition.empty() && ConditionPropertyNames.empty())
        return;
    auto* scripting = new CXmlElement(CString("Scripting"));
    scripting->setAttribute(CString("callback"), Callback);
    scripting->setAttribute(CString("condition"), Condition);
    element.addChildElement(scripting);
    for (size_t i = 0; i < ConditionPropertyNames.size(); ++i)
    {
        auto* condition = new CXmlElement(CString("Condition"));
        condition->setAttribute(CString("Property"), ConditionPropertyNames[i]);
        // The lists are public and may differ in length; a name without a comparison is written as
        // "istrue".
        const bool isFalse = i < ConditionComparisons.size() && ConditionComparisons[i] == Comparison_IsFalse;
        condition->setAttribute(CString("comparison"), isFalse ? "isfalse" : "istrue");
        scripting->addChildElement(condition);
    }
}
