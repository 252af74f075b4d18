#pragma once
// Gives a level its music: while its object is active it asks the audio system for its music at its priority, and
// fades that tag out over 2 seconds when the object is deactivated.

#include "framework/audio/ResourceObject_StreamingAudioData.h"
#include "framework/core/IndexedString.h"
#include "framework/core/ObjectComponentBase.h"

class CObjectComponent_MusicPlayer : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_MusicPlayer(const CIndexedString& name) : CObjectComponentBase(name) {}

    void WriteToXML(CXmlElement& element, bool full) const override;
    // Every "Music" child in turn; each resets what it leaves out ("LevelMusic", priority 0), a music file that
    // cannot be had leaves the music as it was.
    void ReadFromXML(const CXmlElement& element) override;
    void GetDebugText(std::vector<CString>& lines) const override;
    void OnActivate() override;
    void OnDeactivate() override;

    // Null clears it.
    void SetAudioResource(CResourceObject_StreamingAudioData* music) { Music = music; }
    CResourceObject_StreamingAudioData* GetAudioResource() const { return Music.Get(); }

    CIndexedString Tag = CIndexedString("LevelMusic", CIndexedString::NoNumber);
    int Priority = 0;

private:
    CSmartPointer<CResourceObject_StreamingAudioData> Music;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_MusicPlayer)
