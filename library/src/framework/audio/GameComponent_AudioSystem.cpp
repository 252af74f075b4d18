#include "framework/audio/GameComponent_AudioSystem.h"

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/audio/ResourceObject_StreamingAudioData.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/game/GameFramework.h"
#include "framework/io/XmlElement.h"
#include "framework/threads/Thread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

// The class record is built by the central registration unit.

namespace
{
const char* const SFXVolumeKey = "settings.audio.sfxvolume";
const char* const MusicVolumeKey = "settings.audio.musicvolume";

CIndexedString PlainName(const CString& text)
{
    return CIndexedString(text, CIndexedString::NoNumber);
}

// A setting is written by players and settings files: it is a gain from silent to full, and what is no number plays
// at full volume rather than reaching the mix (the music player takes nothing louder).
float ReadVolume(const CProperty* property)
{
    if (!property || property->GetType() != PropertyType_Float)
        return 1.0f;
    const float value = static_cast<const CProperty_Float*>(property)->GetValue();
    if (std::isnan(value))
        return 1.0f;
    return std::max(0.0f, std::min(value, 1.0f));
}

void WriteVolume(CProperty* property, float volume)
{
    if (property && property->GetType() == PropertyType_Float)
        static_cast<CProperty_Float*>(property)->Set(volume);
}
} // namespace

CGameComponent_AudioSystem::CGameComponent_AudioSystem(const CIndexedString&)
    : CGameComponent(PlainName("AudioSystem")), PlayingFile(CFile::NonExistant)
{
    if (CGameFramework* game = CGameFramework::Game.Get())
    {
        CPropertyTree& properties = game->GetGameProperties();
        properties.SetProperty(MusicVolumeKey, CProperty_Float(1.0f));
        properties.SetProperty(SFXVolumeKey, CProperty_Float(1.0f));
        MusicVolumeProperty = properties.GetProperty(MusicVolumeKey, PropertyType_Float);
        SFXVolumeProperty = properties.GetProperty(SFXVolumeKey, PropertyType_Float);
    }

    DefaultUI = CreateAudioChannel("DefaultUI");
    DefaultSFX = CreateAudioChannel("DefaultSFX");
    DefaultMusic = CreateAudioChannel("DefaultMusic");
    CSmartPointer<CAudioObject_Channel> world = new CAudioObject_Channel(PlainName("WorldSFX"));
    DefaultSFX->AddSoundSource(*world);

    CClientAudioSystem* client = CClientAudioSystem::Get();
    for (CSmartPointer<CAudioObject_SoundSource_StreamingBuffer>& source : MusicSources)
    {
        source = new CAudioObject_SoundSource_StreamingBuffer(PlainName("MusicSource"));
        if (const CAudioSourceHandle* voice = source->GetHandle())
            client->SetSourceRelativePositionMode(*voice, true);
        AddSoundSource(*source, DefaultMusic.Get());
    }
    for (CSmartPointer<CAudioObject_SoundSource_StreamingBuffer>& source : MusicSources)
        source->SetLooping(true);

    OSFileMusicSources[0] = new CAudioObject_SoundSource_OSFileStreaming(PlainName("OSFileMusicSource"));
    OSFileMusicSources[0]->SetLooping(true);
    AddSoundSource(*OSFileMusicSources[0], DefaultMusic.Get());

    for (CSmartPointer<CAudioObject_SoundSource_StaticBuffer>& source : SFXPool)
    {
        source = new CAudioObject_SoundSource_StaticBuffer(PlainName("SFXSource"));
        AddSoundSource(*source, DefaultSFX.Get());
    }
    for (CSmartPointer<CAudioObject_SoundSource_StaticBuffer>& source : UIPool)
    {
        source = new CAudioObject_SoundSource_StaticBuffer(PlainName("UISource"));
        AddSoundSource(*source, DefaultUI.Get());
    }
}

