/*
 * Sends a stored user name and password to the online platform component as a login request. Both
 * stay unexpanded in the fields and in the saved XML, and DoAction expands them at each run, so
 * one component can log in different users as the properties behind its macros change.
 */
#include "framework/UI/UIWidgetComponent_OnlinePlatformLogin.h"

#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"
#include "framework/core/PropertyUtil.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_OnlinePlatformLogin, &Class_CUIWidgetComponent_EventAction,
                                       return new CUIWidgetComponent_OnlinePlatformLogin();)

void CUIWidgetComponent_OnlinePlatformLogin::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_EventAction::ReadFromXML(element);
    UserName = element.getStringAttribute("user_name", UserName);
    Password = element.getStringAttribute("password", Password);
    Wait = element.getBoolAttribute("wait", Wait);
}

void CUIWidgetComponent_OnlinePlatformLogin::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_EventAction::WriteToXML(element, full);
    element.setAttribute(CString("user_name"), UserName);
    element.setAttribute(CString("password"), Password);
    element.setAttribute(CString("wait"), Wait);
}

void CUIWidgetComponent_OnlinePlatformLogin::DoAction()
{
    auto* online =
        CGameFramework::StaticGetGameComponent<CGameComponent_OnlinePlatform>(Class_CGameComponent_OnlinePlatform);
    // Without the online component or a user name the action ends silently. An empty password does
    // not stop it.
    if (!online || UserName.empty())
        return;
    // Wait is passed on as read and is false unless the XML sets it.
    online->LoginUser(CPropertyUtil::ProcessMacros(UserName), CPropertyUtil::ProcessMacros(Password), Wait);
}
