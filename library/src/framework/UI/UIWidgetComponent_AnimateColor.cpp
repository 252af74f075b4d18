/*
 * Keeps a clock that OnShow sets to zero and Update advances; the render pass samples the colour
 * curve at that time. The loop flag and the curve are read from and written to XML beside the base
 * component's settings.
 */
#include "framework/UI/UIWidgetComponent_AnimateColor.h"

#include "framework/UI/WidgetAnimationWrap.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_AnimateColor, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_AnimateColor();)

void CUIWidgetComponent_AnimateColor::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent::WriteToXML(element, full);
    element.setAttribute(CString("loop"), Loop);
    auto* colors = new CXmlElement(CString("Colors"));
    Colors.WriteToXML(*colors);
    element.addChildElement(colors);
}

void CUIWidgetComponent_AnimateColor::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent::ReadFromXML(element);
    // The present value is the default, so a missing attribute leaves Loop as it was.
    Loop = element.getBoolAttribute("loop", Loop);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (child->hasTagName("Colors"))
            Colors.ReadFromXML(*child);
}

void CUIWidgetComponent_AnimateColor::Update(float dt)
{
    Time += dt;
    // The empty check must come first, because back() on an empty key list is undefined.
    if (Loop && !Colors.Keyframes.empty())
        Time = WrapDownToPeriod(Time, Colors.Keyframes.back().Time);
}

void CUIWidgetComponent_AnimateColor::OnShow()
{
    CUIWidgetComponent::OnShow();
    Time = 0.0f;
}
