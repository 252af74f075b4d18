#pragma once
// The event action that pauses or resumes a widget found by name on the shown screens. Without "pause" it resumes.

#include "framework/UI/UIWidgetComponent_EventAction.h"

class CUIWidgetComponent_PauseWidget : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_PauseWidget() = default;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void DoAction() override;

    CString WidgetName;
    bool Pause = false;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_PauseWidget)
