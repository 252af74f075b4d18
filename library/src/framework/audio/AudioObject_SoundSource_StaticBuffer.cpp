#include "framework/audio/AudioObject_SoundSource_StaticBuffer.h"

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "framework/audio/AudioSourceHandle.h"
#include "framework/core/LogOutput.h"

IMPLEMENT_OBJECT_CLASS(CAudioObject_SoundSource_StaticBuffer, &Class_CAudioObject_SoundSource_Buffer)

typedef CThreadCriticalSection::CScopedLock CLock;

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
    if (CAudioBufferHandle* buffer = data ? data->GetClientBuffer() : nullptr)
        client->SetAudioBufferForSource(*voice, *buffer);
    else if (previous.Get() != data)
        // Kept bound, the voice would read the samples of data the source no longer holds.
        client->StopSource(*voice);
}
