/*
 * Looks up an audio channel by name when its event fires and picks one of three calls from the
 * configured volume. The settings come from XML and are written back under the same attribute
 * names.
 */
#include "framework/UI/UIWidgetComponent_SetAudioChannelVolume.h"

#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_SetAudioChannelVolume, &Class_CUIWidgetComponent_EventAction,
                                       return new CUIWidgetComponent_SetAudioChannelVolume();)

void CUIWidgetComponent_SetAudioChannelVolume::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_EventAction::WriteToXML(element, full);
    element.setAttribute(CString("channel_name"), ChannelName);
    element.setAttribute(CString("fade_time"), FadeTime);
    element.setAttribute(CString("volume"), Volume);
}

void CUIWidgetComponent_SetAudioChannelVolume::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_EventAction::ReadFromXML(element);
    // Each setting falls back to its current value, so a missing attribute keeps the default or
    // what an earlier read left.
    ChannelName = element.getStringAttribute("channel_name", ChannelName);
    FadeTime = element.getFloatAttribute("fade_time", FadeTime);
    Volume = element.getFloatAttribute("volume", Volume);
}

void CUIWidgetComponent_SetAudioChannelVolume::DoAction()
{
    CGameComponent_AudioSystem* audio = CGameFramework::Game ? CGameFramework::Game->AudioSystem.Get() : nullptr;
    // Looked up on each run, so a channel may appear after the XML was read; without one the
    // action does nothing.
    CAudioObject_Channel* channel = audio ? audio->GetAudioChannel(ChannelName) : nullptr;
    if (!channel)
        return;
    // With 0.0005 the channel fades out and with 0.9995 it fades in, both over FadeTime; 0.5 is
    // set directly and FadeTime plays no part.
    if (Volume < 0.001f)
        channel->FadeOut(FadeTime);
    else if (Volume > 0.999f)
        channel->FadeIn(FadeTime);
    else
        channel->SetVolume(Volume, 0.0f);
}
