/*
 * Turns the shared transition clock into a fade factor and multiplies the widget's own alpha by
 * it. The two update steps set CurrentFade and report the end of their phase; ProcessRenderData
 * only reads it.
 */
#include "framework/UI/UIWidgetComponent_FadeTransition.h"

#include "framework/UI/UIWidget.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_FadeTransition, &Class_CUIWidgetComponent_BaseTransition,
                                       return new CUIWidgetComponent_FadeTransition();)

void CUIWidgetComponent_FadeTransition::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_BaseTransition::ReadFromXML(element);
    TargetFade = element.getFloatAttribute("targetfade", TargetFade);
}

void CUIWidgetComponent_FadeTransition::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_BaseTransition::WriteToXML(element, full);
    element.setAttribute(CString("targetfade"), TargetFade);
}

void CUIWidgetComponent_FadeTransition::UpdateTransitionIn(float)
{
    // With TargetFade 0.8 and half the time gone this is 0.4.
    CurrentFade = TargetFade * ShowFraction();
    // A target of 0 is met on the first step, even during the delay.
    if (TargetFade <= CurrentFade)
    {
        SetTransitionState(EWidgetTransitionState_Shown);
        CurrentFade = TargetFade;
    }
}

void CUIWidgetComponent_FadeTransition::UpdateTransitionOut(float)
{
    // With TargetFade 0.8, a quarter of the close gives 0.6. The clamped fraction ends at exactly
    // 1, which brings this to 0.
    CurrentFade = TargetFade - TargetFade * CloseFraction();
    if (CurrentFade <= 0.0f)
    {
        SetTransitionState(EWidgetTransitionState_Closed);
        // Hidden only once fully faded; the next OnShow makes the widget visible again.
        if (CUIWidget* owner = GetOwner())
            owner->SetVisible(false);
        CurrentFade = 0.0f;
    }
}

void CUIWidgetComponent_FadeTransition::ProcessRenderData(CWidgetRenderSettings& settings)
{
    const CUIWidget* owner = GetOwner();
    // Starts from the widget's own alpha, so an alpha already in the settings is replaced, not
    // multiplied.
    settings.Color.a = (owner ? owner->GetColor().a : 1.0f) * CurrentFade;
}
