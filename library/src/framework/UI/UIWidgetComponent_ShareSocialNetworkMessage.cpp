/*
 * Keeps a title and a message from XML and passes both to the social network layer when its event
 * fires.
 */
#include "framework/UI/UIWidgetComponent_ShareSocialNetworkMessage.h"

#include "Platform/Platform_Blackberry/SocialNetwork.h"
#include "framework/core/PropertyUtil.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_ShareSocialNetworkMessage, &Class_CUIWidgetComponent_EventAction,
                                       return new CUIWidgetComponent_ShareSocialNetworkMessage();)

void CUIWidgetComponent_ShareSocialNetworkMessage::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_EventAction::ReadFromXML(element);
    // Either text keeps its current value when its attribute is missing.
    Title = element.getStringAttribute("title", Title);
    Message = element.getStringAttribute("message", Message);
}

void CUIWidgetComponent_ShareSocialNetworkMessage::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_EventAction::WriteToXML(element, full);
    element.setAttribute(CString("title"), Title);
    element.setAttribute(CString("message"), Message);
}

void CUIWidgetComponent_ShareSocialNetworkMessage::DoAction()
{
    // Macros are expanded here, so the shared text shows property values as they are at this
    // moment, while the stored texts keep their macros for WriteToXML. Empty texts are passed on
    // too.
    CSocialNetwork::ShareMessage(CPropertyUtil::ProcessMacros(Title), CPropertyUtil::ProcessMacros(Message));
}
