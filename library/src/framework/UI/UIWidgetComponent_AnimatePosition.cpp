/*
 * Moves and scales its widget's render box along two key curves that share one clock, Elapsed. A
 * negative Elapsed means nothing is playing: DoAction sets it to zero, Update advances it, and
 * ProcessRenderData changes the box only while it is zero or more. The widget's own bounds are not
 * touched.
 */
#include "framework/UI/UIWidgetComponent_AnimatePosition.h"

#include "framework/io/XmlElement.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_AnimatePosition, &Class_CUIWidgetComponent_EventAction,
                                       return new CUIWidgetComponent_AnimatePosition();)

CUIWidgetComponent_AnimatePosition::CUIWidgetComponent_AnimatePosition()
    : Positions(C2DVector(0.0f, 0.0f)), Scales(C2DVector(1.0f, 1.0f))
{
}

void CUIWidgetComponent_AnimatePosition::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_EventAction::ReadFromXML(element);
    Loop = element.getBoolAttribute("loop", Loop);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Positions"))
            Positions.ReadFromXML(*child);
        else if (child->hasTagName("Scales"))
            Scales.ReadFromXML(*child);
    }
}

void CUIWidgetComponent_AnimatePosition::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_EventAction::WriteToXML(element, full);
    element.setAttribute(CString("loop"), Loop);
    auto* positions = new CXmlElement(CString("Positions"));
    Positions.WriteToXML(*positions);
    element.addChildElement(positions);
    auto* scales = new CXmlElement(CString("Scales"));
    Scales.WriteToXML(*scales);
    element.addChildElement(scales);
}

void CUIWidgetComponent_AnimatePosition::DoAction()
{
    Elapsed = 0.0f;
}

// The later of the two last keys, so both curves play out: keys ending at 1.0 and 1.5 give 1.5.
// Without keys it is 0.
float CUIWidgetComponent_AnimatePosition::GetDuration() const
{
    float duration = Positions.Keyframes.empty() ? 0.0f : Positions.Keyframes.back().Time;
    if (!Scales.Keyframes.empty())
        duration = std::max(duration, Scales.Keyframes.back().Time);
    return duration;
}

void CUIWidgetComponent_AnimatePosition::Update(float dt)
{
    CUIWidgetComponent_EventAction::Update(dt);
    if (Elapsed < 0.0f)
        return;
    Elapsed += dt;
    const float duration = GetDuration();
    // A time equal to the duration still plays, so the last key can be drawn.
    if (Elapsed <= duration)
        return;
    if (!Loop)
    {
        // Back to idle: the box is no longer changed, so the final offset and scale are not held.
        Elapsed = -1.0f;
        return;
    }
    // A loop without length holds at its start; this also keeps the division below from dividing
    // by zero.
    if (duration <= 0.0f)
    {
        Elapsed = 0.0f;
        return;
    }
    // Whole periods at once, leaving a time in (0, duration]; the walk below only mends rounding.
    const float periods = std::ceil(Elapsed / duration) - 1.0f;
    // With a duration of 2, an Elapsed of 5 drops two periods and leaves 1, while 4 drops one and
    // leaves 2, the last key.
    if (periods > 0.0f)
        Elapsed -= periods * duration;
    for (int guard = 0; Elapsed > duration && guard < 4; ++guard)
        Elapsed -= duration;
    if (Elapsed > duration || Elapsed < 0.0f)
        Elapsed = 0.0f;
}

void CUIWidgetComponent_AnimatePosition::ProcessRenderData(CWidgetRenderSettings& settings)
{
    if (Elapsed < 0.0f)
        return;
    C3DBox& box = settings.Box;
    if (!Positions.Keyframes.empty())
    {
        const C2DVector offset = Positions.GetValue(Elapsed);
        const C3DVector move(offset.X, offset.Y, 0.0f);
        box.Min = box.Min + move;
        box.Max = box.Max + move;
        // The centre moves too, because the scaling below works around it.
        box.Centre = box.Centre + move;
    }
    if (!Scales.Keyframes.empty())
    {
        const C2DVector scale = Scales.GetValue(Elapsed);
        // Half the scaled size: a width of 100 at scale 0.5 gives 25 on each side of the centre.
        const float halfX = box.Size.X * scale.X * 0.5f;
        const float halfY = box.Size.Y * scale.Y * 0.5f;
        const C3DVector centre = box.Centre;
        // A negative scale swaps the two edges, so the corners below are sorted with min and max.
        const float a = centre.X - halfX, b = centre.X + halfX;
        const float c = centre.Y - halfY, d = centre.Y + halfY;
        // The depth stays.
        const C3DBox scaled(C3DVector(std::min(a, b), std::min(c, d), box.Min.Z),
                            C3DVector(std::max(a, b), std::max(c, d), box.Max.Z));
        box = scaled;
    }
}
