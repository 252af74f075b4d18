/*
 * Asks the audio system to play a music file under a tag, with both taken from XML. Resource keeps
 * its macros until DoAction runs.
 */
#include "framework/UI/UIWidgetComponent_PlayMusic.h"

#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/core/PropertyUtil.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

IMPLEMENT_STEP_REGISTERED_CLASS_RECORD(CUIWidgetComponent_PlayMusic, &Class_CUIWidgetComponent,
                                       return new CUIWidgetComponent_PlayMusic();)

void CUIWidgetComponent_PlayMusic::WriteToXML(CXmlElement& element, bool full) const
{
    // Calls the plain component and skips the event action in between, as ReadFromXML does, so no
    // event attributes are written that would not be read back.
    CUIWidgetComponent::WriteToXML(element, full);
    element.setAttribute(CString("resource"), Resource);
    element.setAttribute(CString("tag"), Tag);
}

void CUIWidgetComponent_PlayMusic::ReadFromXML(const CXmlElement& element)
{
    CUIWidgetComponent::ReadFromXML(element);
    // An absent resource clears the field, whereas an absent tag keeps the present one.
    Resource = element.getStringAttribute("resource", CString::EmptyString);
    Tag = element.getStringAttribute("tag", Tag);
}

void CUIWidgetComponent_PlayMusic::DoAction()
{
    CGameComponent_AudioSystem* audio = CGameFramework::Game ? CGameFramework::Game->AudioSystem.Get() : nullptr;
    if (audio)
        audio->PlayMusic(CFile(CPropertyUtil::ProcessMacros(Resource)),
                         CIndexedString(Tag.c_str(), CIndexedString::NoNumber), 1, true, true);
}
