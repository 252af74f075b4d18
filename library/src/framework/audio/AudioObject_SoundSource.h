#pragma once
// A sound source's volume and its linear fades; Update carries a fade on. A source belongs to at most one channel,
// whose volume scales its own.

#include "framework/audio/AudioObjectBase.h"
#include "framework/core/SharedObject.h"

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
    // The volume heard: this source's times that of the channel it is in.
    float GetEffectiveVolume() const;

    // 3D-positioned, or placed relative to the listener (the default).
    void Set3D(bool positioned) { Positioned3D = positioned; }
    bool Is3D() const { return Positioned3D; }

    // The channel holding the source, or null; written by the channel.
    CAudioObject_SoundSource* GetParentChannel() const { return ParentChannel.Get(); }
    void SetParentChannel(CAudioObject_SoundSource* channel) { ParentChannel = channel; }

private:
    void FadeTo(float target, float seconds);

    float Volume = 1.0f;
    float TargetVolume = 1.0f;
    // Volume per second, signed.
    float FadeRate = 0.0f;
    bool Fading = false;
    bool Positioned3D = false;
    CWeakPointer<CAudioObject_SoundSource> ParentChannel;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioObject_SoundSource)
