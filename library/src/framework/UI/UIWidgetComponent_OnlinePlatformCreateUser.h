#pragma once
// Asks the online services to create an account, always behind the please-wait screen.

#include "framework/UI/UIWidgetComponent_EventAction.h"

class CUIWidgetComponent_OnlinePlatformCreateUser : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_OnlinePlatformCreateUser() = default;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void DoAction() override;

    CString UserName;
    CString Password;
    CString Email;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_OnlinePlatformCreateUser)
