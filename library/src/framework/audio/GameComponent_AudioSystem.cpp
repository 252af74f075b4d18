/*
 * Plays one-shot sounds and music through a small tree of volume channels. A sound takes the next
 * source of a rotating pool, while music waits in a queue ordered by priority, whose head is
 * played either by the platform's music player or by streamed sources that take turns. Stopping a
 * piece only starts its fade; the frame's update later finds the source silent, drops the request
 * and starts the next head. The same update carries the volume settings into the channels and
 * moves the listener. Script functions reach all this through the component registered with the
 * game.
 */
#include "framework/audio/GameComponent_AudioSystem.h"

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/audio/AudioSamplerPlaybackNode.h"
#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/audio/ResourceObject_StreamingAudioData.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/Script.h"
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

// Builds a name with an explicit NoNumber. StopNamedSound and IsNamedSoundPlaying compare a tag
// with the base string of names made this way.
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
    // Tested before the clamp, which would not keep it out: min hands NaN on and max then picks 0,
    // so the setting would mean silence instead of full volume.
    if (std::isnan(value))
        return 1.0f;
    // A stored 1.5 is read as 1 and a stored -0.2 as 0; the property itself keeps its value.
    return std::max(0.0f, std::min(value, 1.0f));
}

// Stores the volume as given, since the limits are applied when ReadVolume reads it back. A
// missing property or one of another type is left alone, which also keeps the cast valid.
void WriteVolume(CProperty* property, float volume)
{
    if (property && property->GetType() == PropertyType_Float)
        static_cast<CProperty_Float*>(property)->Set(volume);
}
} // namespace

// The name passed in is ignored: the component is called AudioSystem whatever the description
// says. The channels are made before the sources, because each source is put into its channel as
// it is created.
CGameComponent_AudioSystem::CGameComponent_AudioSystem(const CIndexedString&)
    : CGameComponent(PlainName("AudioSystem"))
{
    if (CGameFramework* game = CGameFramework::Game.Get())
    {
        CPropertyTree& properties = game->GetGameProperties();
        // Both settings are set to full volume first, so that the lookups below find float
        // properties. The pointers are kept, and the volume getters read through them without
        // searching the tree again.
        properties.SetProperty(MusicVolumeKey, CProperty_Float(1.0f));
        properties.SetProperty(SFXVolumeKey, CProperty_Float(1.0f));
        MusicVolumeProperty = properties.GetProperty(MusicVolumeKey, PropertyType_Float);
        SFXVolumeProperty = properties.GetProperty(SFXVolumeKey, PropertyType_Float);
    }

    DefaultUI = CreateAudioChannel("DefaultUI");
    DefaultSFX = CreateAudioChannel("DefaultSFX");
    DefaultMusic = CreateAudioChannel("DefaultMusic");
    // A child of DefaultSFX and not a top-level channel, so it is not in the list that Update
    // walks. The local pointer lets go at the end of the constructor; from then on the parent
    // holds it.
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

    // Only slot 0 is filled. StartFileMusic and UpdateMusicQueue set CurrentOSFileSource to 0 for
    // that reason, and code that moved it elsewhere would have to create a source there first.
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
    // The worker is asked to leave and waited for before anything else goes, so it is no longer
    // running while the sources are released.
    if (WorkerThread)
    {
        WorkerThread->Exit();
        WorkerThread->WaitForExit();
        delete WorkerThread;
        WorkerThread = nullptr;
    }
    // The platform's player is stopped only if the file source was given a file.
    if (OSFileMusicSources[0] && OSFileMusicSources[0]->GetFileSource() != CFile::NonExistant)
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
    // The present name is the default, so a description without the attribute leaves it unchanged.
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
    // The exact class is compared, so streamed data and even a class derived from
    // CResourceObject_AudioData are refused. The static_cast below relies on this test. Callers
    // get null and play nothing.
    if (!data || &data->GetClass() != &Class_CResourceObject_AudioData)
        return nullptr;
    // Takes the slot handed out longest ago without asking whether it still plays. After slot
    // PoolSize - 1 comes slot 0 again, so one sound more than the pool holds cuts off the oldest.
    CAudioObject_SoundSource_StaticBuffer* source = SFXPool[RotationIndex].Get();
    RotationIndex = (RotationIndex + 1) % PoolSize;
    // Stopped before its data, volume and pitch change, so the old sound is not heard with the new
    // settings. Looping is reset too, as the slot may carry it over from its last use.
    source->Stop();
    source->SetAudioResource(static_cast<CResourceObject_AudioData*>(data));
    source->SetVolume(volume, 0.0f);
    source->SetPitchScale(pitchScale);
    source->SetLooping(false);
    return source;
}

