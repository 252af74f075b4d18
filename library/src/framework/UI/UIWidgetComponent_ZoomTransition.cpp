/*
 * Scales a widget's bounds between TargetZoom and 1. The update methods set CurrentZoom from the
 * progress of the phase and end the phase when the raw fraction reaches 1; ProcessRenderData then
 * applies whatever zoom was stored last.
 */
#include "framework/UI/UIWidgetComponent_ZoomTransition.h"

#include "framework/UI/UIWidget.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_ZoomTransition, &Class_CUIWidgetComponent_BaseTransition,
                                       return new CUIWidgetComponent_ZoomTransition();)

void CUIWidgetComponent_ZoomTransition::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_BaseTransition::ReadFromXML(element);
    TargetZoom = element.getFloatAttribute("targetzoom", TargetZoom);
}

void CUIWidgetComponent_ZoomTransition::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_BaseTransition::WriteToXML(element, full);
    element.setAttribute(CString("targetzoom"), TargetZoom);
}

void CUIWidgetComponent_ZoomTransition::UpdateTransitionIn(float)
{
    const float t = RawShowFraction();
    // With TargetZoom 10 and a fraction of 0.5 this gives 10 + (1 - 10) * 0.5 = 5.5.
    CurrentZoom = TargetZoom + (1.0f - TargetZoom) * ShowFraction();
    if (t >= 1.0f)
    {
        SetTransitionState(EWidgetTransitionState_Shown);
        // Exactly 1, because the zoom is applied after the transition too and any remainder would
        // leave the widget off its natural size.
        CurrentZoom = 1.0f;
    }
}

void CUIWidgetComponent_ZoomTransition::UpdateTransitionOut(float)
{
    const float t = RawCloseFraction();
    CurrentZoom = 1.0f + (TargetZoom - 1.0f) * CloseFraction();
    if (t >= 1.0f)
    {
        SetTransitionState(EWidgetTransitionState_Closed);
        if (CUIWidget* owner = GetOwner())
            owner->SetVisible(false);
        CurrentZoom = TargetZoom;
    }
}

void CUIWidgetComponent_ZoomTransition::ProcessRenderData(CWidgetRenderSettings& settings)
{
    const float z = CurrentZoom;
    const C3DVector& max = settings.Box.Max;
    const C3DVector& min = settings.Box.Min;
    // max and min refer into settings.Box, so the scaled box is built apart and assigned only
    // after both were read. Depth is not scaled.
    C3DBox zoomed(C3DVector(z * max.X, z * max.Y, max.Z));
    zoomed += C3DVector(z * min.X, z * min.Y, min.Z);
    settings.Box = zoomed;
    settings.Box.BoundingRadius = -1.0f;
}
