/*
 * Keeps one clock for both the show and the close animation and turns it into the share of the
 * animation done. OnShow and OnClose set the clock to zero, Update advances it, and the steps of
 * derived classes read it through the fraction methods. The delay is taken off for showing only,
 * so a close starts to move at once.
 */
#include "framework/UI/UIWidgetComponent_BaseTransition.h"

#include "framework/UI/UIWidget.h"
#include "framework/io/XmlElement.h"

#include <algorithm>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_BaseTransition, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_BaseTransition();)

namespace
{
float Fraction(float time, float length)
{
    // No division by a length of 0 or less: the share jumps from 0 to 1 when the time reaches 0.
    if (length <= 0.0f)
        return time >= 0.0f ? 1.0f : 0.0f;
    return time / length;
}

float Clamp01(float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}
} // namespace

void CUIWidgetComponent_BaseTransition::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent::ReadFromXML(element);
    Delay = element.getFloatAttribute("delay", Delay);
    TransitionTime = element.getFloatAttribute("transition_time", TransitionTime);
    if (element.hasAttribute(CString("transition_type")))
    {
        // An attribute that is present but empty resets the type to a default one, while a missing
        // attribute keeps it.
        const CString& type = element.getStringAttribute("transition_type", CString::EmptyString);
        TransitionType = type.empty() ? CIndexedString() : CIndexedString(type, CIndexedString::NoNumber);
    }
}

void CUIWidgetComponent_BaseTransition::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent::WriteToXML(element, full);
    element.setAttribute(CString("delay"), Delay);
    element.setAttribute(CString("transition_time"), TransitionTime);
    element.setAttribute(CString("transition_type"), TransitionType.GetString());
}

void CUIWidgetComponent_BaseTransition::Update(float dt)
{
    CUIWidgetComponent::Update(dt);
    Elapsed += dt;
}

void CUIWidgetComponent_BaseTransition::OnShow()
{
    CUIWidgetComponent::OnShow();
    if (CUIWidget* owner = GetOwner())
        owner->SetVisible(true);
    // Reset before the first step, because a derived step reads Elapsed and would otherwise start
    // from the time of the previous phase.
    Elapsed = 0.0f;
    UpdateTransitionIn(0.0f);
}

void CUIWidgetComponent_BaseTransition::OnClose()
{
    CUIWidgetComponent::OnClose();
    Elapsed = 0.0f;
}

float CUIWidgetComponent_BaseTransition::RawShowFraction() const
{
    // With Delay 0.2, TransitionTime 0.5 and Elapsed 0.45 this is 0.5. During the delay it is
    // negative for a positive length, which ShowFraction raises to 0.
    return Fraction(Elapsed - Delay, TransitionTime);
}

float CUIWidgetComponent_BaseTransition::RawCloseFraction() const
{
    return Fraction(Elapsed, TransitionTime);
}

float CUIWidgetComponent_BaseTransition::ShowFraction() const
{
    return Clamp01(RawShowFraction());
}

float CUIWidgetComponent_BaseTransition::CloseFraction() const
{
    return Clamp01(RawCloseFraction());
}