// Plays a sound without a place. The tag becomes the name of the pool source, which is how
// StopNamedSound finds it later; it lasts until the slot is handed out again. The unnamed flag has
// no effect.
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
    // Exactly one side places the sound. With PlatformPlacesSounds the source's own 3D handling is
    // off and its voice is not relative to the listener; without it, both are the other way round.
    source->Set3D(!PlatformPlacesSounds);
    if (const CAudioSourceHandle* voice = source->GetHandle())
        CClientAudioSystem::Get()->SetSourceRelativePositionMode(*voice, !PlatformPlacesSounds);
    source->Play();
}

// Stops every source that carries the tag, in both pools, since the same sound may have been
// started several times. The sources keep their names.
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

namespace
{
const float MusicFadeInTime = 2.0f;
const char* const SourceFile = "GameComponent_AudioSystem.cpp";

bool SameFile(const CFile& a, const CFile& b)
{
    return a.GetFullPathName().compare(b.GetFullPathName(), true) == 0;
}

// The callers fill in one kind or the other: streamed data with a NonExistant file, or a file with
// null data. MusicFileName chooses by the data pointer, so a request should not carry both.
CGameComponent_AudioSystem::CMusicRequest MusicRequest(const CIndexedString& tag, unsigned priority,
                                                       CResourceObject_StreamingAudioData* music, const CFile& file,
                                                       bool looping)
{
    CGameComponent_AudioSystem::CMusicRequest request;
    request.Tag = tag;
    request.Priority = priority;
    request.Resource = music;
    request.File = file;
    request.Looping = looping;
    return request;
}

CString MusicFileName(const CGameComponent_AudioSystem::CMusicRequest& request)
{
    const CFile& file = request.Resource ? request.Resource->GetFileSource() : request.File;
    return file.GetRelativePathName(false);
}
} // namespace

// Keeps the queue sorted from high to low priority. The new request goes before the first one of
// strictly lower priority, so equals stay in the order they were asked for: into 5, 3, 3, 1 a new
// 3 goes just before the 1. A piece of equal priority therefore does not displace the head.
void CGameComponent_AudioSystem::InsertMusicRequest(const CMusicRequest& request)
{
    CLogOutput::Printf("AudioSystem: music '%s' asked for at priority %u: %s\n", request.Tag.GetString().c_str(),
                       request.Priority, MusicFileName(request).c_str());
    auto at = std::find_if(MusicRequests.begin(), MusicRequests.end(),
                           [&](const CMusicRequest& queued) { return queued.Priority < request.Priority; });
    MusicRequests.insert(at, request);
    DropStoppedBehindHead();
}

// A stopping request is needed only at the head, where UpdateMusicQueue waits for its fade. If a
// stopping head of priority 3 is passed by a new 5, it slides to second place and is dropped here,
// so it does not come back later.
void CGameComponent_AudioSystem::DropStoppedBehindHead()
{
    // The size test also protects begin() + 1, which is not valid on an empty queue.
    if (MusicRequests.size() > 1)
        MusicRequests.erase(std::remove_if(MusicRequests.begin() + 1, MusicRequests.end(),
                                           [](const CMusicRequest& request) { return request.Stopping; }),
                            MusicRequests.end());
}

// Queues streamed data and starts it if the current source holds something other than the head's
// data. A request that lands behind a head already loaded there just waits its turn.
void CGameComponent_AudioSystem::PlayMusic(CResourceObject_StreamingAudioData* music, const CIndexedString& tag,
                                           unsigned priority, bool platformMayPlay)
{
    CClientAudioSystem* client = CClientAudioSystem::Get();
    // The platform's streaming of music is its music player, which plays files: data that names one is played as
    // that file.
    if (platformMayPlay && client->SupportsHardwareStreaming() && music && music->GetFileSource() != CFile::NonExistant)
    {
        PlayMusic(music->GetFileSource(), tag, priority, true, true);
        return;
    }
    RQAssert(MusicSources[0] && MusicSources[1], "MusicSources[0] && MusicSources[1]", SourceFile, __LINE__,
             "Assert!");
    InsertMusicRequest(MusicRequest(tag, priority, music, CFile::NonExistant, true));
    CAudioObject_SoundSource_StreamingBuffer* current = MusicSources[CurrentMusicSource].Get();
    if (platformMayPlay && client->SupportsHardwareStreaming())
        PlatformStreamed = true;
    else if (current && MusicRequests.front().Resource.Get() != current->GetAudioResource())
    {
        PlatformStreamed = false;
        StartStreamedMusic(music, tag);
    }
    // Looked up again, because StartStreamedMusic may have moved on to another source. That one
    // starts at volume 0 and would stay silent without this fade.
    if (CAudioObject_SoundSource_StreamingBuffer* playing = MusicSources[CurrentMusicSource].Get())
        playing->FadeIn(MusicFadeInTime);
}

