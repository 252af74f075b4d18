/*
 * Plays a whole file through the audio client's hardware streaming, with File marking what this
 * source still holds. A caller sets the file and then calls Play before the next Update, since
 * Update drops a file the client says is not playing. Volume changes, fade steps included, go to
 * the player as absolute volume.
 */
#include "framework/audio/AudioObject_SoundSource_OSFileStreaming.h"

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"

IMPLEMENT_OBJECT_CLASS(CAudioObject_SoundSource_OSFileStreaming, &Class_CAudioObject_SoundSource)

typedef CThreadCriticalSection::CScopedLock CLock;

namespace
{
bool IsNoFile(const CFile& file)
{
    // Having no file is recognised by the path matching that of CFile::NonExistant, so there is no
    // separate flag to keep in step.
    return file.GetFullPathName().compare(CFile::NonExistant.GetFullPathName(), true) == 0;
}
} // namespace

void CAudioObject_SoundSource_OSFileStreaming::Play()
{
    CLock lock(AudioLock);
    if (IsNoFile(File))
        return;
    CClientAudioSystem* client = CClientAudioSystem::Get();
    client->PlayFileWithHardwareStreaming(File, Looping);
    // A new player starts at full volume: a piece meant to fade in would be heard whole until the next update.
    client->SetHardwareStreamingVolume(GetAbsoluteVolume());
}

void CAudioObject_SoundSource_OSFileStreaming::Stop()
{
    CLock lock(AudioLock);
    CClientAudioSystem::Get()->StopHardwareStreaming();
    // Play does nothing after this until SetFileSource gives a file again.
    File = CFile::NonExistant;
}

void CAudioObject_SoundSource_OSFileStreaming::SetVolume(float volume, float time)
{
    CLock lock(AudioLock);
    CAudioObject_SoundSource::SetVolume(volume, time);
    CClientAudioSystem::Get()->SetHardwareStreamingVolume(GetAbsoluteVolume());
}

void CAudioObject_SoundSource_OSFileStreaming::Update(float dt, const CAudioListener& listener)
{
    CLock lock(AudioLock);
    // A fade-out that ends in here has already called Stop, so File may be CFile::NonExistant by
    // the time the client is asked about it.
    CAudioObject_SoundSource::Update(dt, listener);
    if (!CClientAudioSystem::Get()->IsFilePlaying(File))
        File = CFile::NonExistant;
}

void CAudioObject_SoundSource_OSFileStreaming::OnFadedOut()
{
    if (GetStopWhenFadedOut())
        Stop();
}
