#pragma once
// The game's audio service, always named "AudioSystem": the standard channel tree, two pools of eight one-shot
// sources, the music sources, the listener and the two volume settings. Every frame, also while paused, it gives the
// channels their volumes and updates them with the listener, which then follows the view of its viewport.
//
// Music requests queue by priority and the first one is heard: a file through the platform's music player (the
// OS-file source), streamed data through the two music sources, which take turns so that a new piece fades in while
// the old one fades out. Every change of piece fades in over 2 seconds; a stopped piece leaves the queue once silent.
// Scripts reach music and sounds through the functions RegisterScriptFunctions gives them.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/audio/AudioListener.h"
#include "framework/audio/AudioObject_Channel.h"
#include "framework/audio/AudioObject_SoundSource_OSFileStreaming.h"
#include "framework/audio/AudioObject_SoundSource_StaticBuffer.h"
#include "framework/audio/AudioObject_SoundSource_StreamingBuffer.h"
#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"
#include "framework/io/File.h"
#include "framework/math/Vector.h"

#include <vector>

class CProperty;
class CScript;
class CThread;
class CResourceObject_AudioDataBase;
class CResourceObject_StreamingAudioData;
class CViewport;
class CXmlElement;

class CGameComponent_AudioSystem : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    // Sets both volume settings to 1 and builds the channel tree: DefaultUI, DefaultSFX (with WorldSFX below it) and
    // DefaultMusic, with the pools and the music sources in them.
    explicit CGameComponent_AudioSystem(const CIndexedString& name);
    ~CGameComponent_AudioSystem() override;

    static const unsigned int PoolSize = 8;
    static const unsigned int NumMusicSources = 2;

    // One queued piece of music: a file for the platform's music player, or streamed data (the resource, which may
    // be null: its start then plays nothing).
    struct CMusicRequest
    {
        CIndexedString Tag;
        unsigned int Priority = 0;
        CSmartPointer<CResourceObject_StreamingAudioData> Resource;
        // NonExistant for streamed data.
        CFile File = CFile::NonExistant;
        // Fading out at the head; it leaves the queue once its source is silent.
        bool Stopping = false;
        // Whether the music player repeats the file; streamed data always loops.
        bool Looping = true;

        bool IsFileRequest() const { return !Resource && File != CFile::NonExistant; }
    };

    // "listener_viewport".
    void ReadFromXML(const CXmlElement& element) override;
    void WriteToXML(CXmlElement& element, bool full) const override;
    // The platform's music stops.
    void OnAppShutdownRequested() override;

    // [SECTION] Sound effects
    // Plays data of exactly the class CResourceObject_AudioData once on the next source of the sound-effect pool,
    // at the world position; the source is named after the tag. Other data plays nothing.
    virtual void PlaySound(CResourceObject_AudioDataBase* data, const C3DVector& position, unsigned priority,
                           float pitchScale, float volume, const CString& tag);
    // The same without a place.
    virtual void PlaySound(CResourceObject_AudioDataBase* data, bool, float pitchScale, float volume,
                           const CString& tag);
    // Stops every pooled source (effects, then UI) whose name's base text is the tag.
    void StopNamedSound(const CString& tag);
    void StopAllSounds();
    // Whether the first pooled source named after the tag plays; false when none is.
    bool IsNamedSoundPlaying(const CString& tag) const;

    // Null past the pool's end.
    CAudioObject_SoundSource_StaticBuffer* GetSFXPoolSource(unsigned index) const;
    CAudioObject_SoundSource_StaticBuffer* GetUIPoolSource(unsigned index) const;
    // The pool entry the next PlaySound takes.
    unsigned GetRotationIndex() const { return RotationIndex; }
    CAudioObject_SoundSource_StreamingBuffer* GetMusicSource(unsigned index) const;
    CAudioObject_SoundSource_OSFileStreaming* GetOSFileMusicSource() const;

    // [SECTION] Channels and sources
    // A top-level channel of the name, else the first channel of the name below one; null when none.
    CAudioObject_Channel* GetAudioChannel(const CString& name) const;
    // The channel of the name, or a new top-level one.
    CAudioObject_Channel* CreateAudioChannel(const CString& name);
    // Puts the source in the channel, DefaultSFX when none is given.
    void AddSoundSource(CAudioObject_SoundSource& source, CAudioObject_Channel* channel);
    // Takes the source out of its channel when that channel is in this system's tree.
    void RemoveSoundSource(CAudioObject_SoundSource& source);

    // [SECTION] Listener
    void SetListenerViewport(CViewport* viewport);
    CViewport* GetListenerViewport() const { return ListenerViewport.Get(); }
    const CString& GetListenerViewportName() const { return ListenerViewportName; }
    void SetListenerPosition(const C3DVector& position);
    void SetListenerVelocity(const C3DVector& velocity);
    const CAudioListener& GetListener() const { return Listener; }
    const C3DVector& GetListenerVelocity() const { return ListenerVelocity; }

    // [SECTION] Volumes: the settings "settings.audio.sfxvolume" and "settings.audio.musicvolume", reaching the
    // channels at the next Update. Without the setting a volume reads 1.
    float GetSFXVolume() const;
    float GetMusicVolume() const;
    void SetSFXVolume(float volume);
    void SetMusicVolume(float volume);
    void SetMasterVolume(float volume);
    float GetMasterVolume() const { return MasterVolume; }

    // [SECTION] Music
    // Queues the file when it exists and the OS-file source does not already hold it. When the platform may play it
    // (and can) the music player starts it unless the head's file already plays; otherwise a file without extension
    // gets the platform's streaming one and its streamed data is queued instead.
    void PlayMusic(const CFile& file, const CIndexedString& tag, unsigned priority, bool looping, bool platformMayPlay);
    // Queues the streamed data; a piece other than the current music source's cross-fades in on the other one. On this
    // platform the music player plays what the data names when it may.
    void PlayMusic(CResourceObject_StreamingAudioData* music, const CIndexedString& tag, unsigned priority,
                   bool platformMayPlay);
    // Fades the head out over the seconds when it carries the tag; it leaves the queue once silent and the next
    // request fades in. A tag queued further back, or not at all, stops nothing.
    void StopMusic(const CIndexedString& tag, float seconds);
    // Before the first queued request of lower priority: equal priorities keep their order of arrival.
    void InsertMusicRequest(const CMusicRequest& request);
    // Leaves both levels as they were while the platform plays the music (it gives none here), else 0.
    void GetMusicMeterData(float& left, float& right) const;
    const std::vector<CMusicRequest>& GetMusicRequests() const { return MusicRequests; }
    bool IsPlatformStreamed() const { return PlatformStreamed; }
    CAudioObject_SoundSource_StreamingBuffer* GetCurrentMusicSource() const { return MusicSources[CurrentMusicSource].Get(); }

    // The script functions "PlayMusic", "StopMusic", "IsMusicPlaying", "PlaySound" and "StopSound".
    void RegisterScriptFunctions(void* instance, CScript* script) const override;

    // Channel volumes from the settings, the channels' fades and 3D effects, then the listener and the music; also
    // while the game is paused: menus pause it, and their sounds and fades must still go on.
    void Update(float dt) override;
    bool UpdateWhenPaused() const override { return true; }

    // The body of a worker thread for platforms that stream audio on a thread of their own: streams, then waits
    // 30 ms. This platform streams in Update and never starts one.
    static unsigned long ThreadUpdate(CThread& thread, void* data);