// Crossfades: the old source fades out on its own while the next one in turn takes the new piece.
// The fade-in is left to the caller, PlayMusic.
void CGameComponent_AudioSystem::StartStreamedMusic(CResourceObject_StreamingAudioData* music,
                                                    const CIndexedString& tag)
{
    if (CAudioObject_SoundSource_StreamingBuffer* old = MusicSources[CurrentMusicSource].Get())
        old->FadeOut(MusicFadeInTime);
    CurrentMusicSource = (CurrentMusicSource + 1) % NumMusicSources;
    CAudioObject_SoundSource_StreamingBuffer* next = MusicSources[CurrentMusicSource].Get();
    if (!next)
        return;
    CLogOutput::Printf("AudioSystem: music '%s' plays %s\n", tag.GetString().c_str(),
                       music ? music->GetFileSource().GetRelativePathName(false).c_str() : "nothing");
    next->SetAudioResource(music);
    // Silent before it plays, so the piece is not heard at the volume the source had from its last
    // use.
    next->SetVolume(0.0f, 0.0f);
    next->Play();
}

// Takes a music file along one of two ways: to the platform's player if the caller allows it and
// the client supports it, or else as a streamed resource through the other overload. A file that
// does not exist queues nothing.
void CGameComponent_AudioSystem::PlayMusic(const CFile& file, const CIndexedString& tag, unsigned priority,
                                           bool looping, bool platformMayPlay)
{
    if (!file.Exists())
        return;
    RQAssert(MusicSources[0] && MusicSources[1], "MusicSources[0] && MusicSources[1]", SourceFile, __LINE__,
             "Assert!");
    CClientAudioSystem* client = CClientAudioSystem::Get();
    if (platformMayPlay && client->SupportsHardwareStreaming())
    {
        CAudioObject_SoundSource_OSFileStreaming* source = OSFileMusicSources[CurrentOSFileSource].Get();
        // The player already has this file, so the piece is not started over. No request is queued
        // either, and the tag and priority given here are not recorded.
        if (SameFile(source->GetFileSource(), file))
            return;
        InsertMusicRequest(MusicRequest(tag, priority, nullptr, file, looping));
        // The player already has the head's file: the new request landed behind it and waits in
        // the queue.
        if (SameFile(MusicRequests.front().File, source->GetFileSource()))
        {
            PlatformStreamed = true;
            return;
        }
        PlatformStreamed = false;
        CLogOutput::Printf("AudioSystem: music '%s' plays %s\n", tag.GetString().c_str(),
                           file.GetRelativePathName(false).c_str());
        StartFileMusic(file, looping);
        PlatformStreamed = true;
        return;
    }
    PlatformStreamed = false;
    // The copy gets the extension the client streams, so the resource looked up may be a different
    // file from the one named by the caller.
    CFile streamed = file;
    streamed.EnsureExtension(client->GetStreamingFileExtension(), false);
    auto* music = static_cast<CResourceObject_StreamingAudioData*>(CResourceObject::ResourceManager.GetResource(
        streamed, Class_CResourceObject_StreamingAudioData, true));
    // The overloads call each other, but not in a circle: the other one hands a file back only
    // when the platform may play it and supports it, and that case has already returned above.
    PlayMusic(music, tag, priority, platformMayPlay);
}

// Moves the platform's player to another file. The old piece stops at once, without a fade, and
// the new one rises from silence over two seconds.
void CGameComponent_AudioSystem::StartFileMusic(const CFile& file, bool looping)
{
    OSFileMusicSources[CurrentOSFileSource]->Stop();
    CurrentOSFileSource = 0;
    CAudioObject_SoundSource_OSFileStreaming* source = OSFileMusicSources[0].Get();
    source->SetFileSource(file);
    source->SetVolume(0.0f, 0.0f);
    source->SetLooping(looping);
    source->Play();
    source->FadeIn(MusicFadeInTime);
}

