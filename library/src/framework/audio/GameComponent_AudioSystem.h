#pragma once
// The audio game component: named channels, sounds and music. It always calls itself "AudioSystem".
//
// Music requests queue by priority; the first one is heard, through the platform's music player.

#include "framework/audio/AudioObject_Channel.h"
#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"
#include "framework/io/File.h"
#include "framework/math/Vector.h"

#include <vector>

class CResourceObject_AudioDataBase;
class CResourceObject_StreamingAudioData;

class CGameComponent_AudioSystem : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_AudioSystem(const CIndexedString& name);
    ~CGameComponent_AudioSystem() override;

    // A one-shot sound waiting for a source of the default sound-effect channel.
    struct CPositionedSound
    {
        CSmartPointer<CResourceObject_AudioDataBase> AudioData;
        C3DVector Position;
        unsigned int Priority = 1;
        float PitchScale = 1.0f;
        float Volume = 1.0f;
        CString Tag;
        // False for a sound played without a place.
        bool Positioned = true;
    };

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

    // Plays static audio data as a positioned sound on the next source of the sound-effect pool; nothing for null.
    virtual void PlaySound(CResourceObject_AudioDataBase* data, const C3DVector& position, unsigned priority,
                           float pitchScale, float volume, const CString& tag);
    // Plays static audio data once without a place; other or no data plays nothing.
    virtual void PlaySound(CResourceObject_AudioDataBase* data, bool, float pitchScale, float volume,
                           const CString& tag);
    // The sounds started since the pool last took them, oldest first; at most PoolSize are kept, so the oldest
    // give way as a full pool's sources would.
    const std::vector<CPositionedSound>& GetStartedSounds() const { return StartedSounds; }
    void TakeStartedSounds(std::vector<CPositionedSound>& out);
    static const unsigned int PoolSize = 16;

    // Queues the request after every one of equal or higher priority; nothing for a file that does not exist.
    void PlayMusic(const CFile& file, const CIndexedString& tag, unsigned priority, bool loop, bool hardwareStreaming);
    // The same for a streaming resource; nothing for null.
    void PlayMusic(CResourceObject_StreamingAudioData* music, const CIndexedString& tag, unsigned priority,
                   bool hardwareStreaming);
    // Fades the first request out over the seconds when it carries the tag; it then leaves the list and the next
    // one plays. Other requests of the tag stay.
    void StopMusic(const CIndexedString& tag, float seconds);
    const std::vector<CMusicRequest>& GetMusicRequests() const { return MusicRequests; }
    // The volume of the music heard now: 1, or less while it fades out.
    float GetMusicVolume() const { return MusicVolume; }
    bool IsMusicFadingOut() const { return MusicFadeRate < 0.0f; }

    // "DefaultUI", "DefaultSFX", "DefaultMusic" or "WorldSFX"; null for any other name.
    CAudioObject_Channel* GetAudioChannel(const CString& name) const;
    // Puts the source in the channel, "DefaultSFX" when none is given; nothing for a null source.
    void AddSoundSource(CAudioObject_SoundSource* source, CAudioObject_Channel* channel);
    // Takes the source out of whichever of this system's channels holds it.
    void RemoveSoundSource(CAudioObject_SoundSource* source);

    // Carries the channels' fades and the music's fade-out on, also while the game is paused: menus pause it, and
    // their music and volume fades must still end.
    void Update(float dt) override;
    bool UpdateWhenPaused() const override { return true; }

private:
    void RecordSound(CResourceObject_AudioDataBase* data, const C3DVector& position, bool positioned,
                     unsigned priority, float pitchScale, float volume, const CString& tag);
    void QueueMusic(const CMusicRequest& request);
    // Hands the first request to the music player when it is not the one heard.
    void PlayFirstRequest();
    void EndStoppedRequests();
    void StopPlayer();

    std::vector<CPositionedSound> StartedSounds;
    std::vector<CMusicRequest> MusicRequests;
    // The file the music player was given, NonExistant when none.
    CFile PlayingFile;
    float MusicVolume = 1.0f;
    float MusicFadeRate = 0.0f;
    std::vector<CSmartPointer<CAudioObject_Channel>> Channels;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_AudioSystem)
