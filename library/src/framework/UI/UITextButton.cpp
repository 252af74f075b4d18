/*
 * Keeps a child label's text, colour and box in line with the button's state. Changes of text,
 * fit, visibility or scene go through OnResize, which first lets DoFitToContent set the height and
 * then places the label in the result. Text and DisabledText are the stored versions that
 * OnSetEnabled chooses between, while SetText changes only what the label shows. The label is held
 * weakly and found by name after a copy.
 */
#include "framework/UI/UITextButton.h"

#include "framework/UI/TextLayout.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UITextWidget.h"
#include "framework/graphics/ResourceObject_Font.h"
#include "framework/io/XmlElement.h"
#include "framework/io/XmlUtil.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUITextButton, &Class_CUIButton, return new CUITextButton(CString("text"), CString());)

namespace
{
// The copy constructor finds the label by this name, so the label must keep it.
const char* const LabelName = "ButtonLabel";
}

CUITextButton::CUITextButton(const CString& name, const CString& label) : CUIButton(name)
{
    auto* text = new CUITextWidget(CIndexedString(LabelName, CIndexedString::NoNumber));
    text->SetText(label);
    text->HorizontalAlignment = EUITextAlignMode_Centered;
    // Made by the button, never written as a child of it.
    text->NotSaved = true;
    AddChild(text, -1);
    Label = text;
}

// Fitting is left out of the list on purpose of state: a copy starts outside any fit, with the
// flag at its default of false.
CUITextButton::CUITextButton(const CUITextButton& other)
    : CUIButton(other), Text(other.Text), DisabledText(other.DisabledText), TextColor(other.TextColor),
      DisabledTextColor(other.DisabledTextColor), TextPadding(other.TextPadding), FitToText(other.FitToText)
{
    // The copied children include the copied label.
    Label = dynamic_cast<CUITextWidget*>(GetChildByName(LabelName, false, false));
}

CUITextButton::~CUITextButton() = default;

// [SECTION] Text and placement

void CUITextButton::SetText(const CString& text)
{
    if (CUITextWidget* label = Label.Get())
        label->SetText(text);
    // New text can wrap to a different number of lines, so the height is fitted again.
    OnResize();
}

const CString& CUITextButton::GetText() const
{
    const CUITextWidget* label = Label.Get();
    // The shared empty string outlives the call, so returning a reference to it is valid.
    return label ? label->GetText() : CString::EmptyString;
}

void CUITextButton::SetTextColor(const CColor& color)
{
    TextColor = color;
    if (CUITextWidget* label = Label.Get())
        label->SetColor(color);
}

void CUITextButton::SetFontStyle(const CString& style)
{
    if (CUITextWidget* label = Label.Get())
        label->SetFontStyle(style);
}

void CUITextButton::SetFitToContent(bool fit)
{
    // Turning the fit off keeps the height last fitted, as DoFitToContent then returns before
    // changing anything.
    if (fit == FitToText)
        return;
    FitToText = fit;
    OnResize();
}

void CUITextButton::OnResize()
{
    // The size changes in DoFitToContent can lead back here. Without this check the fit would
    // start itself again.
    if (Fitting)
        return;
    // The fit changes the height only: the width is the one before it.
    const float width = GetExtent().X;
    // The fit must come before the label is placed, because the label's height is taken from the
    // fitted extent. A button of 200 by 50 with a padding of 10 and 5 gives a label of 180 by 40
    // at (10, 5).
    DoFitToContent();
    if (CUITextWidget* label = Label.Get())
        label->SetBounds(TextPadding.X, TextPadding.Y, width - 2.0f * TextPadding.X,
                         GetExtent().Y - 2.0f * TextPadding.Y);
}

