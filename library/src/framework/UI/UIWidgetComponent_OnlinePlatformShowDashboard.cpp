/*
 * Opens the online platform's dashboard for a leaderboard and platform named in XML. Both names
 * are kept with their macros and expanded when DoAction runs, so the target can follow the game
 * properties.
 */
#include "framework/UI/UIWidgetComponent_OnlinePlatformShowDashboard.h"

#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"
#include "framework/core/PropertyUtil.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_OnlinePlatformShowDashboard, &Class_CUIWidgetComponent_EventAction,
                                       return new CUIWidgetComponent_OnlinePlatformShowDashboard();)

void CUIWidgetComponent_OnlinePlatformShowDashboard::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_EventAction::ReadFromXML(element);
    Leaderboard = element.getStringAttribute("leaderboard", Leaderboard);
    PlatformName = element.getStringAttribute("platform_name", PlatformName);
}

void CUIWidgetComponent_OnlinePlatformShowDashboard::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_EventAction::WriteToXML(element, full);
    element.setAttribute(CString("leaderboard"), Leaderboard);
    element.setAttribute(CString("platform_name"), PlatformName);
}

void CUIWidgetComponent_OnlinePlatformShowDashboard::DoAction()
{
    auto* online =
        CGameFramework::StaticGetGameComponent<CGameComponent_OnlinePlatform>(Class_CGameComponent_OnlinePlatform);
    // Only the component itself is checked; an empty name is passed on as it is. The platform goes
    // first and the leaderboard second, the reverse of the field order, and since both are strings
    // the compiler would not notice a swap.
    if (online)
        online->ShowDashboard(CPropertyUtil::ProcessMacros(PlatformName), CPropertyUtil::ProcessMacros(Leaderboard));
}
