#pragma once
// Asks the online services to show a leaderboard on the named platform (or the first).

#include "framework/UI/UIWidgetComponent_EventAction.h"

class CUIWidgetComponent_OnlinePlatformShowDashboard : public CUIWidgetComponent_EventAction
{
public:
    DECLARE_OBJECT_CLASS()

    CUIWidgetComponent_OnlinePlatformShowDashboard() = default;

    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    void DoAction() override;

    CString Leaderboard;
    CString PlatformName;
};

DECLARE_OBJECT_CLASS_RECORD(CUIWidgetComponent_OnlinePlatformShowDashboard)
