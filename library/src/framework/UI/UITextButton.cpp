#include "framework/UI/UITextButton.h"

#include "framework/UI/UITextWidget.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUITextButton, &Class_CUIButton, return new CUITextButton(CString("text"), CString());)

namespace
{
const char* const LabelName = "ButtonLabel";
}

CUITextButton::CUITextButton(const CString& name, const CString& label) : CUIButton(name)
{
    auto* text = new CUITextWidget(CIndexedString(LabelName, CIndexedString::NoNumber));
    text->SetText(label);
    // Made by the button, never written as a child of it.
    text->NotSaved = true;
    AddChild(text, -1);
    Label = text;
}

CUITextButton::CUITextButton(const CUITextButton& other) : CUIButton(other), Text(other.Text)
{
    // The copied children include the copied label.
    Label = dynamic_cast<CUITextWidget*>(GetChildByName(LabelName, false, false));
}

void CUITextButton::WriteToXML(CXmlElement& element, bool full) const
{
    CUIButton::WriteToXML(element, full);
    CXmlElement* text = new CXmlElement(CString("Text"));
    text->setAttribute("Text", Text);
    element.addChildElement(text);
}

void CUITextButton::ReadFromXML(const CXmlElement& element)
{
    CUIButton::ReadFromXML(element);
    for (CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
        if (child->hasTagName("Text"))
        {
            Text = child->getStringAttribute("Text", CString::EmptyString);
            SetText(Text);
        }
}

void CUITextButton::OnResize()
{
    CUIButton::OnResize();
    if (CUITextWidget* label = Label.Get())
        label->SetBounds(0.0f, 0.0f, GetExtent().X, GetExtent().Y);
}

void CUITextButton::SetText(const CString& text)
{
    if (CUITextWidget* label = Label.Get())
        label->SetText(text);
}

const CString& CUITextButton::GetText() const
{
    const CUITextWidget* label = Label.Get();
    return label ? label->GetText() : CString::EmptyString;
}
