#pragma once
// A sound source that plays one audio data resource of its kind: whole static data through a voice of the mixer, or
// streaming data. It remembers what it was asked (playing, paused, looping, pitch, position), and its voice follows
// its volume times its channel's.

#include "framework/audio/AudioObject_SoundSource.h"
#include "framework/audio/ResourceObject_AudioDataBase.h"
#include "framework/math/Vector.h"

class CAudioObject_SoundSource_Buffer : public CAudioObject_SoundSource
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioObject_SoundSource_Buffer(const CIndexedString& name) : CAudioObject_SoundSource(name) {}

    // From the beginning, or on from where a pause left it.
    virtual void Play();
    virtual void Stop();
    // Back to the beginning: a playing source starts again, a paused one becomes stopped.
    virtual void Rewind();
    // Only a playing source pauses.
    virtual void Pause();

    bool IsPlaying() const { return State == State_Playing; }
    bool IsPaused() const { return State == State_Paused; }

    // Stops the source first. Data of another kind, or none, leaves it without data.
    void SetAudioResource(CResourceObject_AudioDataBase* data);
    CResourceObject_AudioDataBase* GetAudioResource() const { return AudioResource.Get(); }

    // Reaches the voice at the next Play.
    void SetLooping(bool looping) { Looping = looping; }
    bool IsLooping() const { return Looping; }
    // A scale that is not finite or is negative cannot be played and is ignored.
    void SetPitchScale(float scale);
    float GetPitchScale() const { return PitchScale; }
    void Set3DPosition(const C3DVector& position) { Position = position; }
    const C3DVector& Get3DPosition() const { return Position; }

    void SetVolume(float volume, float fadeTime) override;
    void Update(float dt) override;

protected:
    // Whether the data is of the kind this source plays.
    virtual bool IsOwnKind(const CResourceObject_AudioDataBase& data) const = 0;
    // What the kind does with its voice; each follows the change of state.
    virtual void StartVoice(bool /*resume*/) {}
    virtual void StopVoice() {}
    virtual void PauseVoice() {}
    // Volume and pitch to the voice.
    virtual void ApplyToVoice() {}

private:
    enum EState
    {
        State_Stopped,
        State_Playing,
        State_Paused
    };

    CSmartPointer<CResourceObject_AudioDataBase> AudioResource;
    EState State = State_Stopped;
    bool Looping = false;
    float PitchScale = 1.0f;
    C3DVector Position;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioObject_SoundSource_Buffer)
