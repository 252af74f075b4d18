/*
 * Hands a streaming music resource to the audio system on activation and stops it by its tag on
 * deactivation. Music, tag and priority come from XML or are set directly, and a change made while
 * the component is active waits for the next activation, since nothing here passes it on. Without
 * music or an audio system both calls are left out.
 */
#include "framework/components/ObjectComponent_MusicPlayer.h"

#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/core/ResourceManager.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"

// The class record is built by the central registration unit.

namespace
{
CGameComponent_AudioSystem* AudioSystem()
{
    // Game may be null, so both callers test the result before using it.
    return CGameFramework::Game ? CGameFramework::Game->AudioSystem.Get() : nullptr;
}
} // namespace

void CObjectComponent_MusicPlayer::WriteToXML(CXmlElement& element, bool full) const
{
    CObjectComponentBase::WriteToXML(element, full);
    auto* music = new CXmlElement(CString("Music"));
    music->setAttribute(CString("Resource"), Music ? Music->GetFileSource().GetRelativePathName(false) : CString());
    music->setAttribute(CString("Tag"), Tag.GetString());
    music->setAttribute(CString("Priority"), Priority);
    element.addChildElement(music);
}

void CObjectComponent_MusicPlayer::ReadFromXML(const CXmlElement& element)
{
    CObjectComponentBase::ReadFromXML(element);
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (!child->hasTagName("Music"))
            continue;
        // An empty path skips the lookup, so Music keeps what it had while Tag and Priority are
        // still read.
        const CString path = child->getStringAttribute("Resource", CString::EmptyString);
        CResourceObject* found =
            path.empty() ? nullptr
                         : CResourceObject::ResourceManager.GetResource(CFile(path),
                                                                        Class_CResourceObject_StreamingAudioData, true);
        if (auto* music = dynamic_cast<CResourceObject_StreamingAudioData*>(found))
            Music = music;
        Tag = CIndexedString(child->getStringAttribute("Tag", CString("LevelMusic")), CIndexedString::NoNumber);
        Priority = child->getIntAttribute("Priority", 0);
    }
}

void CObjectComponent_MusicPlayer::GetDebugText(std::vector<CString>& lines) const
{
    // The tag is joined on outside Printf, so a percent sign in it is not taken for a format.
    // Priority is shown as unsigned: -1 appears as 4294967295.
    CString line =
        CString("Music: ") + CString::Printf("%u priority. Tag: '", unsigned(Priority)) + Tag.GetString() + "'";
    if (Music)
        line += Music->GetFileSource().GetDebugLine();
    lines.push_back(line);
}

void CObjectComponent_MusicPlayer::OnActivate()
{
    OnOwnerMove();
    CGameComponent_AudioSystem* audio = AudioSystem();
    if (Music && audio)
        audio->PlayMusic(Music.Get(), Tag, unsigned(Priority), true);
}

void CObjectComponent_MusicPlayer::OnDeactivate()
{
    CGameComponent_AudioSystem* audio = AudioSystem();
    // The stop goes by tag alone, so Tag must still be the one PlayMusic was given.
    if (Music && audio)
        audio->StopMusic(Tag, 2.0f);
}
