/*
 * Moves the weapon goal settings between their fields and a goal's XML element, with the base
 * class handling its own part first in both directions.
 */
#include "framework/AI/goals/AIWeaponEvaluatorBase.h"

#include "framework/io/XmlElement.h"

void CAIWeaponEvaluatorBase::ReadFromXML(const CXmlElement& element)
{
    CAIGoalEvaluatorBase::ReadFromXML(element);
    FaceTarget = element.getBoolAttribute("face_target", FaceTarget);
    StopMoving = element.getBoolAttribute("stop_moving", StopMoving);
    WeaponName = element.getStringAttribute("weapon_name", WeaponName);
    // The flag is set in the constructor, so reading and writing agree on whether this attribute
    // is used.
    if (HasProximity)
        Proximity = element.getFloatAttribute("proximity", Proximity);
}

void CAIWeaponEvaluatorBase::WriteToXML(CXmlElement& element, bool full) const
{
    CAIGoalEvaluatorBase::WriteToXML(element, full);
    // These attributes are written whatever full says; it only reaches the base class.
    element.setAttribute(CString("face_target"), FaceTarget);
    element.setAttribute(CString("stop_moving"), StopMoving);
    element.setAttribute(CString("weapon_name"), WeaponName);
    if (HasProximity)
        element.setAttribute(CString("proximity"), Proximity);
}
