#pragma once
// A button with a text label: the label is a child text widget the button makes itself and places inside its box with
// a padding, showing one text and colour while the button is enabled and another while it is disabled. The button can
// make itself as tall as its text needs.

#include "framework/UI/UIButton.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Color.h"
#include "framework/math/Vector.h"

class CUITextWidget;

class CUITextButton : public CUIButton
{
public:
    DECLARE_OBJECT_CLASS()

    // The label centres the text horizontally; read from XML it centres it both ways unless told otherwise.
    CUITextButton(const CString& name, const CString& label);
    CUITextButton(const CUITextButton& other);
    ~CUITextButton() override;

    CUIWidget* CloneWidget() const override { return new CUITextButton(*this); }

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void OnSceneChanged() override { OnResize(); }
    // Fits the height to the text when asked, then places the label inside the padding.
    void OnResize() override;
    // Fits and places the label again.
    void OnShow() override;
    // Shows the XML text and the text colour while enabled, the disabled ones while disabled.
    void OnSetEnabled(bool enabled) override;

    // The label's text until the next enabling or disabling; the XML text is kept.
    void SetText(const CString& text);
    // The label's text; empty without a label.
    const CString& GetText() const;
    void SetTextColor(const CColor& color);
    void SetFontStyle(const CString& style);
    void SetFitToContent(bool fit);
    // Takes effect at the next resize.
    void SetTextPadding(const C2DVector& padding) { TextPadding = padding; }
    // Makes the button's height, in px, that of its laid-out lines plus the padding above and below.
    void DoFitToContent();

    CUITextWidget* GetLabel() const { return Label.Get(); }
    const CString& GetEnabledText() const { return Text; }
    const CString& GetDisabledText() const { return DisabledText; }
    const CColor& GetTextColor() const { return TextColor; }
    const CColor& GetDisabledTextColor() const { return DisabledTextColor; }
    const C2DVector& GetTextPadding() const { return TextPadding; }
    bool GetFitToContent() const { return FitToText; }

private:
    CWeakPointer<CUITextWidget> Label;
    // The label text as the XML gives it.
    CString Text;
    CString DisabledText;
    CColor TextColor = CColor(1.0f, 1.0f, 1.0f, 1.0f);
    CColor DisabledTextColor = CColor(1.0f, 1.0f, 1.0f, 0.5f);
    C2DVector TextPadding;
    bool FitToText = false;
    // Set while the fit moves the box: the resize that causes is the fit's own.
    bool Fitting = false;
};

DECLARE_OBJECT_CLASS_RECORD(CUITextButton)
