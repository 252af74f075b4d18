#pragma once
// The event action that stores what the user typed into a text input widget of the same screen as a string property,
// its macros expanded.

#include "framework/UI/UIWidgetComponent_EventAction.h"

class CUIWidgetComponent_SetPropertyFromTextBox : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_SetPropertyFromTextBox() = default;

    // "property" (empty when absent) and "textbox".
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void DoAction() override;

    CString PropertyPath;
    CString TextBoxName;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_SetPropertyFromTextBox)
