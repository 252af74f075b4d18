#pragma once
// A button with a text label: the label is a child text widget the button makes itself and places over its box.

#include "framework/UI/UIButton.h"
#include "framework/core/SharedObject.h"

class CUITextWidget;

class CUITextButton : public CUIButton
{
public:
    DECLARE_OBJECT_CLASS()

    CUITextButton(const CString& name, const CString& label);
    CUITextButton(const CUITextButton& other);

    CUIWidget* CloneWidget() const override { return new CUITextButton(*this); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    // The widget's settings, then the label text of a "Text" child.
    void ReadFromXML(const CXmlElement& element) override;
    // The label fills the button.
    void OnResize() override;

    // Sets the label's text.
    void SetText(const CString& text);
    // The label's text; empty without a label.
    const CString& GetText() const;
    CUITextWidget* GetLabel() const { return Label.Get(); }

private:
    CWeakPointer<CUITextWidget> Label;
    // The label text as the XML gives it.
    CString Text;
};

DECLARE_OBJECT_CLASS_RECORD(CUITextButton)
