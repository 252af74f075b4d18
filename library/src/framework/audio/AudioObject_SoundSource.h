#pragma once
// A sound source's volume and its linear fades; Update carries a fade on.

#include "framework/audio/AudioObjectBase.h"

class CAudioObject_SoundSource : public CAudioObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioObject_SoundSource(const CIndexedString& name) : CAudioObjectBase(name) {}

    // Towards 1 (FadeIn) or 0 (FadeOut) over the seconds; 0 seconds or less lands there at once.
    void FadeIn(float seconds) { FadeTo(1.0f, seconds); }
    void FadeOut(float seconds) { FadeTo(0.0f, seconds); }
    // With a fade time of 0 or less at once, else a linear fade.
    virtual void SetVolume(float volume, float fadeTime) { FadeTo(volume, fadeTime); }
    virtual void Update(float dt);

    float GetVolume() const { return Volume; }
    float GetTargetVolume() const { return TargetVolume; }
    float GetFadeRate() const { return FadeRate; }
    bool IsFading() const { return Fading; }

private:
    void FadeTo(float target, float seconds);

    float Volume = 1.0f;
    float TargetVolume = 1.0f;
    // Volume per second, signed.
    float FadeRate = 0.0f;
    bool Fading = false;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioObject_SoundSource)
