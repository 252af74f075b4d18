#pragma once
// Asks the online services to log the user in (macros expanded when it runs).

#include "framework/UI/UIWidgetComponent_EventAction.h"

class CUIWidgetComponent_OnlinePlatformLogin : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_OnlinePlatformLogin() = default;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void DoAction() override;

    CString UserName;
    CString Password;
    bool Wait = false;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_OnlinePlatformLogin)
