/*
 * Plays a directional slide for a widget in two steps. The update methods turn the elapsed
 * fraction of the showing or closing phase into an eased offset, kept in OffsetX and OffsetY as a
 * share of the screen's target size, and ProcessRenderData later turns that offset into a shift of
 * the bounds. An update must therefore run before the render data is processed for a frame to show
 * its own position. The updates also end their phase by setting the next transition state, at once
 * when the transition type does not match the screen's.
 */
#include "framework/UI/UIWidgetComponent_SlideTransition.h"

#include "framework/UI/UIScreen.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_SlideTransition, &Class_CUIWidgetComponent_BaseTransition,
                                       return new CUIWidgetComponent_SlideTransition();)

namespace
{
// Indexed by EDirection in both reading and writing, so the order here must follow the enum;
// "default" stays last so that a shorter count can leave it out.
const CString DirectionNames[] = {"up", "down", "left", "right", "default"};

// Whole words, without regard to case; count limits which names may match.
bool DirectionFromText(const CString& text, unsigned int count, CUIWidgetComponent_SlideTransition::EDirection& out)
{
    for (unsigned int i = 0; i < count; ++i)
        if (DirectionNames[i].length() == text.length() && DirectionNames[i].compare(text, true) == 0)
        {
            out = static_cast<CUIWidgetComponent_SlideTransition::EDirection>(i);
            return true;
        }
    return false;
}
} // namespace

// Two cubic halves that meet at 0.5: t = 0.25 gives 4 * 0.015625 = 0.0625, and t = 0.75 gives 1 -
// 0.0625 = 0.9375.
float CUIWidgetComponent_SlideTransition::Ease(float t)
{
    if (t < 0.0f)
        return 0.0f;
    if (t > 1.0f)
        return 1.0f;
    if (t < 0.5f)
        return 4.0f * t * t * t;
    const float r = 1.0f - t;
    const float eased = 1.0f - 4.0f * r * r * r;
    return eased < 0.0f ? 0.0f : (eased > 1.0f ? 1.0f : eased);
}

void CUIWidgetComponent_SlideTransition::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_BaseTransition::ReadFromXML(element);
    Distance = element.getFloatAttribute("distance", Distance);
    // The count of 4 leaves out "default": Direction is what a default OutDirection falls back to,
    // so it must name a real side itself.
    DirectionFromText(element.getStringAttribute("direction", CString::EmptyString), 4, Direction);
    DirectionFromText(element.getStringAttribute("out_direction", CString::EmptyString), 5, OutDirection);
}

void CUIWidgetComponent_SlideTransition::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_BaseTransition::WriteToXML(element, full);
    element.setAttribute(CString("distance"), Distance);
    element.setAttribute(CString("direction"), DirectionNames[Direction]);
    element.setAttribute(CString("out_direction"), DirectionNames[OutDirection]);
}

bool CUIWidgetComponent_SlideTransition::PlaysForScreen() const
{
    // A transition without a type plays for every screen; one with a type does not play while its
    // owner has no screen with the same type.
    if (TransitionType == CIndexedString())
        return true;
    const CUIWidget* owner = GetOwner();
    const CUIScreen* screen = owner ? owner->GetScreen() : nullptr;
    const CIndexedString screenType = screen ? screen->TransitionType : CIndexedString();
    return TransitionType == screenType;
}

void CUIWidgetComponent_SlideTransition::UpdateTransitionIn(float)
{
    if (!PlaysForScreen())
    {
        // The state still has to move on, or a skipped transition would stay in its showing phase.
        SetTransitionState(EWidgetTransitionState_Shown);
        return;
    }
    float p = Ease(RawShowFraction());
    if (p >= 1.0f)
    {
        SetTransitionState(EWidgetTransitionState_Shown);
        p = 1.0f;
    }
    // The offset shrinks to zero as the widget arrives: with Distance 1 and an eased 0.25, showing
    // upwards leaves OffsetY at 0.75.
    const float r = 1.0f - p;
    switch (Direction)
    {
    case Direction_Up:
        OffsetY = Distance * r;
        break;
    case Direction_Down:
        OffsetY = -Distance * r;
        break;
    case Direction_Left:
        OffsetX = Distance * r;
        break;
    default:
        OffsetX = -Distance * r;
        break;
    }
}

void CUIWidgetComponent_SlideTransition::UpdateTransitionOut(float)
{
    if (!PlaysForScreen())
    {
        SetTransitionState(EWidgetTransitionState_Closed);
        return;
    }
    float p = Ease(RawCloseFraction());
    if (p >= 1.0f)
    {
        SetTransitionState(EWidgetTransitionState_Closed);
        if (CUIWidget* owner = GetOwner())
            owner->SetVisible(false);
        p = 1.0f;
    }
    // The signs are the reverse of those for showing because the widget keeps moving the same way:
    // for up, OffsetY runs from Distance to 0 on showing and from 0 to -Distance on closing.
    switch (OutDirection == Direction_Default ? Direction : OutDirection)
    {
    case Direction_Up:
        OffsetY = -Distance * p;
        break;
    case Direction_Down:
        OffsetY = Distance * p;
        break;
    case Direction_Left:
        OffsetX = -Distance * p;
        break;
    default:
        OffsetX = Distance * p;
        break;
    }
}

void CUIWidgetComponent_SlideTransition::ProcessRenderData(CWidgetRenderSettings& settings)
{
    const EWidgetTransitionState state = GetTransitionState();
    // Outside the two phases the offsets are ignored, so the full offset left by a finished
    // closing does not move a widget at rest.
    if (state != EWidgetTransitionState_TransitioningIn && state != EWidgetTransitionState_TransitioningOut)
        return;
    const CUIWidget* owner = GetOwner();
    const CUIScreen* screen = owner ? owner->GetScreen() : nullptr;
    if (!screen)
        return;
    const C2DVector& size = screen->GetTargetResolution();
    const float sx = screen->GetTargetScale().X;
    // The vertical offset scales by the horizontal factor too.
    const float dx = OffsetX * sx * size.X;
    const float dy = OffsetY * sx * size.Y;
    // Both corners and the centre move by the same amount, which keeps the size of the box. An
    // OffsetX of 0.5 at scale 2 and a target width of 1000 shifts it by 1000.
    settings.Box.Min.X += dx;
    settings.Box.Max.X += dx;
    settings.Box.Centre.X += dx;
    settings.Box.Min.Y += dy;
    settings.Box.Max.Y += dy;
    settings.Box.Centre.Y += dy;
}
