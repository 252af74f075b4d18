#include "framework/audio/AudioObject_SoundSource_StaticBuffer.h"

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "framework/audio/AudioMixer.h"
#include "framework/audio/AudioSourceHandle.h"
#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/core/LogOutput.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS(CAudioObject_SoundSource_StaticBuffer, &Class_CAudioObject_SoundSource_Buffer)

namespace
{
// The highest sample rate a voice is given; a rate read from data is a claim.
const float MaxSampleRate = 384000.0f;
} // namespace

CAudioObject_SoundSource_StaticBuffer::~CAudioObject_SoundSource_StaticBuffer()
{
    if (!Voice)
        return;
    // Once it is off the mixer the sound thread no longer reads it.
    if (VoiceMixer && VoiceMixer == GAudioMixer)
        VoiceMixer->RemoveAudioSource(*Voice);
    delete Voice;
}

bool CAudioObject_SoundSource_StaticBuffer::IsOwnKind(const CResourceObject_AudioDataBase& data) const
{
    return dynamic_cast<const CResourceObject_AudioData*>(&data) != nullptr;
}

void CAudioObject_SoundSource_StaticBuffer::StartVoice(bool resume)
{
    if (resume && Voice && Voice->GetBuffer())
    {
        Voice->Resume();
        return;
    }
    StopVoice();
    const auto* data = dynamic_cast<const CResourceObject_AudioData*>(GetAudioResource());
    if (!data || !data->GetAudioData() || data->GetDataSize() == 0)
        return;
    const float rate = data->GetSampleRate();
    if (data->GetBytesPerSample() != 2 || data->GetNumChannels() == 0 || !std::isfinite(rate) || rate < 1.0f ||
        rate > MaxSampleRate)
    {
        CLogOutput::Printf("WARNING: sound source '%s' cannot play '%s': %u-byte samples, %u channels, %g Hz\n",
                           GetName().GetString().c_str(), data->GetResourceName().c_str(), data->GetBytesPerSample(),
                           data->GetNumChannels(), static_cast<double>(rate));
        return;
    }
    if (!Voice)
    {
        Voice = CClientAudioSystem::Get()->CreateAudioSource();
        VoiceMixer = GAudioMixer;
    }
    // The voice is stopped and holds no buffer, so the sound thread does not read the handle while it changes.
    Buffer.Data = reinterpret_cast<const short*>(data->GetAudioData());
    Buffer.Size = data->GetDataSize();
    Buffer.SampleRate = static_cast<unsigned int>(rate);
    Buffer.Channels = data->GetNumChannels();
    Voice->SetBuffer(&Buffer);
    Voice->Play(IsLooping());
    ApplyToVoice();
}

void CAudioObject_SoundSource_StaticBuffer::StopVoice()
{
    if (Voice)
        Voice->Stop();
}

void CAudioObject_SoundSource_StaticBuffer::PauseVoice()
{
    if (Voice)
        Voice->Pause();
}

void CAudioObject_SoundSource_StaticBuffer::ApplyToVoice()
{
    if (!Voice)
        return;
    Voice->SetVolume(GetEffectiveVolume());
    Voice->SetPitch(GetPitchScale());
}
