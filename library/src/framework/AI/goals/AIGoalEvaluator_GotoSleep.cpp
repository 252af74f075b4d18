/*
 * Scores 1 when an awake character is far enough from the first player's object, then wraps a
 * go-to-sleep action in a goal. The player is found directly and not through perception, so the
 * character need not have noticed anyone. The threshold is kept in a child element of the
 * evaluator's XML.
 */
#include "framework/AI/goals/AIGoalEvaluator_GotoSleep.h"

#include "framework/AI/WorldObjectAction_GotoSleep.h"
#include "framework/AI/goals/AIGoalEvaluator_Sleep.h"
#include "framework/AI/goals/AIGoal_PerformAction.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/core/Property.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

void CAIGoalEvaluator_GotoSleep::ReadFromXML(const CXmlElement& element)
{
    CAIGoalEvaluatorBase::ReadFromXML(element);
    // The loop does not stop at the first match: two matching children with 500 and 800 leave 800.
    for (const CXmlElement* settings = element.getFirstChild(); settings; settings = settings->getNextElement())
        if (settings->hasTagName("Settings"))
            ProximityThreshold = settings->getFloatAttribute("ProximityThreshold", ProximityThreshold);
}

void CAIGoalEvaluator_GotoSleep::WriteToXML(CXmlElement& element, bool full) const
{
    CAIGoalEvaluatorBase::WriteToXML(element, full);
    auto* settings = new CXmlElement(CString("Settings"));
    settings->setAttribute(CString("ProximityThreshold"), ProximityThreshold);
    // The parent receives the raw pointer, and nothing here deletes it.
    element.addChildElement(settings);
}

float CAIGoalEvaluator_GotoSleep::Evaluate(const CObjectComponent_AIBrain& brain) const
{
    if (CAIGoalEvaluatorBase::Evaluate(brain) != 1.0f)
        return 0.0f;
    const CProperty_Bool* sleeping = FindSleepingProperty(brain);
    // A character already asleep scores 0, so it is not sent to sleep again.
    if (!sleeping || sleeping->GetValue())
        return 0.0f;
    const CWorldObjectBase* owner = brain.GetOwner();
    const CWorldObjectBase* player = FindFirstPlayerObject();
    if (!owner || !player)
        return 0.0f;
    // With the default threshold of 1000, a player 1200 away gives 1440000 > 1000000 and fires.
    return SquaredDistanceBetween(*owner, *player) > ProximityThreshold * ProximityThreshold ? 1.0f : 0.0f;
}

CAIGoalBase* CAIGoalEvaluator_GotoSleep::CreateGoal(const CObjectComponent_AIBrain& brain)
{
    CWorldObjectBase* owner = brain.GetOwner();
    // Sleep state and distance are not tested again here; that is left to Evaluate.
    return owner ? new CAIGoal_PerformAction(*new CWorldObjectAction_GotoSleep(*owner)) : nullptr;
}
