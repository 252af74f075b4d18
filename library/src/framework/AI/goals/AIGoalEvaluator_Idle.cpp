/*
 * Passes two settings from XML to a new idle goal. Evaluate is not overridden here, so the score
 * is the base's own.
 */
#include "framework/AI/goals/AIGoalEvaluator_Idle.h"

#include "framework/AI/goals/AIGoal_Idle.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

void CAIGoalEvaluator_Idle::ReadFromXML(const CXmlElement& element)
{
    CAIGoalEvaluatorBase::ReadFromXML(element);
    // Both reads use the current value as the default, so a missing attribute changes nothing.
    FaceTarget = element.getBoolAttribute("face_target", FaceTarget);
    ZeroVelocity = element.getBoolAttribute("zero_velocity", ZeroVelocity);
}

void CAIGoalEvaluator_Idle::WriteToXML(CXmlElement& element, bool full) const
{
    CAIGoalEvaluatorBase::WriteToXML(element, full);
    element.setAttribute(CString("face_target"), FaceTarget);
    element.setAttribute(CString("zero_velocity"), ZeroVelocity);
}

CAIGoalBase* CAIGoalEvaluator_Idle::CreateGoal(const CObjectComponent_AIBrain& /*brain*/)
{
    // Nothing is needed from the brain, so there is no case that returns null.
    return new CAIGoal_Idle(FaceTarget, ZeroVelocity);
}
