/*
 * Changes the colour of a target component over time, either by a cosine pulse or by gliding
 * between random offsets. Activation looks the target up by name and stores its colour as the
 * base; after that, Update computes a colour from the shared timeline and sets it on the target.
 * The pulse adds small steps to the current colour, while the random mode sets base plus offset
 * outright.
 */
#include "framework/components/ObjectComponent_ProceduralColor.h"

#include "framework/graphics/Interface_Colored.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

IMPLEMENT_OBJECT_CLASS(CObjectComponent_ProceduralColor, &Class_CObjectComponentBase)

CInterface_Colored* CObjectComponent_ProceduralColor::GetTargetColor() const
{
    // Null when there is no target, when it is gone, or when it has no colour interface; callers
    // test for that.
    return dynamic_cast<CInterface_Colored*>(Timeline.Target.Get());
}

void CObjectComponent_ProceduralColor::OnActivate()
{
    Timeline.FindTarget(GetOwner());
    if (const CInterface_Colored* colored = GetTargetColor())
        BaseColor = colored->GetColor();
}

void CObjectComponent_ProceduralColor::Update(float dt)
{
    if (!CProceduralTimeline::CheckOwner(*this))
        return;
    // The formulas divide by the period: without one there is no colour step.
    if (!(Timeline.Period > 0.0f))
        return;
    // Held: setting a colour may reach back into the target's owner.
    const CSmartPointer<CObjectComponentBase> target = Timeline.Target.Get();
    CInterface_Colored* colored = GetTargetColor();
    switch (Timeline.Mode)
    {
    case ProceduralMotion_Oscillate:
        if (colored)
        {
            // The step is added to the present colour and changes sign over the period. With a
            // period of 2, dt 0.1 and a red amplitude of 100, red gains 0.05 * 100 = 5 at time 0
            // and loses 5 at time 1.
            const float k = Timeline.GetOscillationStep(dt);
            const CColor& now = colored->GetColor();
            colored->SetColor(CColor(now.r + k * Amplitude.r, now.g + k * Amplitude.g, now.b + k * Amplitude.b,
                                     now.a + Amplitude.a));
        }
        break;
    case ProceduralMotion_Random:
        // The clock call stands first in the condition so that time runs on even without a
        // coloured target.
        if (Timeline.AdvanceRandomTime(dt) && colored)
        {
            RandomFrom = RandomTo;
            if (LinkRgb)
            {
                // One draw serves all three channels, so they shift in proportion: 0.75 with
                // amplitudes 100, 40 and 0 gives offsets 25, 10 and 0.
                const float u = CProceduralTimeline::RandomFraction();
                RandomTo.r = u * Amplitude.r - 0.5f * Amplitude.r;
                RandomTo.g = u * Amplitude.g - 0.5f * Amplitude.g;
                RandomTo.b = u * Amplitude.b - 0.5f * Amplitude.b;
            }
            else
            {
                RandomTo.r = CProceduralTimeline::RandomOffset(Amplitude.r);
                RandomTo.g = CProceduralTimeline::RandomOffset(Amplitude.g);
                RandomTo.b = CProceduralTimeline::RandomOffset(Amplitude.b);
            }
            RandomTo.a = CProceduralTimeline::RandomOffset(Amplitude.a);
        }
        if (colored)
        {
            // Red halfway from offset 10 to 30 over a base of 100 comes to 120. Colour changes
            // made elsewhere are overwritten on the next update.
            const float t = Timeline.GetRandomFraction();
            colored->SetColor(CColor(RandomFrom.r + (RandomTo.r - RandomFrom.r) * t + BaseColor.r,
                                     RandomFrom.g + (RandomTo.g - RandomFrom.g) * t + BaseColor.g,
                                     RandomFrom.b + (RandomTo.b - RandomFrom.b) * t + BaseColor.b,
                                     RandomTo.a + BaseColor.a));
        }
        break;
    default:
        break;
    }
    Timeline.AdvanceTime(dt);
}

void CObjectComponent_ProceduralColor::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    Timeline.TargetName = element.getStringAttribute("target", Timeline.TargetName);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement() || !child->hasTagName("Color"))
            continue;
        Timeline.ReadSettings(*child);
        CXmlUtil::ReadXMLColor(Amplitude, *child);
        LinkRgb = child->getBoolAttribute("link_rgb", LinkRgb);
    }
}

void CObjectComponent_ProceduralColor::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    element.setAttribute(CString("target"), Timeline.TargetName);
    auto* color = new CXmlElement(CString("Color"));
    element.addChildElement(color);
    Timeline.WriteModeAndPeriod(*color);
    CXmlUtil::WriteXMLColor(*color, Amplitude, false, CString::EmptyString);
    // Update has no case for bouncing, but ReadSettings reads these values, so writing them keeps
    // them through a save and load.
    Timeline.WriteBounce(*color);
    color->setAttribute(CString("link_rgb"), LinkRgb);
}