// Starts the fade of the head if it carries the tag. A piece further back is not heard yet, so a
// stop for it changes nothing and it stays queued.
void CGameComponent_AudioSystem::StopMusic(const CIndexedString& tag, float seconds)
{
    RQAssert(MusicSources[0].Get() && MusicSources[1].Get(), "MusicSources[0].Get() && MusicSources[1].Get()",
             SourceFile, __LINE__, "Assert!");
    auto found = std::find_if(MusicRequests.begin(), MusicRequests.end(),
                              [&](const CMusicRequest& request) { return request.Tag == tag; });
    // The second test is for an empty queue, where begin() and end() are equal and the first test
    // alone would let the code go on to read a request that is not there.
    if (found != MusicRequests.begin() || found == MusicRequests.end())
        return;
    if (found->IsFileRequest())
        OSFileMusicSources[CurrentOSFileSource]->FadeOut(seconds);
    else if (CAudioObject_SoundSource_StreamingBuffer* current = MusicSources[CurrentMusicSource].Get())
        current->FadeOut(seconds);
    // The request stays at the head as a marker. UpdateMusicQueue removes it once the source is
    // silent.
    found->Stopping = true;
}

// Finishes a stop that StopMusic began. It does nothing until the head is marked as stopping, then
// returns each frame until the fade is over, and only then removes the head and starts the next
// request.
void CGameComponent_AudioSystem::UpdateMusicQueue()
{
    if (MusicRequests.empty() || !MusicRequests.front().Stopping)
        return;
    const bool wasFile = MusicRequests.front().IsFileRequest();
    if (wasFile)
    {
        CAudioObject_SoundSource_OSFileStreaming* source = OSFileMusicSources[CurrentOSFileSource].Get();
        // An exact comparison: the fade has to end on 0 itself, and a volume that stopped just
        // above it would hold up the whole queue.
        if (source->GetVolume() != 0.0f)
            return;
        MusicRequests.erase(MusicRequests.begin());
        source->Stop();
        CurrentOSFileSource = 0;
    }
    else
    {
        CAudioObject_SoundSource_StreamingBuffer* source = MusicSources[CurrentMusicSource].Get();
        if (source && source->GetVolume() != 0.0f)
            return;
        MusicRequests.erase(MusicRequests.begin());
        if (source)
            source->Stop();
        // The next streamed piece goes to the following source, as it does in StartStreamedMusic.
        CurrentMusicSource = (CurrentMusicSource + 1) % NumMusicSources;
    }
    if (MusicRequests.empty())
        return;
    // The next head starts on a source of its own kind: a file given to the streamed sources, or streamed data to
    // the music player, would play nothing.
    const CMusicRequest& next = MusicRequests.front();
    if (next.IsFileRequest())
    {
        CLogOutput::Printf("AudioSystem: music '%s' plays %s\n", next.Tag.GetString().c_str(),
                           next.File.GetRelativePathName(false).c_str());
        CAudioObject_SoundSource_OSFileStreaming* source = OSFileMusicSources[0].Get();
        source->SetFileSource(next.File);
        source->SetVolume(0.0f, 0.0f);
        source->FadeIn(MusicFadeInTime);
        source->SetLooping(next.Looping);
        source->Play();
        return;
    }
    CAudioObject_SoundSource_StreamingBuffer* source = MusicSources[CurrentMusicSource].Get();
    if (!source)
        return;
    CLogOutput::Printf("AudioSystem: music '%s' plays %s\n", next.Tag.GetString().c_str(), MusicFileName(next).c_str());
    // The data is set before the fade and the start, so the source begins with the new piece and
    // from silence.
    source->SetAudioResource(next.Resource.Get());
    source->SetVolume(0.0f, 0.0f);
    source->FadeIn(MusicFadeInTime);
    source->Play();
}

// Only the platform's player has levels to report. While music comes from the streamed sources
// both sides read 0.
void CGameComponent_AudioSystem::GetMusicMeterData(float& left, float& right) const
{
    if (PlatformStreamed)
    {
        CClientAudioSystem::Get()->GetHardwareStreamingMeterData(left, right);
        return;
    }
    left = 0.0f;
    right = 0.0f;
}

