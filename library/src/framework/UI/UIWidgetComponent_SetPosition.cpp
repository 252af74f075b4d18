/*
 * Reads a position, its units and two alignments from XML and gives the position and alignments to
 * the owning widget when the event fires. All six values are written back, so a read and write
 * round trip keeps the units too.
 */
#include "framework/UI/UIWidgetComponent_SetPosition.h"

#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_SetPosition, &Class_CUIWidgetComponent_EventAction,
                                       return new CUIWidgetComponent_SetPosition();)

void CUIWidgetComponent_SetPosition::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_EventAction::ReadFromXML(element);
    // Unlike the alignments below, the units don't keep their earlier value: a second read without
    // the attribute sets them back to "px".
    UnitsX = CEnumClass_EUIUnits::GetEnumFromString(element.getStringAttribute("unitsx", CString("px")));
    UnitsY = CEnumClass_EUIUnits::GetEnumFromString(element.getStringAttribute("unitsy", CString("px")));
    const CString& alignX = element.getStringAttribute("AlignX", CString::EmptyString);
    // Empty text never reaches the enum lookup, so the default or an earlier alignment survives.
    if (!alignX.empty())
        AlignX = CEnumClass_EUIPositionMode::GetEnumFromString(alignX);
    const CString& alignY = element.getStringAttribute("AlignY", CString::EmptyString);
    if (!alignY.empty())
        AlignY = CEnumClass_EUIPositionMode::GetEnumFromString(alignY);
    // Takes x and y from this same element, not from a child.
    CXmlUtil::ReadXML2DVector(Position, element);
}

void CUIWidgetComponent_SetPosition::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_EventAction::WriteToXML(element, full);
    element.setAttribute(CString("x"), Position.X);
    element.setAttribute(CString("y"), Position.Y);
    element.setAttribute(CString("unitsx"), CEnumClass_EUIUnits::GetString(UnitsX));
    element.setAttribute(CString("unitsy"), CEnumClass_EUIUnits::GetString(UnitsY));
    element.setAttribute(CString("AlignX"), CEnumClass_EUIPositionMode::GetString(AlignX));
    element.setAttribute(CString("AlignY"), CEnumClass_EUIPositionMode::GetString(AlignY));
}

void CUIWidgetComponent_SetPosition::DoAction()
{
    CUIWidget* owner = GetOwner();
    if (!owner)
        return;
    // The units aren't passed along: an x of 50 arrives at the widget as 50 whatever "unitsx"
    // says.
    owner->SetAlign(AlignX, AlignY);
    owner->SetPosition(Position);
}
