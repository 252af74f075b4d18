/*
 * Counts time and, whenever an interval has passed, hands out a goal that runs a copy of a
 * configured action. Evaluate reads the timer without changing it, so the evaluator keeps firing
 * until CreateGoal takes the interval off. The prototype is built from XML by class name and
 * serves as the pattern for each copy.
 */
#include "framework/AI/goals/AIGoalEvaluator_PerformAction.h"

#include "framework/AI/goals/AIGoal_PerformAction.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/core/ClassManager.h"
#include "framework/core/LogOutput.h"
#include "framework/io/XmlElement.h"

#include <memory>

IMPLEMENT_OBJECT_CLASS_RECORD(CAIGoalEvaluator_PerformAction, &Class_CAIGoalEvaluatorBase,
                              return new CAIGoalEvaluator_PerformAction(Class_CObjectBase.GetUniqueObjectName());)

void CAIGoalEvaluator_PerformAction::ReadFromXML(const CXmlElement& element)
{
    CAIGoalEvaluatorBase::ReadFromXML(element);
    Interval = static_cast<float>(element.getDoubleAttribute("interval", Interval));
    Loop = element.getBoolAttribute("loop", Loop);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (!child->hasTagName("Action"))
            continue;
        const CString& className = child->getStringAttribute("class", CString::EmptyString);
        // An unregistered name is reported by the registry.
        const CClass* record = CClass::GetClassManager()->GetClassFromName(className);
        if (!record)
            continue;
        // The class is checked before an object is made, so a registered class of another kind is
        // never instantiated here.
        if (!record->IsA(Class_CWorldObjectAction))
        {
            CLogOutput::Printf("WARNING: CAIGoalEvaluator_PerformAction: '%s' is not an action class; the Action "
                               "element is skipped\n",
                               className.c_str());
            continue;
        }
        CWorldObjectAction* made = CreateObjectOfClass<CWorldObjectAction>(*record);
        if (!made)
        {
            CLogOutput::Printf("WARNING: CAIGoalEvaluator_PerformAction: action class '%s' makes no object; the "
                               "Action element is skipped\n",
                               className.c_str());
            continue;
        }
        // The smart pointer takes the object before its XML is read, and a later valid element
        // replaces an earlier one.
        Prototype = made;
        made->ReadFromXML(*child);
    }
}

void CAIGoalEvaluator_PerformAction::WriteToXML(CXmlElement& element, bool full) const
{
    CAIGoalEvaluatorBase::WriteToXML(element, full);
    element.setAttribute(CString("interval"), Interval);
    element.setAttribute(CString("loop"), Loop);
    if (const CWorldObjectAction* prototype = Prototype.Get())
        element.addChildElement(prototype->CreateObjectXMLElement(CString("Action"), full));
}

float CAIGoalEvaluator_PerformAction::Evaluate(const CObjectComponent_AIBrain& brain) const
{
    if (CAIGoalEvaluatorBase::Evaluate(brain) != 1.0f)
        return 0.0f;
    // The first test is what keeps a retired evaluator quiet, since a timer above 0 is also past
    // an interval of -1. With an interval of 2, a timer of 5 fires twice, dropping to 3 and then
    // to 1.
    return Interval > 0.0f && Timer > Interval && Prototype.Get() ? 1.0f : 0.0f;
}

CAIGoalBase* CAIGoalEvaluator_PerformAction::CreateGoal(const CObjectComponent_AIBrain& brain)
{
    const CWorldObjectAction* prototype = Prototype.Get();
    if (!prototype)
        return nullptr;
    // The unique pointer owns the duplicate until its type is known, so one that is not an action
    // is deleted on the early return.
    std::unique_ptr<CObjectBase> made(prototype->Duplicate());
    auto* copy = dynamic_cast<CWorldObjectAction*>(made.get());
    if (!copy)
        return nullptr;
    made.release();
    // The copy is bound to this brain's owner, whatever object the prototype had.
    copy->SetObject(brain.GetOwner());
    auto* goal = new CAIGoal_PerformAction(*copy);
    // What ran past the interval counts toward the next one.
    Timer -= Interval;
    // Retiring overwrites the setting itself, so XML written afterwards holds -1, and an evaluator
    // read from it stays retired.
    if (!Loop)
        Interval = -1.0f;
    return goal;
}
