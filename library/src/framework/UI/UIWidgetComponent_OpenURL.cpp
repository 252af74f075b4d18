/*
 * Hands an address read from XML to the platform services when its event fires. No macros are
 * expanded, so the text in the XML is exactly what gets launched.
 */
#include "framework/UI/UIWidgetComponent_OpenURL.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_OpenURL, &Class_CUIWidgetComponent_EventAction,
                                       return new CUIWidgetComponent_OpenURL();)

void CUIWidgetComponent_OpenURL::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_EventAction::ReadFromXML(element);
    Url = element.getStringAttribute("url", Url);
}

void CUIWidgetComponent_OpenURL::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_EventAction::WriteToXML(element, full);
    element.setAttribute(CString("url"), Url);
}

void CUIWidgetComponent_OpenURL::DoAction()
{
    // An empty address, the state before any XML sets one, makes the action do nothing.
    if (!Url.empty())
        CPlatformServices::ExternalLaunchURL(Url);
}
