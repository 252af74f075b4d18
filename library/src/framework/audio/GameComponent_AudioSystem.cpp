#include "framework/audio/GameComponent_AudioSystem.h"

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "framework/audio/AudioListener.h"
#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/audio/ResourceObject_StreamingAudioData.h"
#include "framework/core/LogOutput.h"

#include <algorithm>
#include <cmath>

// The class record is built by the central registration unit.

CGameComponent_AudioSystem::CGameComponent_AudioSystem(const CIndexedString&)
    : CGameComponent(CIndexedString("AudioSystem", CIndexedString::NoNumber)), PlayingFile(CFile::NonExistant)
{
    for (const char* name : {"DefaultUI", "DefaultSFX", "DefaultMusic", "WorldSFX"})
        Channels.push_back(new CAudioObject_Channel(CIndexedString(name, CIndexedString::NoNumber)));
}

CGameComponent_AudioSystem::~CGameComponent_AudioSystem()
{
    StopPlayer();
}

// [SECTION] Sounds

void CGameComponent_AudioSystem::PlaySound(CResourceObject_AudioDataBase* data, const C3DVector& position,
                                           unsigned priority, float pitchScale, float volume, const CString& tag)
{
    if (data)
        RecordSound(data, position, true, priority, pitchScale, volume, tag);
}

void CGameComponent_AudioSystem::PlaySound(CResourceObject_AudioDataBase* data, bool, float pitchScale, float volume,
                                           const CString& tag)
{
    if (dynamic_cast<CResourceObject_AudioData*>(data))
        RecordSound(data, C3DVector(), false, 1, pitchScale, volume, tag);
}

void CGameComponent_AudioSystem::RecordSound(CResourceObject_AudioDataBase* data, const C3DVector& position,
                                             bool positioned, unsigned priority, float pitchScale, float volume,
                                             const CString& tag)
{
    if (StartedSounds.size() >= PoolSize)
        StartedSounds.erase(StartedSounds.begin());
    CPositionedSound sound;
    sound.AudioData = data;
    sound.Position = position;
    sound.Priority = priority;
    sound.PitchScale = pitchScale;
    sound.Volume = volume;
    sound.Tag = tag;
    sound.Positioned = positioned;
    StartedSounds.push_back(sound);
}

void CGameComponent_AudioSystem::TakeStartedSounds(std::vector<CPositionedSound>& out)
{
    out.swap(StartedSounds);
    StartedSounds.clear();
}

// [SECTION] Music

void CGameComponent_AudioSystem::PlayMusic(const CFile& file, const CIndexedString& tag, unsigned priority, bool loop,
                                           bool hardwareStreaming)
{
    if (!file.Exists())
        return;
    CMusicRequest request;
    request.Tag = tag;
    request.File = file;
    request.Priority = priority;
    request.Loop = loop;
    request.HardwareStreaming = hardwareStreaming;
    QueueMusic(request);
}

void CGameComponent_AudioSystem::PlayMusic(CResourceObject_StreamingAudioData* music, const CIndexedString& tag,
                                           unsigned priority, bool hardwareStreaming)
{
    if (!music)
        return;
    CMusicRequest request;
    request.Tag = tag;
    request.File = music->GetFileSource();
    request.Music = music;
    request.Priority = priority;
    request.HardwareStreaming = hardwareStreaming;
    QueueMusic(request);
}

void CGameComponent_AudioSystem::QueueMusic(const CMusicRequest& request)
{
    CLogOutput::Printf("AudioSystem: music '%s' asked for at priority %u: %s\n", request.Tag.GetString().c_str(),
                       request.Priority, request.File.GetRelativePathName(false).c_str());
    auto at = std::find_if(MusicRequests.begin(), MusicRequests.end(),
                           [&](const CMusicRequest& queued) { return queued.Priority < request.Priority; });
    MusicRequests.insert(at, request);
    PlayFirstRequest();
}

void CGameComponent_AudioSystem::StopPlayer()
{
    if (PlayingFile != CFile::NonExistant)
        CClientAudioSystem::Get()->StopHardwareStreaming();
    PlayingFile = CFile::NonExistant;
    MusicVolume = 1.0f;
    MusicFadeRate = 0.0f;
}

void CGameComponent_AudioSystem::PlayFirstRequest()
{
    // The first request keeps the player until its fade-out ends.
    if (!MusicRequests.empty() && MusicRequests.front().Stopping)
        return;
    // A request that took over ends any fade-out behind it.
    const bool endedFade = std::any_of(MusicRequests.begin(), MusicRequests.end(),
                                       [](const CMusicRequest& request) { return request.Stopping; });
    EndStoppedRequests();
    const CFile wanted = MusicRequests.empty() ? CFile::NonExistant : MusicRequests.front().File;
    if (wanted == PlayingFile && !endedFade)
        return;
    StopPlayer();
    if (MusicRequests.empty())
        return;
    PlayingFile = wanted;
    CLogOutput::Printf("AudioSystem: music '%s' plays %s\n", MusicRequests.front().Tag.GetString().c_str(),
                       PlayingFile.GetRelativePathName(false).c_str());
    CClientAudioSystem::Get()->PlayFileWithHardwareStreaming(PlayingFile, MusicRequests.front().Loop);
}

void CGameComponent_AudioSystem::EndStoppedRequests()
{
    MusicRequests.erase(std::remove_if(MusicRequests.begin(), MusicRequests.end(),
                                       [](const CMusicRequest& request) { return request.Stopping; }),
                        MusicRequests.end());
}

void CGameComponent_AudioSystem::StopMusic(const CIndexedString& tag, float seconds)
{
    if (MusicRequests.empty() || !(MusicRequests.front().Tag == tag))
        return;
    MusicRequests.front().Stopping = true;
    if (!(seconds > 0.0f) || !std::isfinite(seconds))
    {
        MusicVolume = 0.0f;
        Update(0.0f);
        return;
    }
    MusicFadeRate = -MusicVolume / seconds;
}

// [SECTION] Channels and the frame

CAudioObject_Channel* CGameComponent_AudioSystem::GetAudioChannel(const CString& name) const
{
    for (const CSmartPointer<CAudioObject_Channel>& channel : Channels)
        if (channel->GetName().GetString() == name)
            return channel.Get();
    return nullptr;
}

void CGameComponent_AudioSystem::AddSoundSource(CAudioObject_SoundSource* source, CAudioObject_Channel* channel)
{
    if (!channel)
        channel = GetAudioChannel("DefaultSFX");
    if (source && channel)
        channel->AddSoundSource(*source);
}

void CGameComponent_AudioSystem::RemoveSoundSource(CAudioObject_SoundSource* source)
{
    if (!source)
        return;
    for (const CSmartPointer<CAudioObject_Channel>& channel : Channels)
        channel->RemoveSoundSource(*source);
}

void CGameComponent_AudioSystem::Update(float dt)
{
    CGameComponent::Update(dt);
    const CAudioListener listener;
    for (const CSmartPointer<CAudioObject_Channel>& channel : Channels)
        channel->Update(dt, listener);
    if (MusicRequests.empty() || !MusicRequests.front().Stopping)
        return;
    MusicVolume = std::max(0.0f, MusicVolume + MusicFadeRate * dt);
    if (MusicVolume > 0.0f)
    {
        CClientAudioSystem::Get()->SetHardwareStreamingVolume(MusicVolume);
        return;
    }
    StopPlayer();
    EndStoppedRequests();
    PlayFirstRequest();
}
