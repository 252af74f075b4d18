#pragma once
// Hands its title and message, macros expanded, to the platform's sharing.

#include "framework/UI/UIWidgetComponent_EventAction.h"

class CUIWidgetComponent_ShareSocialNetworkMessage : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_ShareSocialNetworkMessage() = default;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void DoAction() override;

    CString Title;
    CString Message;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_ShareSocialNetworkMessage)