void CUITextButton::DoFitToContent()
{
    CUITextWidget* label = Label.Get();
    const CUIScreen* screen = GetScreen();
    // The screen supplies the scale from render pixels to UI units, so there is no fit without
    // one. An empty text leaves the height as it is instead of shrinking the button to its
    // padding.
    if (!FitToText || !screen || !label || label->GetText().empty())
        return;
    const CResourceObject_Font* font = label->GetRenderFont();
    if (!font)
        return;
    CTextLayout layout;
    // The text is laid out in the width the label will get, so the lines counted here match that
    // box.
    layout.DoLayout(label->GetShownText(), GetExtent().X - 2.0f * TextPadding.X, font, screen);
    const float lines = static_cast<float>(layout.GetLines().size());
    // Each line takes the font's maximum height plus 2 render pixels, converted to UI units. A
    // font height of 18 at 0.5 units per pixel gives 10 a line, so three lines with a vertical
    // padding of 5 make 2 * 5 + 30 = 40.
    const float lineHeight = (font->GetMaxHeight() + 2.0f) * screen->GetUIUnitsPerRenderPixel().Y;
    const float height = 2.0f * TextPadding.Y + lines * lineHeight;
    Fitting = true;
    // The height was worked out in px, so its unit must be px before it is set. The width keeps
    // its own unit and its requested value, so a fit does not change how the width is specified.
    SetExtentUnits(GetExtentUnitsX(), EUIUnits_px);
    // The size for the mode, then the position for the mode and that size.
    SetExtent(C2DVector(GetRequestedExtent().X, height));
    Fitting = false;
}

void CUITextButton::OnShow()
{
    CUIButton::OnShow();
    // The fit and the label's box with it: the label follows the fitted height at once.
    OnResize();
}

void CUITextButton::OnSetEnabled(bool enabled)
{
    RenderDirty = true;
    // This replaces whatever SetText last put on the label. It also fits the button again, so a
    // longer disabled text can make it taller.
    SetText(enabled ? Text : DisabledText);
    if (CUITextWidget* label = Label.Get())
        label->SetColor(enabled ? TextColor : DisabledTextColor);
}

// [SECTION] XML

void CUITextButton::ReadFromXML(const CXmlElement& element)
{
    CUIButton::ReadFromXML(element);
    // Read before the child elements, so that the SetText call for a Text element already fits by
    // the new setting. A missing attribute keeps the current one.
    FitToText = element.getBoolAttribute("fit_to_text", FitToText);
    CUITextWidget* label = Label.Get();
    // The disabled text and colour are only stored here and reach the label when OnSetEnabled runs
    // with false.
    for (CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->hasTagName("Text"))
        {
            const CString text =
                label ? label->ReadTextElement(*child, EUITextAlignMode_Centered, EUITextAlignMode_Centered)
                      : child->getStringAttribute("Text", CString::EmptyString);
            Text = text;
            SetText(Text);
        }
        else if (child->hasTagName("DisabledText"))
            DisabledText = child->getStringAttribute("Text", CString::EmptyString);
        else if (child->hasTagName("TextColor"))
        {
            CXmlUtil::ReadXMLColor(TextColor, *child);
            if (label)
                label->SetColor(TextColor);
        }
        else if (child->hasTagName("TextPadding"))
            CXmlUtil::ReadXML2DVector(TextPadding, *child);
        else if (child->hasTagName("DisabledTextColor"))
            CXmlUtil::ReadXMLColor(DisabledTextColor, *child);
        // Unlike a text widget's own, a missing size here is 0: the label then draws nothing.
        else if (child->hasTagName("Font") && label)
            label->ReadFontElement(*child, 0, EUIUnits_px, false);
    }
}

void CUITextButton::WriteToXML(CXmlElement& element, bool full) const
{
    CUIButton::WriteToXML(element, full);
    element.setAttribute("fit_to_text", FitToText);
    const CUITextWidget* label = Label.Get();
    // The stored Text is written, not the label's current text, so a passing label or the disabled
    // text never replaces it in the XML. The label is not saved as a child, so its text and font
    // are written as elements of the button.
    if (label)
        label->WriteTextElement(element, Text);
    auto* disabled = new CXmlElement(CString("DisabledText"));
    disabled->setAttribute("Text", DisabledText);
    element.addChildElement(disabled);
    CXmlUtil::WriteXMLColor(element, TextColor, true, CString("TextColor"));
    CXmlUtil::WriteXMLColor(element, DisabledTextColor, true, CString("DisabledTextColor"));
    CXmlUtil::WriteXML2DVector(element, TextPadding, true, CString("TextPadding"));
    if (label)
        label->WriteFontElement(element);
}