// [SECTION] Script functions

namespace
{
// Null when the game has no audio system, so each script function tests the result and then does
// nothing.
CGameComponent_AudioSystem* ScriptAudioSystem()
{
    return CGameFramework::StaticGetGameComponent<CGameComponent_AudioSystem>(Class_CGameComponent_AudioSystem);
}

CIndexedString ScriptTag(const CString& text)
{
    return CIndexedString(text, CIndexedString::NoNumber);
}

// PlayMusic(file, tag, priority [, looping = true]): the platform's music player may play it. A negative priority is
// 0: taken as it is it would outrank every other piece.
int luaPlayMusic(CScript* script)
{
    const CString file = script->GetStringArgument(0, false, CString::EmptyString);
    const CString tag = script->GetStringArgument(1, false, CString::EmptyString);
    // Clamped before the cast, as -1 would turn into the largest unsigned value.
    const int priority = std::max(script->GetIntArgument(2, false, 0), 0);
    const bool looping = script->GetBoolArgument(3, true, true);
    if (CGameComponent_AudioSystem* audio = ScriptAudioSystem())
        audio->PlayMusic(CFile(file), ScriptTag(tag), static_cast<unsigned>(priority), looping, true);
    return 0;
}

// StopMusic(tag, seconds). A fade that is not a finite number of seconds would never end, and the piece with it: it is
// taken as 0.
int luaStopMusic(CScript* script)
{
    const CString tag = script->GetStringArgument(0, false, CString::EmptyString);
    const float given = script->GetFloatArgument(1, false, 0.0f);
    const float seconds = std::isfinite(given) ? given : 0.0f;
    if (CGameComponent_AudioSystem* audio = ScriptAudioSystem())
        audio->StopMusic(ScriptTag(tag), seconds);
    return 0;
}

// IsMusicPlaying(file): the platform's answer.
int luaIsMusicPlaying(CScript* script)
{
    const CString file = script->GetStringArgument(0, false, CString::EmptyString);
    return script->Push(CClientAudioSystem::Get()->IsFilePlaying(CFile(file)));
}

// PlaySound(file [, note = 0 [, tag = ""]]): once, unplaced, through the file's sample player (velocity 128), or
// else its decoded sound at pitch and volume 1.
int luaPlaySound(CScript* script)
{
    const CString file = script->GetStringArgument(0, false, CString::EmptyString);
    const int note = script->GetIntArgument(1, true, 0);
    const CString tag = script->GetStringArgument(2, true, CString::EmptyString);
    CGameComponent_AudioSystem* audio = ScriptAudioSystem();
    if (!audio)
        return 0;
    // The same path is tried first as a sample player and then as plain sound data, so a script
    // need not know which kind the file is.
    CResourceObject* found =
        CResourceObject::ResourceManager.GetResource(CFile(file), Class_CResourceObject_AudioSamplePlayer, true);
    if (auto* player = dynamic_cast<CResourceObject_AudioSamplePlayer*>(found))
    {
        CAudioSamplePlaybackData choice;
        static const CManagedPropertyMap<CIndexedString> NoProperties;
        // Without a root the choice keeps its null sample, as it does when no sample is picked.
        // PlaySound accepts null and plays nothing.
        if (CAudioSamplerPlaybackNode* root = player->GetRootNode())
            root->Process(choice, note, 128, NoProperties);
        audio->PlaySound(choice.AudioData.Get(), true, choice.PitchScale, choice.Volume, tag);
        return 0;
    }
    found = CResourceObject::ResourceManager.GetResource(CFile(file), Class_CResourceObject_AudioData, true);
    // A lookup that found nothing gives a null cast, so an unknown file is passed over in silence.
    if (auto* data = dynamic_cast<CResourceObject_AudioData*>(found))
        audio->PlaySound(data, true, 1.0f, 1.0f, tag);
    return 0;
}

// StopSound(tag)
int luaStopSound(CScript* script)
{
    const CString tag = script->GetStringArgument(0, false, CString::EmptyString);
    if (CGameComponent_AudioSystem* audio = ScriptAudioSystem())
        audio->StopNamedSound(tag);
    return 0;
}

// The pair of null pointers ends the table, since Register is given no count. New functions go
// before it.
const ScriptFuncInfo AudioLuaFuncs[] = {
    {luaPlayMusic, "PlayMusic"},   {luaStopMusic, "StopMusic"}, {luaIsMusicPlaying, "IsMusicPlaying"},
    {luaPlaySound, "PlaySound"},   {luaStopSound, "StopSound"}, {nullptr, nullptr},
};
} // namespace

