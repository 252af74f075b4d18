/*
 * Moves a timer round within BlinkTime and overrides the drawn alpha from it. Update only advances
 * the time; ProcessRenderData decides on the hiding and asks for a rebuild when the result
 * changed.
 */
#include "framework/UI/UIWidgetComponent_Blink.h"

#include "framework/UI/WidgetAnimationWrap.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_Blink, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_Blink();)

void CUIWidgetComponent_Blink::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent::WriteToXML(element, full);
    element.setAttribute(CString("BlinkTime"), BlinkTime);
}

void CUIWidgetComponent_Blink::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent::ReadFromXML(element);
    BlinkTime = element.getFloatAttribute("BlinkTime", BlinkTime);
}

void CUIWidgetComponent_Blink::Update(float dt)
{
    Time = WrapDownToPeriod(Time + dt, BlinkTime);
}

void CUIWidgetComponent_Blink::ProcessRenderData(CWidgetRenderSettings& settings)
{
    // With BlinkTime 1, a Time of 0.5 still draws and 0.6 hides.
    if (BlinkTime > 0.0f && Time > BlinkTime * 0.5f)
        settings.Color.a = 0.0f;
    // Compared after the blink is applied, so a change of the incoming alpha also forces a
    // rebuild, while an unchanged alpha forces none.
    if (!HasLastAlpha || settings.Color.a != LastAlpha)
        settings.ForceRebuild = true;
    HasLastAlpha = true;
    LastAlpha = settings.Color.a;
}
