/*
 * Scores and creates moves toward a target that a script sets on the brain, either an object or a
 * point. Evaluate tests the object first and the point second, both against the same squared
 * proximity. CreateGoal looks the targets up again instead of relying on what Evaluate found. One
 * setting, kept in XML, is passed on to the point goal.
 */
#include "framework/AI/goals/AIGoalEvaluator_GotoScriptedTarget.h"

#include "framework/AI/goals/AIGoal_GotoTargetObject.h"
#include "framework/AI/goals/AIPursuitUtils.h"
#include "framework/AI/goals/AIScriptedTargetUtils.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/io/XmlElement.h"
#include "framework/worldobjects/WorldObject_Path.h"

// The class record is built by the central registration unit.

void CAIGoalEvaluator_GotoScriptedTarget::ReadFromXML(const CXmlElement& element)
{
    CAIGoalEvaluatorBase::ReadFromXML(element);
    // The current value doubles as the default, so a missing attribute changes nothing.
    CancelTargetOnArrival = element.getBoolAttribute("CancelTargetOnArrival", CancelTargetOnArrival);
}

void CAIGoalEvaluator_GotoScriptedTarget::WriteToXML(CXmlElement& element, bool full) const
{
    CAIGoalEvaluatorBase::WriteToXML(element, full);
    element.setAttribute(CString("CancelTargetOnArrival"), CancelTargetOnArrival);
}

float CAIGoalEvaluator_GotoScriptedTarget::Evaluate(const CObjectComponent_AIBrain& brain) const
{
    if (CAIGoalEvaluatorBase::Evaluate(brain) != 1.0f || !brain.GetOwner())
        return 0.0f;
    const C3DVector& position = CAIPursuitUtils::Position(brain);
    const float proximity = CAIPursuitUtils::Proximity(brain);
    const float reach = proximity * proximity;
    const CWorldObjectBase* target = CAIScriptedTargetUtils::Target(brain);
    // A path object or a target already within reach does not end the search; control falls
    // through to the point.
    if (target && !dynamic_cast<const CWorldObject_Path*>(target) &&
        CAIPursuitUtils::SquaredDistance(position, target->GetPosition()) > reach)
        return 1.0f;
    // Null means there is no valid point, which scores 0. With a proximity of 200, a point 300
    // away gives 90000 > 40000 and fires.
    const C3DVector* point = CAIScriptedTargetUtils::ValidPoint(brain);
    return point && CAIPursuitUtils::SquaredDistance(position, *point) > reach ? 1.0f : 0.0f;
}

CAIGoalBase* CAIGoalEvaluator_GotoScriptedTarget::CreateGoal(const CObjectComponent_AIBrain& brain)
{
    // Static, so the name is built on the first call and reused afterwards.
    static const CIndexedString targetName("ScriptedMoveTarget", CIndexedString::NoNumber);
    if (CAIScriptedTargetUtils::Target(brain))
        return CAIGoal_GotoTargetObject::FollowingProperty(targetName);
    const C3DVector* point = CAIScriptedTargetUtils::ValidPoint(brain);
    if (!point)
        return nullptr;
    auto* goal = new CAIGoal_GotoPosition(Class_CObjectBase.GetUniqueObjectName(), *point);
    // The goal returned above for a target object does not receive this flag.
    goal->CancelTargetOnArrival = CancelTargetOnArrival;
    return goal;
}