CGameComponent_AudioSystem::~CGameComponent_AudioSystem()
{
    if (WorkerThread)
    {
        WorkerThread->Exit();
        WorkerThread->WaitForExit();
        delete WorkerThread;
        WorkerThread = nullptr;
    }
    if (PlayingFile != CFile::NonExistant)
        CClientAudioSystem::Get()->StopHardwareStreaming();
    ListenerViewport = nullptr;
    MusicRequests.clear();
    // Channels first: each holds its children, which go with the pools' and music's own references below.
    TopLevelChannels.clear();
    DefaultUI = nullptr;
    DefaultSFX = nullptr;
    DefaultMusic = nullptr;
    for (auto& source : SFXPool)
        source = nullptr;
    for (auto& source : UIPool)
        source = nullptr;
    for (auto& source : MusicSources)
        source = nullptr;
    OSFileMusicSources[0] = nullptr;
}

void CGameComponent_AudioSystem::ReadFromXML(const CXmlElement& element)
{
    CGameComponent::ReadFromXML(element);
    ListenerViewportName = element.getStringAttribute("listener_viewport", ListenerViewportName);
}

void CGameComponent_AudioSystem::WriteToXML(CXmlElement& element, bool full) const
{
    CGameComponent::WriteToXML(element, full);
    element.setAttribute("listener_viewport", ListenerViewportName);
}

void CGameComponent_AudioSystem::OnAppShutdownRequested()
{
    CClientAudioSystem::Get()->StopHardwareStreaming();
}

// [SECTION] Sounds

CAudioObject_SoundSource_StaticBuffer* CGameComponent_AudioSystem::TakePoolSource(CResourceObject_AudioDataBase* data,
                                                                                   float pitchScale, float volume)
{
    if (!data || &data->GetClass() != &Class_CResourceObject_AudioData)
        return nullptr;
    CAudioObject_SoundSource_StaticBuffer* source = SFXPool[RotationIndex].Get();
    RotationIndex = (RotationIndex + 1) % PoolSize;
    source->Stop();
    source->SetAudioResource(static_cast<CResourceObject_AudioData*>(data));
    source->SetVolume(volume, 0.0f);
    source->SetPitchScale(pitchScale);
    source->SetLooping(false);
    return source;
}

void CGameComponent_AudioSystem::PlaySound(CResourceObject_AudioDataBase* data, bool, float pitchScale, float volume,
                                           const CString& tag)
{
    CAudioObject_SoundSource_StaticBuffer* source = TakePoolSource(data, pitchScale, volume);
    if (!source)
        return;
    source->Set3D(false);
    source->SetName(PlainName(tag));
    if (const CAudioSourceHandle* voice = source->GetHandle())
        CClientAudioSystem::Get()->SetSourceRelativePositionMode(*voice, true);
    source->Play();
}

void CGameComponent_AudioSystem::PlaySound(CResourceObject_AudioDataBase* data, const C3DVector& position, unsigned,
                                           float pitchScale, float volume, const CString& tag)
{
    CAudioObject_SoundSource_StaticBuffer* source = TakePoolSource(data, pitchScale, volume);
    if (!source)
        return;
    source->Set3DPosition(position);
    // Before the source is marked 3D: one whose last sound was not 3D keeps its old attenuation until the next frame.
    source->Calculate3DEffects(Listener);
    source->SetName(PlainName(tag));
    source->Set3D(!PlatformPlacesSounds);
    if (const CAudioSourceHandle* voice = source->GetHandle())
        CClientAudioSystem::Get()->SetSourceRelativePositionMode(*voice, !PlatformPlacesSounds);
    source->Play();
}

void CGameComponent_AudioSystem::StopNamedSound(const CString& tag)
{
    for (auto* pool : {&SFXPool, &UIPool})
        for (const CSmartPointer<CAudioObject_SoundSource_StaticBuffer>& source : *pool)
            if (source->GetName().GetBaseString() == tag)
                source->Stop();
}

