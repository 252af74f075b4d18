#include "framework/audio/AudioObject_SoundSource.h"

#include <cmath>

// The class record is built by the central registration unit.

void CAudioObject_SoundSource::FadeTo(float target, float seconds)
{
    if (!std::isfinite(target))
        return;
    TargetVolume = target;
    if (!(seconds > 0.0f) || target == Volume)
    {
        Volume = target;
        FadeRate = 0.0f;
        Fading = false;
        return;
    }
    FadeRate = (target - Volume) / seconds;
    Fading = true;
}

void CAudioObject_SoundSource::Update(float dt)
{
    if (!Fading)
        return;
    Volume += FadeRate * dt;
    if ((FadeRate >= 0.0f && Volume >= TargetVolume) || (FadeRate < 0.0f && Volume <= TargetVolume))
    {
        Volume = TargetVolume;
        Fading = false;
    }
}

float CAudioObject_SoundSource::GetEffectiveVolume() const
{
    // Channels hold no channels, so the walk is one step long.
    const CAudioObject_SoundSource* channel = ParentChannel.Get();
    return channel ? Volume * channel->GetVolume() : Volume;
}
