/*
 * Advances an angle by elapsed time and keeps it within one turn while it grows. WriteToXML saves
 * the current angle, not the one first read.
 */
#include "framework/UI/UIWidgetComponent_Rotate.h"

#include "framework/UI/WidgetAnimationWrap.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_Rotate, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_Rotate();)

void CUIWidgetComponent_Rotate::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent::ReadFromXML(element);
    Speed = element.getFloatAttribute("speed", Speed);
    Rotation = element.getFloatAttribute("rotation", Rotation);
}

void CUIWidgetComponent_Rotate::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent::WriteToXML(element, full);
    element.setAttribute(CString("rotation"), Rotation);
    element.setAttribute(CString("speed"), Speed);
}

void CUIWidgetComponent_Rotate::Update(float dt)
{
    // For example, from 6.2 at speed 1 a step of 0.1 gives 6.3, which wraps to about 0.017.
    Rotation = WrapDownToPeriod(Rotation + dt * Speed, 6.2831855f);
}
