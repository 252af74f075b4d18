#include "framework/audio/AudioObject_SoundSource_Buffer.h"

#include <cmath>

// The class record is built by the central registration unit.

void CAudioObject_SoundSource_Buffer::Play()
{
    const bool resume = State == State_Paused;
    State = State_Playing;
    StartVoice(resume);
}

void CAudioObject_SoundSource_Buffer::Stop()
{
    State = State_Stopped;
    StopVoice();
}

void CAudioObject_SoundSource_Buffer::Rewind()
{
    if (State == State_Playing)
        StartVoice(false);
    else
        Stop();
}

void CAudioObject_SoundSource_Buffer::Pause()
{
    if (State != State_Playing)
        return;
    State = State_Paused;
    PauseVoice();
}

void CAudioObject_SoundSource_Buffer::SetAudioResource(CResourceObject_AudioDataBase* data)
{
    Stop();
    AudioResource = data && IsOwnKind(*data) ? data : nullptr;
}

void CAudioObject_SoundSource_Buffer::SetPitchScale(float scale)
{
    if (!std::isfinite(scale) || scale < 0.0f)
        return;
    PitchScale = scale;
    ApplyToVoice();
}

void CAudioObject_SoundSource_Buffer::SetVolume(float volume, float fadeTime)
{
    CAudioObject_SoundSource::SetVolume(volume, fadeTime);
    ApplyToVoice();
}

void CAudioObject_SoundSource_Buffer::Update(float dt)
{
    CAudioObject_SoundSource::Update(dt);
    ApplyToVoice();
}
