/*
 * Sends a user name, password and e-mail address read from XML to the online platform component as
 * a request for a new account. The fields keep their text with macros unexpanded, so WriteToXML
 * can return it as read, and DoAction expands them afresh at each run.
 */
#include "framework/UI/UIWidgetComponent_OnlinePlatformCreateUser.h"

#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"
#include "framework/core/PropertyUtil.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_OnlinePlatformCreateUser, &Class_CUIWidgetComponent_EventAction,
                                       return new CUIWidgetComponent_OnlinePlatformCreateUser();)

void CUIWidgetComponent_OnlinePlatformCreateUser::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_EventAction::ReadFromXML(element);
    // The present value is the default, so an absent attribute keeps what the field already held.
    UserName = element.getStringAttribute("user_name", UserName);
    Password = element.getStringAttribute("password", Password);
    Email = element.getStringAttribute("email", Email);
}

void CUIWidgetComponent_OnlinePlatformCreateUser::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_EventAction::WriteToXML(element, full);
    element.setAttribute(CString("user_name"), UserName);
    element.setAttribute(CString("password"), Password);
    element.setAttribute(CString("email"), Email);
}

void CUIWidgetComponent_OnlinePlatformCreateUser::DoAction()
{
    auto* online =
        CGameFramework::StaticGetGameComponent<CGameComponent_OnlinePlatform>(Class_CGameComponent_OnlinePlatform);
    // The check looks at the unexpanded text: it stops a missing name, not a macro that expands to
    // nothing.
    if (!online || UserName.empty())
        return;
    online->CreateUser(CPropertyUtil::ProcessMacros(UserName), CPropertyUtil::ProcessMacros(Password),
                       CPropertyUtil::ProcessMacros(Email), true);
}