void CGameComponent_AudioSystem::StopAllSounds()
{
    for (auto* pool : {&SFXPool, &UIPool})
        for (const CSmartPointer<CAudioObject_SoundSource_StaticBuffer>& source : *pool)
            source->Stop();
}

bool CGameComponent_AudioSystem::IsNamedSoundPlaying(const CString& tag) const
{
    for (auto* pool : {&SFXPool, &UIPool})
        for (const CSmartPointer<CAudioObject_SoundSource_StaticBuffer>& source : *pool)
            if (source->GetName().GetBaseString() == tag)
                return source->IsPlaying();
    return false;
}

CAudioObject_SoundSource_StaticBuffer* CGameComponent_AudioSystem::GetSFXPoolSource(unsigned index) const
{
    return index < PoolSize ? SFXPool[index].Get() : nullptr;
}

CAudioObject_SoundSource_StaticBuffer* CGameComponent_AudioSystem::GetUIPoolSource(unsigned index) const
{
    return index < PoolSize ? UIPool[index].Get() : nullptr;
}

CAudioObject_SoundSource_StreamingBuffer* CGameComponent_AudioSystem::GetMusicSource(unsigned index) const
{
    return index < NumMusicSources ? MusicSources[index].Get() : nullptr;
}

CAudioObject_SoundSource_OSFileStreaming* CGameComponent_AudioSystem::GetOSFileMusicSource() const
{
    return OSFileMusicSources[CurrentOSFileSource].Get();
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
    MusicFadeRate = 0.0f;
    SetMusicFade(1.0f);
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
        MusicFadeVolume = 0.0f;
        UpdateMusic(0.0f);
        return;
    }
    MusicFadeRate = -MusicFadeVolume / seconds;
}

// The fade reaches the player through the music channel's OS-file source, so the music setting scales it too.
void CGameComponent_AudioSystem::SetMusicFade(float volume)
{
    MusicFadeVolume = volume;
    if (OSFileMusicSources[0])
        OSFileMusicSources[0]->SetVolume(volume, 0.0f);
}

// [SECTION] Channels and sources

CAudioObject_Channel* CGameComponent_AudioSystem::GetAudioChannel(const CString& name) const
{
    for (const CSmartPointer<CAudioObject_Channel>& channel : TopLevelChannels)
    {
        if (channel->GetName().GetString() == name)
            return channel.Get();
        if (auto* found = dynamic_cast<CAudioObject_Channel*>(channel->GetChild(name)))
            return found;
    }
    return nullptr;
}

CAudioObject_Channel* CGameComponent_AudioSystem::CreateAudioChannel(const CString& name)
{
    if (CAudioObject_Channel* existing = GetAudioChannel(name))
        return existing;
    TopLevelChannels.push_back(new CAudioObject_Channel(PlainName(name)));
    return TopLevelChannels.back().Get();
}

void CGameComponent_AudioSystem::AddSoundSource(CAudioObject_SoundSource& source, CAudioObject_Channel* channel)
{
    CThreadCriticalSection::CScopedLock lock(Lock);
    if (!channel)
        channel = DefaultSFX.Get();
    if (channel)
        channel->AddSoundSource(source);
}

void CGameComponent_AudioSystem::RemoveSoundSource(CAudioObject_SoundSource& source)
{
    CThreadCriticalSection::CScopedLock lock(Lock);
    CAudioObject_Channel* parent = source.GetParentChannel();
    if (!parent)
        return;
    // The source may be the last reference to itself, and its channel may be one that only it keeps: hold both.
    CSmartPointer<CAudioObject_SoundSource> keep(&source);
    for (const CSmartPointer<CAudioObject_Channel>& channel : TopLevelChannels)
    {
        if (channel.Get() == parent)
        {
            channel->RemoveSoundSource(source);
            return;
        }
        for (CAudioObject_SoundSource* child : channel->GetSoundSources())
            if (child == parent)
            {
                parent->RemoveSoundSource(source);
                return;
            }
    }
}

