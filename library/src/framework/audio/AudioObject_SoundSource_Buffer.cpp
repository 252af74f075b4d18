/*
 * Connects a sound source to one mixer voice, which it takes on construction and gives back on
 * destruction. Play, Stop and the other controls fetch the voice through GetHandle and pass it to
 * the audio client under AudioLock, doing nothing further when there is none. Volume is sent on by
 * the SetVolume override, including the fade steps made by the base Update, whereas a new pitch
 * scale waits behind a flag for the next Update. The audio client must exist before a source is
 * constructed.
 */
#include "framework/audio/AudioObject_SoundSource_Buffer.h"

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/audio/AudioSourceHandle.h"

#include <cmath>

// The class record is built by the central registration unit.

typedef CThreadCriticalSection::CScopedLock CLock;

CAudioObject_SoundSource_Buffer::CAudioObject_SoundSource_Buffer(const CIndexedString&)
    : CAudioObject_SoundSource(Class_CAudioObject_SoundSource.GetUniqueObjectName()),
      ClientSourceHandle(CClientAudioSystem::Get()->CreateAudioSource())
{
}

CAudioObject_SoundSource_Buffer::~CAudioObject_SoundSource_Buffer()
{
    GiveVoiceBack();
}

// May be called more than once: the pointer is cleared at the end, so a derived destructor can
// give the voice back early and the base destructor then finds nothing to do.
void CAudioObject_SoundSource_Buffer::GiveVoiceBack()
{
    if (!ClientSourceHandle)
        return;
    // Without a mixer the client is gone, and its mixer with it: the voice is no longer mixed, only deleted.
    if (GAudioMixer)
        CClientAudioSystem::Get()->DeleteAudioSource(*ClientSourceHandle);
    else
        delete ClientSourceHandle;
    ClientSourceHandle = nullptr;
}

void CAudioObject_SoundSource_Buffer::ReplaceVoice()
{
    // Made before the old one goes, so the new voice never reuses the old one's place.
    CAudioSourceHandle* fresh = CClientAudioSystem::Get()->CreateAudioSource();
    // The fresh voice starts unbound from the old one's data, and nothing is copied across here,
    // so the caller has to bind its data again.
    GiveVoiceBack();
    ClientSourceHandle = fresh;
}

CAudioSourceHandle* CAudioObject_SoundSource_Buffer::GetHandle() const
{
    // The assertion reports the missing voice but the null is still returned, so callers must test
    // the result.
    if (!ClientSourceHandle)
        RQAssert(false, "ClientSourceHandle", "library/src/framework/audio/AudioObject_SoundSource_Buffer", __LINE__,
                 "Assert! ClientSourceHandle failed\n");
    return ClientSourceHandle;
}

bool CAudioObject_SoundSource_Buffer::IsPlaying() const
{
    // Reads the pointer directly rather than through GetHandle, so asking a source without a voice
    // is answered with false and reports nothing.
    return ClientSourceHandle && ClientSourceHandle->IsPlaying();
}

void CAudioObject_SoundSource_Buffer::Play()
{
    CLock lock(AudioLock);
    CAudioSourceHandle* voice = GetHandle();
    if (!voice)
        return;
    CClientAudioSystem* client = CClientAudioSystem::Get();
    // PlaySource gets the source's own pitch scale; the product with the 3D scale follows once the
    // voice has started.
    client->PlaySource(*voice, Looping, PitchScale);
    // The voice starts at 1: its own volume comes through the source's.
    SetVolume(GetVolume(), 0.0f);
    client->SetSourcePitchScale(*voice, PitchScale * Get3DPitchScale());
}

void CAudioObject_SoundSource_Buffer::Stop()
{
    CLock lock(AudioLock);
    if (CAudioSourceHandle* voice = GetHandle())
        CClientAudioSystem::Get()->StopSource(*voice);
}

void CAudioObject_SoundSource_Buffer::Rewind()
{
    CLock lock(AudioLock);
    if (CAudioSourceHandle* voice = GetHandle())
        CClientAudioSystem::Get()->RewindSource(*voice);
}

void CAudioObject_SoundSource_Buffer::Pause()
{
    CLock lock(AudioLock);
    if (CAudioSourceHandle* voice = GetHandle())
        CClientAudioSystem::Get()->PauseSource(*voice);
}

void CAudioObject_SoundSource_Buffer::SetLooping(bool looping)
{
    CLock lock(AudioLock);
    // Stored before the voice is looked up, so the next Play passes the right value even if there
    // is no voice now.
    Looping = looping;
    if (CAudioSourceHandle* voice = GetHandle())
        CClientAudioSystem::Get()->SetSourceLooping(*voice, looping);
}

void CAudioObject_SoundSource_Buffer::SetPitchScale(float scale)
{
    // Zero is accepted. The flag leaves the voice untouched until Update sends the product with
    // the 3D scale.
    if (!std::isfinite(scale) || scale < 0.0f)
        return;
    PitchScale = scale;
    PitchChanged = true;
}

void CAudioObject_SoundSource_Buffer::SetVolume(float volume, float time)
{
    CLock lock(AudioLock);
    // The base runs first because GetAbsoluteVolume reads what it stores. For a timed fade Volume
    // has not moved yet, so the voice gets the current loudness, not the target; later steps
    // arrive here from Update with time 0.
    CAudioObject_SoundSource::SetVolume(volume, time);
    if (CAudioSourceHandle* voice = GetHandle())
        CClientAudioSystem::Get()->SetSourceVolume(*voice, GetAbsoluteVolume());
}

void CAudioObject_SoundSource_Buffer::Update(float dt, const CAudioListener& listener)
{
    CLock lock(AudioLock);
    // This may finish a fade and stop the voice through OnFadedOut before the pitch is looked at.
    CAudioObject_SoundSource::Update(dt, listener);
    if (!PitchChanged)
        return;
    // Cleared before the voice is fetched, so a missing voice is not reported again at each update
    // for the same change.
    PitchChanged = false;
    if (CAudioSourceHandle* voice = GetHandle())
        CClientAudioSystem::Get()->SetSourcePitchScale(*voice, PitchScale * Get3DPitchScale());
}

void CAudioObject_SoundSource_Buffer::Set3DPosition(const C3DVector& position)
{
    CLock lock(AudioLock);
    CAudioObject_SoundSource::Set3DPosition(position);
}

void CAudioObject_SoundSource_Buffer::Set3DVelocity(const C3DVector& velocity)
{
    CLock lock(AudioLock);
    CAudioObject_SoundSource::Set3DVelocity(velocity);
}

void CAudioObject_SoundSource_Buffer::OnFadedOut()
{
    // Reached from the base Update with AudioLock held; Stop takes the lock again.
    if (GetStopWhenFadedOut())
        Stop();
}
