/*
 * Moves a texture offset on at each update and wraps it, so a long-running scroll doesn't keep
 * growing and lose float precision. Only the speed goes to XML, as a child element; the offset is
 * neither written nor read.
 */
#include "framework/UI/UIWidgetComponent_ScrollUVs.h"

#include "framework/UI/WidgetAnimationWrap.h"
#include "framework/io/XmlElement.h"

#include <cmath>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_ScrollUVs, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_ScrollUVs();)

namespace
{
// Into -1..1 from either side; a value that is no number starts again at 0.
float WrapOffset(float value)
{
    if (std::isnan(value))
        return 0.0f;
    // A value below -1 is mirrored: -1.25 goes in as 1.25 and the result is negated. Anything from
    // -1 upwards is handed over as it is.
    return value < -1.0f ? -WrapDownToPeriod(-value, 1.0f) : WrapDownToPeriod(value, 1.0f);
}
} // namespace

void CUIWidgetComponent_ScrollUVs::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent::WriteToXML(element, full);
    auto* speed = new CXmlElement(CString("Speed"));
    speed->setAttribute(CString("x"), Speed.X);
    speed->setAttribute(CString("y"), Speed.Y);
    element.addChildElement(speed);
}

void CUIWidgetComponent_ScrollUVs::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent::ReadFromXML(element);
    // Without a "Speed" child the current speed stays; with one, a missing x or y becomes 0, not
    // the default 0.1. The last of several wins.
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (child->hasTagName("Speed"))
            Speed = C2DVector(child->getFloatAttribute("x", 0.0f), child->getFloatAttribute("y", 0.0f));
}

void CUIWidgetComponent_ScrollUVs::Update(float dt)
{
    Offset = C2DVector(WrapOffset(Offset.X + dt * Speed.X), WrapOffset(Offset.Y + dt * Speed.Y));
}
