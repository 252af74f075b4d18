#pragma once
// A sound source: a volume with linear fades, an optional place in the world that attenuates it by the listener's
// distance, and the channel it belongs to, whose absolute volume scales its own.

#include "framework/audio/AudioObjectBase.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"

class CAudioObject_Channel;

class CAudioObject_SoundSource : public CAudioObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAudioObject_SoundSource(const CIndexedString& name) : CAudioObjectBase(name) {}

    // One line: "Audio: " and the volume.
    void GetDebugText(std::vector<CString>& lines) const override;

    // Carries the fade on, then recomputes the distance attenuation.
    void Update(float dt, const CAudioListener& listener) override;
    // Below 0.0001 s at once (a running fade goes on from there); otherwise a fade to the volume that does not stop
    // the source when it ends.
    virtual void SetVolume(float volume, float time);
    virtual void Set3DPosition(const C3DVector& position);
    virtual void Set3DVelocity(const C3DVector& velocity);
    // Called when a fade ends going down.
    virtual void OnFadedOut() {}

    // Fades to 1 or to 0; the source stops when a fade-out ends. Below 0.0001 s the fade ends at the next update.
    void FadeIn(float time);
    void FadeOut(float time);

    float GetVolume() const { return Volume; }
    // Volume x normalisation x attenuation (when 3D) x the parent channel's absolute volume.
    float GetAbsoluteVolume() const;

    void Set3D(bool is3D) { Is3DSource = is3D; }
    bool Is3D() const { return Is3DSource; }
    const C3DVector& Get3DPosition() const { return Position; }
    const C3DVector& Get3DVelocity() const { return Velocity; }
    // The attenuation when 3D, else 1.
    float Get3DAttenuation() const;
    // Always 1: nothing shifts the pitch by motion.
    float Get3DPitchScale() const;
    // 1 up to 200 units from the listener, then 200 / (2 (d - 200) + 200); only while 3D.
    void Calculate3DEffects(const CAudioListener& listener);

    // Set by the channel that adopts the source; a channel that goes leaves the source without one.
    void SetParentChannel(CAudioObject_Channel* channel);
    CAudioObject_Channel* GetParentChannel() const;
    // Written by the parent channel to keep its loudest child at 1.
    void SetNormalisationFactor(float factor) { NormalisationFactor = factor; }
    float GetNormalisationFactor() const { return NormalisationFactor; }

    bool IsFading() const { return Fading; }
    float GetFadeTarget() const { return FadeTarget; }
    float GetFadeRate() const { return FadeRate; }
    bool GetStopWhenFadedOut() const { return StopWhenFadedOut; }

private:
    void StartFade(float target, float time, bool fadingOut);

    CWeakPointer<CAudioObject_SoundSource> ParentChannel;
    float Volume = 1.0f;
    float FadeTarget = 1.0f;
    float FadeRate = 0.0f;
    bool Fading = false;
    bool StopWhenFadedOut = false;
    // A fade given no time: it lands on its target at the next update, and a fade-out then ends as fade-outs do.
    bool FadeEndsAtNextUpdate = false;
    bool FadeEndsGoingDown = false;
    bool Is3DSource = false;
    C3DVector Position;
    C3DVector Velocity;
    float Attenuation = 0.0f;
    float PitchScale3D = 1.0f;
    float NormalisationFactor = 1.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CAudioObject_SoundSource)
