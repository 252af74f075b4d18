#include "framework/audio/GameComponent_AudioSystem.h"

#include "framework/audio/ResourceObject_AudioDataBase.h"

// The class record is built by the central registration unit.

CGameComponent_AudioSystem::CGameComponent_AudioSystem(const CIndexedString&) : CGameComponent(CIndexedString("AudioSystem", CIndexedString::NoNumber))
{
}

void CGameComponent_AudioSystem::PlaySound(CResourceObject_AudioDataBase* data, const C3DVector& position,
                                           unsigned priority, float pitchScale, float volume, const CString& tag)
{
    if (!data)
        return;
    if (StartedSounds.size() >= PoolSize)
        StartedSounds.erase(StartedSounds.begin());
    CPositionedSound sound;
    sound.AudioData = data;
    sound.Position = position;
    sound.Priority = priority;
    sound.PitchScale = pitchScale;
    sound.Volume = volume;
    sound.Tag = tag;
    StartedSounds.push_back(sound);
}

void CGameComponent_AudioSystem::TakeStartedSounds(std::vector<CPositionedSound>& out)
{
    out.swap(StartedSounds);
    StartedSounds.clear();
}
