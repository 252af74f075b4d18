/*
 * An event action that hands its tag, read from XML or left at its default, to the audio system as
 * the name of the music to stop.
 */
#include "framework/UI/UIWidgetComponent_StopMusic.h"

#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_StopMusic, &Class_CUIWidgetComponent_EventAction,
                                       return new CUIWidgetComponent_StopMusic();)

void CUIWidgetComponent_StopMusic::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_EventAction::WriteToXML(element, full);
    element.setAttribute(CString("tag"), Tag);
}

void CUIWidgetComponent_StopMusic::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_EventAction::ReadFromXML(element);
    // The current tag is the fallback, so an element without the attribute keeps it.
    Tag = element.getStringAttribute("tag", Tag);
}

void CUIWidgetComponent_StopMusic::DoAction()
{
    // Without a running game or an audio system the action does nothing.
    if (CGameComponent_AudioSystem* audio = CGameFramework::Game ? CGameFramework::Game->AudioSystem.Get() : nullptr)
        audio->StopMusic(CIndexedString(Tag.c_str(), CIndexedString::NoNumber), 2.0f);
}
