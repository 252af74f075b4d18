#pragma once
// A widget showing one text in a font style of the UI manager.

#include "framework/UI/UIWidget.h"

class CUITextWidget : public CUIWidget
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CUITextWidget(const CIndexedString& name) : CUIWidget(name) {}

    CUIWidget* CloneWidget() const override { return new CUITextWidget(*this); }

    // Replaces the shown text. Laying a text out is not free: callers compare with GetText first.
    virtual void SetText(const CString& text) { Text = text; }
    const CString& GetText() const { return Text; }
    // Names the UI manager's font style the text is shown in.
    void SetFontStyle(const CString& style) { FontStyle = style; }
    const CString& GetFontStyle() const { return FontStyle; }

private:
    CString Text;
    CString FontStyle;
};

DECLARE_OBJECT_CLASS_RECORD(CUITextWidget)
