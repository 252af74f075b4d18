/*
 * Moves a sound's volume along linear fades and works out how loud it is heard. A timed SetVolume
 * or a StartFade records a target and a rate; Update then advances the volume, reports a
 * fade-out's end through OnFadedOut and refreshes the distance attenuation that GetAbsoluteVolume
 * multiplies in. Steps of a fade go through the virtual SetVolume, so a derived class can pass
 * them to its player. Nested calls take AudioLock again, so it must be re-entrant on one thread.
 */
#include "framework/audio/AudioObject_SoundSource.h"

#include "framework/audio/AudioListener.h"
#include "framework/audio/AudioObject_Channel.h"
#include "framework/core/LogOutput.h"

#include <algorithm>
#include <cmath>

// The class record is built by the central registration unit.

typedef CThreadCriticalSection::CScopedLock CLock;

namespace
{
// Fades shorter than this end at the next update instead of dividing by the time.
const float ShortestFade = 0.0001f;
// Up to this distance a 3D source is heard whole.
const double FullVolumeDistance = 200.0;
} // namespace

void CAudioObject_SoundSource::GetDebugText(std::vector<CString>& lines) const
{
    CAudioObjectBase::GetDebugText(lines);
    lines.push_back(CString("Audio: ") + CString::Printf("%f volume. ", static_cast<double>(Volume)));
}

void CAudioObject_SoundSource::SetVolume(float volume, float time)
{
    CLock lock(AudioLock);
    // A NaN or infinite volume would spread through FadeRate into the later steps, so it is
    // refused before a running fade is touched.
    if (!std::isfinite(volume))
    {
        CLogOutput::Printf("WARNING: sound source '%s': volume %g is not a volume; %g stays\n",
                           GetName().GetString().c_str(), static_cast<double>(volume), static_cast<double>(Volume));
        return;
    }
    // Written as a negated comparison so that a NaN time also lands here. An infinite time would
    // give a rate of 0 and a fade that gets nowhere. Fading is left as it is because Update itself
    // stores its steps through this branch.
    if (!(time >= ShortestFade) || !std::isfinite(time))
    {
        Volume = volume;
        return;
    }
    FadeTarget = volume;
    // The rate is volume per unit of dt: from 1 to 0.5 over 2 gives -0.25.
    FadeRate = (volume - Volume) / time;
    Fading = true;
    FadeEndsAtNextUpdate = false;
    // Clears what an earlier FadeOut set, so a plain fade to a lower volume does not make
    // OnFadedOut stop the source.
    StopWhenFadedOut = false;
}

void CAudioObject_SoundSource::FadeIn(float time)
{
    StartFade(1.0f, time, false);
}

void CAudioObject_SoundSource::FadeOut(float time)
{
    StartFade(0.0f, time, true);
}

void CAudioObject_SoundSource::StartFade(float target, float time, bool fadingOut)
{
    CLock lock(AudioLock);
    FadeTarget = target;
    Fading = true;
    StopWhenFadedOut = true;
    // A zero time would divide the distance left, perhaps 0, by 0: the fade lands at the next update instead.
    FadeEndsAtNextUpdate = !(time >= ShortestFade);
    FadeEndsGoingDown = fadingOut;
    // Fading out from 1 over 2 gives a rate of -0.5. Updates of 0.5 then give 0.75, 0.5, 0.25 and
    // 0; the next step falls below 0 and ends the fade.
    FadeRate = FadeEndsAtNextUpdate ? 0.0f : (target - Volume) / time;
}

void CAudioObject_SoundSource::Update(float dt, const CAudioListener& listener)
{
    CLock lock(AudioLock);
    // A negative, NaN or infinite step counts as no time: the fade does not move, but one marked
    // to end at this update still lands.
    if (!(dt > 0.0f) || !std::isfinite(dt))
        dt = 0.0f;
    if (Fading)
    {
        float volume = Volume + FadeRate * dt;
        if (FadeEndsAtNextUpdate)
        {
            // The flags are cleared before OnFadedOut runs, so an override already sees the fade
            // as over. Volume still holds the previous step's value at that point; the target is
            // stored afterwards.
            Fading = false;
            FadeEndsAtNextUpdate = false;
            if (FadeEndsGoingDown)
                OnFadedOut();
            volume = FadeTarget;
        }
        else if (FadeRate > 0.0f && volume > FadeTarget)
        {
            Fading = false;
            volume = FadeTarget;
        }
        else if (FadeRate < 0.0f && volume < FadeTarget)
        {
            Fading = false;
            OnFadedOut();
            volume = FadeTarget;
        }
        // With time 0 this stores the volume at once instead of starting another fade. The call is
        // virtual, so the overrides also hand the new absolute volume to the voice or player.
        SetVolume(volume, 0.0f);
    }
    Calculate3DEffects(listener);
}

void CAudioObject_SoundSource::Set3DPosition(const C3DVector& position)
{
    CLock lock(AudioLock);
    Position = position;
}

void CAudioObject_SoundSource::Set3DVelocity(const C3DVector& velocity)
{
    CLock lock(AudioLock);
    Velocity = velocity;
}

float CAudioObject_SoundSource::GetAbsoluteVolume() const
{
    const CAudioObject_Channel* parent = GetParentChannel();
    // A volume of 0.5, a factor of 1, an attenuation of 0.5 and a parent at 0.8 give 0.2. Without
    // a parent the last factor is 1.
    return Volume * NormalisationFactor * Get3DAttenuation() * (parent ? parent->GetAbsoluteVolume() : 1.0f);
}

float CAudioObject_SoundSource::Get3DAttenuation() const
{
    return Is3DSource ? Attenuation : 1.0f;
}

float CAudioObject_SoundSource::Get3DPitchScale() const
{
    return Is3DSource ? PitchScale3D : 1.0f;
}

void CAudioObject_SoundSource::Calculate3DEffects(const CAudioListener& listener)
{
    if (!Is3DSource)
        return;
    const C3DVector& heard = listener.GetPosition();
    // The differences are taken in double, where the squares of large float coordinates do not
    // overflow.
    const double dx = static_cast<double>(Position.X) - heard.X;
    const double dy = static_cast<double>(Position.Y) - heard.Y;
    const double dz = static_cast<double>(Position.Z) - heard.Z;
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (distance < FullVolumeDistance)
        Attenuation = 1.0f;
    else if (distance <= HUGE_VAL)
    {
        // Continuous with the full-volume zone: 200 gives 200 / 200 = 1, 300 gives 200 / 400 =
        // 0.5, and 500 gives 200 / 800 = 0.25. An infinite distance gives 0, while NaN fails both
        // comparisons and reaches the last branch.
        const double attenuation = FullVolumeDistance / (2.0 * (distance - FullVolumeDistance) + FullVolumeDistance);
        Attenuation = static_cast<float>(std::min(1.0, std::max(0.0, attenuation)));
    }
    else
        // A place that is not a number is nowhere near.
        Attenuation = 0.0f;
}

void CAudioObject_SoundSource::SetParentChannel(CAudioObject_Channel* channel)
{
    ParentChannel = channel;
}

CAudioObject_Channel* CAudioObject_SoundSource::GetParentChannel() const
{
    return static_cast<CAudioObject_Channel*>(ParentChannel.Get());
}
