/*
 * Overrides the drawn colour, and the material if one is set, while its button is held or stays
 * highlighted after a press. The button callbacks set two flags: Highlighted turns the effect on,
 * and Held makes it steady instead of flashing. Update keeps the flash timer running all the time,
 * and ProcessRenderData combines it with the flags. OnButtonUp clears both flags, so a highlight
 * outlasts the release only if OnButtonPress comes after it.
 */
#include "framework/UI/UIWidgetComponent_HighlightOnPress.h"

#include "framework/UI/UIButton.h"
#include "framework/UI/UIWidget.h"
#include "framework/UI/WidgetAnimationWrap.h"
#include "framework/core/ResourceManager.h"
#include "framework/graphics/ResourceObject_Material.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_HighlightOnPress, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_HighlightOnPress();)

CUIWidgetComponent_HighlightOnPress::CUIWidgetComponent_HighlightOnPress() = default;

CUIWidgetComponent_HighlightOnPress::~CUIWidgetComponent_HighlightOnPress()
{
    // A widget being destroyed has unlinked its components already.
    if (auto* button = dynamic_cast<CUIButton*>(GetOwner()))
        button->UnregisterButtonListener(*this);
}

void CUIWidgetComponent_HighlightOnPress::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent::WriteToXML(element, full);
    element.setAttribute(CString("StayHighlighted"), StayHighlighted);
    auto* material = new CXmlElement(CString("PressedMaterial"));
    // Without a material the NonExistant path is written, so the element is present either way.
    material->setAttribute(CString("resource"),
                           PressedMaterial ? PressedMaterial->GetFileSource() : CFile::NonExistant);
    element.addChildElement(material);
    CXmlUtil::WriteXMLColor(element, PressedColor, true, CString("PressedColor"));
}

void CUIWidgetComponent_HighlightOnPress::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent::ReadFromXML(element);
    // A missing attribute resets this to false, whereas a missing colour or material child keeps
    // the current value.
    StayHighlighted = element.getBoolAttribute("StayHighlighted", false);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("PressedMaterial"))
        {
            const CString path = child->getStringAttribute("resource", CString::EmptyString);
            CResourceObject* found = path.empty() ? nullptr
                                                  : CResourceObject::ResourceManager.GetResource(
                                                        CFile(path), Class_CResourceObject_Material, false);
            // An empty path, a failed lookup or a resource of another type all give null, which
            // means that only the colour is changed.
            PressedMaterial = dynamic_cast<CResourceObject_Material*>(found);
        }
        else if (child->hasTagName("PressedColor"))
        {
            CXmlUtil::ReadXMLColor(PressedColor, *child);
        }
    }
}

void CUIWidgetComponent_HighlightOnPress::Update(float dt)
{
    // Not restarted by a press, so a flash can begin at any point of its period.
    Timer = WrapDownToPeriod(Timer + dt, FlashPeriod);
}

void CUIWidgetComponent_HighlightOnPress::ProcessRenderData(CWidgetRenderSettings& settings)
{
    // A held button shows the highlight without a break. Otherwise it appears only in the second
    // half of each FlashPeriod, and the first half draws the widget as usual.
    if (!Highlighted || !(Held || Timer > FlashPeriod * 0.5f))
        return;
    if (PressedMaterial)
        settings.Material = PressedMaterial.Get();
    // Replaces the whole colour, alpha included, so the alpha of PressedColor decides how strongly
    // the widget shows.
    settings.Color = PressedColor;
}

void CUIWidgetComponent_HighlightOnPress::OnShow()
{
    CUIWidgetComponent::OnShow();
    // A highlight left from an earlier showing, flashing or held, must not carry over into the new
    // one.
    Held = false;
    Highlighted = false;
}

void CUIWidgetComponent_HighlightOnPress::OnAddToWidget()
{
    CUIWidgetComponent::OnAddToWidget();
    auto* button = dynamic_cast<CUIButton*>(GetOwner());
    // The test keeps a repeated call from registering twice. The registration lasts until the
    // destructor, whether the widget is shown or not.
    if (button && !button->IsButtonListener(*this))
        button->RegisterButtonListener(*this);
}

void CUIWidgetComponent_HighlightOnPress::OnButtonDown(CUIButton&)
{
    Held = true;
    // Set together with Held, because Held alone draws nothing.
    Highlighted = true;
}

void CUIWidgetComponent_HighlightOnPress::OnButtonUp(CUIButton&)
{
    Held = false;
    Highlighted = false;
}

void CUIWidgetComponent_HighlightOnPress::OnButtonPress(CUIButton&)
{
    // Held is left alone: after a release it is false, so the highlight flashes. It goes on until
    // the button is next released, the press is cancelled or the widget is shown again.
    if (StayHighlighted)
        Highlighted = true;
}

void CUIWidgetComponent_HighlightOnPress::OnButtonPressCancel(CUIButton&)
{
    // A cancelled press ends like a release and leaves no highlight, even with StayHighlighted.
    Held = false;
    Highlighted = false;
}
