#pragma once
// The game's audio service, always named "AudioSystem": the standard channel tree, two pools of eight one-shot
// sources, the music sources, the listener and the two volume settings. Every frame, also while paused, it gives the
// channels their volumes and updates them with the listener, which then follows the view of its viewport.
//
// Music requests queue by priority; the first one is heard, through the platform's music player.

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

    // One queued piece of music: a file, or a streaming resource (which always loops).
    struct CMusicRequest
    {
        CIndexedString Tag;
        CFile File;
        CSmartPointer<CResourceObject_StreamingAudioData> Music;
        unsigned int Priority = 0;
        bool Loop = true;
        // Whether the caller let the platform's music player stream it (every request plays there on this platform).
        bool HardwareStreaming = false;
        // Fading out; it leaves the list when the fade ends.
        bool Stopping = false;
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
    // Queues the request after every one of equal or higher priority; nothing for a file that does not exist.
    void PlayMusic(const CFile& file, const CIndexedString& tag, unsigned priority, bool loop, bool hardwareStreaming);
    // The same for a streaming resource; nothing for null.
    void PlayMusic(CResourceObject_StreamingAudioData* music, const CIndexedString& tag, unsigned priority,
                   bool hardwareStreaming);
    // Fades the first request out over the seconds when it carries the tag; it then leaves the list and the next
    // one plays. Other requests of the tag stay.
    void StopMusic(const CIndexedString& tag, float seconds);
    const std::vector<CMusicRequest>& GetMusicRequests() const { return MusicRequests; }
    // The fade of the music heard now: 1, or less while it fades out.
    float GetMusicFadeVolume() const { return MusicFadeVolume; }
    bool IsMusicFadingOut() const { return MusicFadeRate < 0.0f; }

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
    // The fade-out of the first request, ending it when it is silent.
    void UpdateMusic(float dt);
    void QueueMusic(const CMusicRequest& request);
    // Hands the first request to the music player when it is not the one heard.
    void PlayFirstRequest();
    void EndStoppedRequests();
    void StopPlayer();
    void SetMusicFade(float volume);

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
    // The file the music player was given, NonExistant when none.
    CFile PlayingFile;
    float MusicFadeVolume = 1.0f;
    float MusicFadeRate = 0.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_AudioSystem)
