/*
 * Scores 1 when a sleeping owner has a player close enough, then wakes it through an action
 * wrapped in a goal. Evaluate checks the base's gate, the sleeping flag and the owner before it
 * picks a player, either from the owner's perception or straight from the player manager. The two
 * settings behind that choice and the range are loaded from and saved to XML.
 */
#include "framework/AI/goals/AIGoalEvaluator_WakeUp.h"

#include "framework/AI/WorldObjectAction_WakeUp.h"
#include "framework/AI/goals/AIGoalEvaluator_Sleep.h"
#include "framework/AI/goals/AIGoal_PerformAction.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_Perception.h"
#include "framework/core/Property.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

void CAIGoalEvaluator_WakeUp::ReadFromXML(const CXmlElement& element)
{
    CAIGoalEvaluatorBase::ReadFromXML(element);
    for (const CXmlElement* settings = element.getFirstChild(); settings; settings = settings->getNextElement())
    {
        if (!settings->hasTagName("Settings"))
            continue;
        // The current value is the default, so with several "Settings" children a later one
        // overrides only the attributes it carries.
        ProximityThreshold = settings->getFloatAttribute("ProximityThreshold", ProximityThreshold);
        RequiresPerception = settings->getBoolAttribute("RequiresPerception", RequiresPerception);
    }
}

void CAIGoalEvaluator_WakeUp::WriteToXML(CXmlElement& element, bool full) const
{
    CAIGoalEvaluatorBase::WriteToXML(element, full);
    auto* settings = new CXmlElement(CString("Settings"));
    settings->setAttribute(CString("ProximityThreshold"), ProximityThreshold);
    settings->setAttribute(CString("RequiresPerception"), RequiresPerception);
    element.addChildElement(settings);
}

float CAIGoalEvaluator_WakeUp::Evaluate(const CObjectComponent_AIBrain& brain) const
{
    if (CAIGoalEvaluatorBase::Evaluate(brain) != 1.0f)
        return 0.0f;
    const CProperty_Bool* sleeping = FindSleepingProperty(brain);
    const CWorldObjectBase* owner = brain.GetOwner();
    // A missing flag counts as awake, so there is nothing to wake.
    if (!sleeping || !sleeping->GetValue() || !owner)
        return 0.0f;
    const CWorldObjectBase* player = nullptr;
    if (RequiresPerception)
    {
        const auto* perception = dynamic_cast<const CObjectComponent_Perception*>(
            owner->GetObjectComponent(Class_CObjectComponent_Perception));
        // The list must be tested first, since front() on an empty vector is undefined. The
        // entry's object may still come back null, which the check below catches.
        if (perception && !perception->Players.empty())
            player = perception->Players.front().Object.Get();
    }
    else
        player = FindFirstPlayerObject();
    if (!player)
        return 0.0f;
    // Strictly nearer, in squares: with a threshold of 1000, an offset of (600, 800, 0) gives
    // 1000000 < 1000000, which is false, so the owner sleeps on.
    return SquaredDistanceBetween(*owner, *player) < ProximityThreshold * ProximityThreshold ? 1.0f : 0.0f;
}

CAIGoalBase* CAIGoalEvaluator_WakeUp::CreateGoal(const CObjectComponent_AIBrain& brain)
{
    CWorldObjectBase* owner = brain.GetOwner();
    return owner ? new CAIGoal_PerformAction(*new CWorldObjectAction_WakeUp(*owner)) : nullptr;
}