// [SECTION] Listener

void CGameComponent_AudioSystem::SetListenerViewport(CViewport* viewport)
{
    ListenerViewportName = viewport ? viewport->GetName() : CString();
    ListenerViewport = viewport;
}

void CGameComponent_AudioSystem::SetListenerPosition(const C3DVector& position)
{
    CThreadCriticalSection::CScopedLock lock(Lock);
    Listener.SetPosition(position);
    if (PlatformPlacesSounds)
        CClientAudioSystem::Get()->SetListenerPosition(position.X, position.Y, position.Z);
}

void CGameComponent_AudioSystem::SetListenerVelocity(const C3DVector& velocity)
{
    CThreadCriticalSection::CScopedLock lock(Lock);
    ListenerVelocity = velocity;
    if (PlatformPlacesSounds)
        CClientAudioSystem::Get()->SetListenerVelocity(velocity.X, velocity.Y, velocity.Z);
}

void CGameComponent_AudioSystem::UpdateListener()
{
    CViewport* held = ListenerViewport.Get();
    if (!ListenerViewportName.empty() && (!held || held->GetName() != ListenerViewportName))
    {
        CGameFramework* game = CGameFramework::Game.Get();
        CGameComponent_ViewManager* views = game ? game->ViewManager.Get() : nullptr;
        if (CViewport* found = views ? views->GetViewportByName(ListenerViewportName) : nullptr)
            SetListenerViewport(found);
    }
    if (CViewport* viewport = ListenerViewport.Get())
        SetListenerPosition(viewport->GetClientView().GetPosition());
}

// [SECTION] Volumes

float CGameComponent_AudioSystem::GetSFXVolume() const
{
    return ReadVolume(SFXVolumeProperty);
}

float CGameComponent_AudioSystem::GetMusicVolume() const
{
    return ReadVolume(MusicVolumeProperty);
}

void CGameComponent_AudioSystem::SetSFXVolume(float volume)
{
    WriteVolume(SFXVolumeProperty, volume);
}

void CGameComponent_AudioSystem::SetMusicVolume(float volume)
{
    WriteVolume(MusicVolumeProperty, volume);
}

void CGameComponent_AudioSystem::SetMasterVolume(float volume)
{
    MasterVolume = volume;
    CClientAudioSystem::Get()->SetListenerGain(volume);
}

// [SECTION] The frame

void CGameComponent_AudioSystem::Update(float dt)
{
    CGameComponent::Update(dt);
    CClientAudioSystem::Get()->ProcessStreamingAudio();
    DefaultMusic->SetVolume(GetMusicVolume(), 0.0f);
    const float sfx = GetSFXVolume();
    DefaultSFX->SetVolume(sfx, 0.0f);
    DefaultUI->SetVolume(sfx, 0.0f);
    // By index: a source's callback may create a channel.
    for (size_t i = 0; i < TopLevelChannels.size(); ++i)
    {
        CSmartPointer<CAudioObject_Channel> channel = TopLevelChannels[i];
        channel->Update(dt, Listener);
    }
    UpdateListener();
    UpdateMusic(dt);
}

unsigned long CGameComponent_AudioSystem::ThreadUpdate(CThread&, void*)
{
    CClientAudioSystem::Get()->ProcessStreamingAudio();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return 0;
}

void CGameComponent_AudioSystem::UpdateMusic(float dt)
{
    if (MusicRequests.empty() || !MusicRequests.front().Stopping)
        return;
    SetMusicFade(std::max(0.0f, MusicFadeVolume + MusicFadeRate * dt));
    if (MusicFadeVolume > 0.0f)
        return;
    StopPlayer();
    EndStoppedRequests();
    PlayFirstRequest();
}
