#pragma once
// A sound source that drives one voice of the platform's mixer. Its playing state is its voice's: Play starts only a
// voice with a buffer, and Stop (or the end of a non-looping sound) leaves the voice without one, so a stopped source
// plays again only after its data is bound again.

#include "framework/audio/AudioObject_SoundSource.h"
#include "framework/audio/ResourceObject_AudioDataBase.h"

class CAudioSourceHandle;

class CAudioObject_SoundSource_Buffer : public CAudioObject_SoundSource
{
public:
    DECLARE_OBJECT_CLASS()

    // Named "CAudioObject_SoundSource_<n>" whatever the name given; takes a voice from the platform's audio client.
    explicit CAudioObject_SoundSource_Buffer(const CIndexedString& name);
    // Gives the voice back.
    ~CAudioObject_SoundSource_Buffer() override;

    CAudioObject_SoundSource_Buffer(const CAudioObject_SoundSource_Buffer&) = delete;
    CAudioObject_SoundSource_Buffer& operator=(const CAudioObject_SoundSource_Buffer&) = delete;

    // The source's update; a changed pitch scale then reaches the voice.
    void Update(float dt, const CAudioListener& listener) override;
    // The source's volume, then the absolute volume to the voice.
    void SetVolume(float volume, float time) override;
    void Set3DPosition(const C3DVector& position) override;
    void Set3DVelocity(const C3DVector& velocity) override;
    // Stops when the fade was a fade-out.
    void OnFadedOut() override;

    // Starts the voice (looping, at the pitch scale) when it has a buffer; it then takes the absolute volume.
    virtual void Play();
    // The voice stops and lets its buffer go.
    virtual void Stop();
    // No effect on this platform.
    virtual void Rewind();
    virtual void Pause();
    // Reaches the voice at the next Play.
    virtual void SetLooping(bool looping);
    virtual CResourceObject_AudioDataBase* GetAudioResource() const = 0;

    // Reaches the voice at the next update. A scale that is not finite or is negative cannot be played: ignored.
    void SetPitchScale(float scale);
    float GetPitchScale() const { return PitchScale; }
    bool IsLooping() const { return Looping; }
    // The voice's state.
    bool IsPlaying() const;

    // The voice; a missing one is reported and null returned.
    CAudioSourceHandle* GetHandle() const;

protected:
    // Gives the voice back and takes a new one.
    void ReplaceVoice();
    // Off the mixer and deleted; the source then has none.
    void GiveVoiceBack();

    CAudioSourceHandle* ClientSourceHandle = nullptr;
    bool Looping = true;

private:
    float PitchScale = 1.0f;
    bool PitchChanged = false;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioObject_SoundSource_Buffer)
