#pragma once
// Fades the music of its tag out over 2 seconds, when that music is the one heard.

#include "framework/UI/UIWidgetComponent_EventAction.h"

class CUIWidgetComponent_StopMusic : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_StopMusic() = default;

    void WriteToXML(CXmlElement& element, bool full) const override;
    void ReadFromXML(const CXmlElement& element) override;
    void DoAction() override;

    CString Tag = "UIMusic";
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_StopMusic)
