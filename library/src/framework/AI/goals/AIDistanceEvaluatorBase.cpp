/*
 * Adds one distance setting to the base evaluator's, reading and writing it on the same element
 * after the base's own part.
 */
#include "framework/AI/goals/AIDistanceEvaluatorBase.h"

#include "framework/io/XmlElement.h"

void CAIDistanceEvaluatorBase::ReadFromXML(const CXmlElement& element)
{
    CAIGoalEvaluatorBase::ReadFromXML(element);
    Distance = element.getFloatAttribute("distance", Distance);
}

void CAIDistanceEvaluatorBase::WriteToXML(CXmlElement& element, bool full) const
{
    CAIGoalEvaluatorBase::WriteToXML(element, full);
    element.setAttribute(CString("distance"), Distance);
}