void CGameComponent_AudioSystem::RegisterScriptFunctions(void*, CScript* script) const
{
    if (script)
        script->Register(AudioLuaFuncs);
}

// [SECTION] Channels and sources

CAudioObject_Channel* CGameComponent_AudioSystem::GetAudioChannel(const CString& name) const
{
    // Takes the channels in order, testing each one's own name and then its children. The cast
    // skips a child of that name that is a plain sound source, and the search goes on with the
    // next channel.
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
    // Names stay unique: a name already in use gives back the channel that has it, which may be a
    // child such as WorldSFX and not a top-level one.
    if (CAudioObject_Channel* existing = GetAudioChannel(name))
        return existing;
    TopLevelChannels.push_back(new CAudioObject_Channel(PlainName(name)));
    // The list holds pointers, so the channel returned stays where it is when the list grows.
    return TopLevelChannels.back().Get();
}

void CGameComponent_AudioSystem::AddSoundSource(CAudioObject_SoundSource& source, CAudioObject_Channel* channel)
{
    CThreadCriticalSection::CScopedLock lock(Lock);
    // Without a channel the source goes to DefaultSFX, and so follows the sound effects volume.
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
    // The parent is looked for among the top-level channels and their direct children before it is
    // touched. A source whose channel is not found there stays in it.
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
    // A null viewport clears the name as well; otherwise UpdateListener would look the old one up
    // again in the next frame.
    ListenerViewportName = viewport ? viewport->GetName() : CString();
    ListenerViewport = viewport;
}

void CGameComponent_AudioSystem::SetListenerPosition(const C3DVector& position)
{
    CThreadCriticalSection::CScopedLock lock(Lock);
    // Kept here in either case, since the sources work out their own 3D effects from it. The
    // platform hears of it only when it places the sounds.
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
    // Looks the viewport up by name when none is held or the held one has another name, for
    // instance after a description was read. If the view manager has none of that name, the search
    // is repeated next frame.
    if (!ListenerViewportName.empty() && (!held || held->GetName() != ListenerViewportName))
    {
        CGameFramework* game = CGameFramework::Game.Get();
        CGameComponent_ViewManager* views = game ? game->ViewManager.Get() : nullptr;
        if (CViewport* found = views ? views->GetViewportByName(ListenerViewportName) : nullptr)
            SetListenerViewport(found);
    }
    // With no viewport the listener stays at its last position.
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
    // Goes to the client as the listener's gain, apart from the channels and the stored settings,
    // and without a clamp.
    MasterVolume = volume;
    CClientAudioSystem::Get()->SetListenerGain(volume);
}

// [SECTION] The frame

void CGameComponent_AudioSystem::Update(float dt)
{
    CGameComponent::Update(dt);
    CClientAudioSystem::Get()->ProcessStreamingAudio();
    // Set anew each frame, so a setting changed by a script or a menu is heard without any notice
    // to this component.
    DefaultMusic->SetVolume(GetMusicVolume(), 0.0f);
    const float sfx = GetSFXVolume();
    DefaultSFX->SetVolume(sfx, 0.0f);
    // Interface sounds have no setting of their own and follow the sound effects.
    DefaultUI->SetVolume(sfx, 0.0f);
    // By index: a source's callback may create a channel.
    for (size_t i = 0; i < TopLevelChannels.size(); ++i)
    {
        // A counted copy and not a reference into the list: a channel added during the update may
        // move the list's storage, and the copy also keeps the channel alive until its update
        // returns.
        CSmartPointer<CAudioObject_Channel> channel = TopLevelChannels[i];
        channel->Update(dt, Listener);
    }
    // The listener moves after the channels were updated, so they work with the position of the
    // frame before.
    UpdateListener();
    // Last, so the queue judges a fading source by the volume this frame's update left it with.
    UpdateMusicQueue();
}

// One pass of background streaming followed by a rest of 30 milliseconds, so at most about 33
// passes a second. It uses no member of the component and takes no lock of its own.
unsigned long CGameComponent_AudioSystem::ThreadUpdate(CThread&, void*)
{
    CClientAudioSystem::Get()->ProcessStreamingAudio();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return 0;
}
