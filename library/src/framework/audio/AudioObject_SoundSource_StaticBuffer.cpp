#include "framework/audio/AudioObject_SoundSource_StaticBuffer.h"

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "framework/audio/AudioSourceHandle.h"
#include "framework/core/LogOutput.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS(CAudioObject_SoundSource_StaticBuffer, &Class_CAudioObject_SoundSource_Buffer)

typedef CThreadCriticalSection::CScopedLock CLock;

namespace
{
// The highest sample rate a voice is given; a rate read from data is a claim.
const float MaxSampleRate = 384000.0f;

// The voices read interleaved signed 16-bit frames at a rate they can step through; other data is reported.
bool IsPlayable(const CAudioObject_SoundSource& source, const CResourceObject_AudioData& data)
{
    const float rate = data.GetSampleRate();
    if (data.GetBytesPerSample() == 2 && data.GetNumChannels() != 0 && std::isfinite(rate) && rate >= 1.0f &&
        rate <= MaxSampleRate)
        return true;
    CLogOutput::Printf("WARNING: sound source '%s' cannot play '%s': %u-byte samples, %u channels, %g Hz\n",
                       source.GetName().GetString().c_str(), data.GetResourceName().c_str(), data.GetBytesPerSample(),
                       data.GetNumChannels(), static_cast<double>(rate));
    return false;
}
} // namespace

CAudioObject_SoundSource_StaticBuffer::~CAudioObject_SoundSource_StaticBuffer()
{
    // The voice leaves the mixer before the data it may be reading.
    GiveVoiceBack();
}

void CAudioObject_SoundSource_StaticBuffer::SetAudioResource(CResourceObject_AudioData* data)
{
    CLock lock(AudioLock);
    // The previous data stays alive until the voice is off its samples.
    const CSmartPointer<CResourceObject_AudioData> previous = AudioResource;
    AudioResource = data;
    CAudioSourceHandle* voice = GetHandle();
    if (!voice)
        return;
    CClientAudioSystem* client = CClientAudioSystem::Get();
    if (data && client->UseOSFilePlayback())
    {
        CLogOutput::Printf("SetAudioResource UseOSFilePlayback %s\n",
                           data->GetFileSource().GetRelativePathName(false).c_str());
        client->SetAudioFileForSource(*voice, data->GetFileSource());
        return;
    }
    const bool playable = data && data->GetAudioData() && IsPlayable(*this, *data);
    if (CAudioBufferHandle* buffer = playable ? data->GetClientBuffer() : nullptr)
        client->SetAudioBufferForSource(*voice, *buffer);
    else if (previous.Get() != data)
        // Kept bound, the voice would read the samples of data the source no longer holds.
        client->StopSource(*voice);
}
