#pragma once
// Starts menu music each time its widget is shown, as a looping priority-1 request of its tag. Built on the event
// action, but its record hangs under the plain component, and it reads none of the event attributes: its event is
// always the show.

#include "framework/UI/UIWidgetComponent_EventAction.h"

class CUIWidgetComponent_PlayMusic : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_PlayMusic() = default;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    // The path's macros are expanded when the action runs.
    void DoAction() override;

    CString Resource;
    CString Tag = "UIMusic";
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_PlayMusic)