private:
    // The next pool entry, stopped and given the data, pitch and volume of a one-shot sound; nothing for data that is
    // not exactly static (a subclass may hold what a voice cannot play).
    CAudioObject_SoundSource_StaticBuffer* TakePoolSource(CResourceObject_AudioDataBase* data, float pitchScale,
                                                          float volume);
    void UpdateListener();
    // The last step of the frame: a stopped head that is silent leaves the queue and the next one starts.
    void UpdateMusicQueue();
    // A request that takes the head from one fading out ends that one: its stop was asked for.
    void DropStoppedBehindHead();
    void StartFileMusic(const CFile& file, bool looping);
    void StartStreamedMusic(CResourceObject_StreamingAudioData* music, const CIndexedString& tag);

    CProperty* SFXVolumeProperty = nullptr;
    CProperty* MusicVolumeProperty = nullptr;
    float MasterVolume = 1.0f;
    CSmartPointer<CAudioObject_SoundSource_OSFileStreaming> OSFileMusicSources[1];
    CSmartPointer<CAudioObject_SoundSource_StreamingBuffer> MusicSources[NumMusicSources];
    CSmartPointer<CAudioObject_SoundSource_StaticBuffer> SFXPool[PoolSize];
    CSmartPointer<CAudioObject_SoundSource_StaticBuffer> UIPool[PoolSize];
    CSmartPointer<CAudioObject_Channel> DefaultUI;
    CSmartPointer<CAudioObject_Channel> DefaultSFX;
    CSmartPointer<CAudioObject_Channel> DefaultMusic;
    CAudioListener Listener;
    C3DVector ListenerVelocity;
    // Never set on this platform: sounds are attenuated here, not by the platform.
    bool PlatformPlacesSounds = false;
    unsigned CurrentMusicSource = 0;
    unsigned CurrentOSFileSource = 0;
    // WorldSFX is below DefaultSFX, not here.
    std::vector<CSmartPointer<CAudioObject_Channel>> TopLevelChannels;
    CThreadCriticalSection Lock;
    // Never started here; asked to exit on destruction when it is.
    CThread* WorkerThread = nullptr;
    unsigned RotationIndex = 0;
    CWeakPointer<CViewport> ListenerViewport;
    CString ListenerViewportName = "player0";

    std::vector<CMusicRequest> MusicRequests;
    // Set while the music is left to the platform's music player.
    bool PlatformStreamed = false;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_AudioSystem)
