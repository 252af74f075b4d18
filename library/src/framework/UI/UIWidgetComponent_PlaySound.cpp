/*
 * Loads an audio sample player named in XML and plays one sound from it when the event fires.
 * DoAction lets the player's node tree fill in a playback request for the key, then passes the
 * chosen sample, pitch and volume to the audio system.
 */
#include "framework/UI/UIWidgetComponent_PlaySound.h"

#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/core/ResourceManager.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_PlaySound, &Class_CUIWidgetComponent_EventAction,
                                       return new CUIWidgetComponent_PlaySound();)

void CUIWidgetComponent_PlaySound::WriteToXML(CXmlElement& element, bool full) const
{
    CUIWidgetComponent_EventAction::WriteToXML(element, full);
    const CFile file = SamplePlayer ? SamplePlayer->GetFileSource() : CFile::NonExistant;
    // The file is written twice, in an Audio child and on the element itself; ReadFromXML here
    // uses only the attribute.
    auto* audio = new CXmlElement(CString("Audio"));
    audio->setAttribute(CString("resource"), file);
    element.addChildElement(audio);
    element.setAttribute(CString("resource"), file);
    element.setAttribute(CString("key"), Key);
}

void CUIWidgetComponent_PlaySound::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent_EventAction::ReadFromXML(element);
    // Cleared first so that an absent attribute leaves no player. A resource of another type also
    // ends as null through the dynamic_cast.
    SamplePlayer = nullptr;
    if (element.hasAttribute(CString("resource")))
        SamplePlayer = dynamic_cast<CResourceObject_AudioSamplePlayer*>(CResourceObject::ResourceManager.GetResource(
            CFile(element.getStringAttribute("resource", CString::EmptyString)),
            Class_CResourceObject_AudioSamplePlayer, true));
    Key = element.getIntAttribute("key", Key);
}

void CUIWidgetComponent_PlaySound::DoAction()
{
    CAudioSamplerPlaybackNode* root = SamplePlayer ? SamplePlayer->GetRootNode() : nullptr;
    if (!root)
        return;
    CAudioSamplePlaybackData request;
    // One empty map serves every call, since no properties influence the choice.
    static const CManagedPropertyMap<CIndexedString> NoProperties;
    root->Process(request, Key, 1, NoProperties);
    if (CGameComponent_AudioSystem* audio = CGameFramework::Game ? CGameFramework::Game->AudioSystem.Get() : nullptr)
        audio->PlaySound(request.AudioData.Get(), true, request.PitchScale, request.Volume, CString());
}
