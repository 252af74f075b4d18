/*
 * Plays a stream by pairing a fresh voice with a file streamer made for it, and registers that
 * streamer with the file IO manager. SetAudioResource builds the pair after taking the old one
 * apart, Play starts the voice, and Update watches for the streamer to finish. Teardown order
 * matters: unregister the streamer, release it, then give up the voice it was made for.
 */
#include "framework/audio/AudioObject_SoundSource_StreamingBuffer.h"

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "framework/audio/AudioFileStreamer.h"
#include "framework/audio/AudioSourceHandle.h"
#include "framework/game/GameFramework.h"
#include "framework/io/GameComponent_FileIOManager.h"

IMPLEMENT_OBJECT_CLASS(CAudioObject_SoundSource_StreamingBuffer, &Class_CAudioObject_SoundSource_Buffer)

typedef CThreadCriticalSection::CScopedLock CLock;

namespace
{
CGameComponent_FileIOManager* FileIOManager()
{
    return CGameFramework::StaticGetGameComponent<CGameComponent_FileIOManager>(Class_CGameComponent_FileIOManager);
}
} // namespace

CAudioObject_SoundSource_StreamingBuffer::CAudioObject_SoundSource_StreamingBuffer(const CIndexedString& name)
    : CAudioObject_SoundSource_Buffer(name)
{
    // The base class loops by default.
    Looping = false;
}

CAudioObject_SoundSource_StreamingBuffer::~CAudioObject_SoundSource_StreamingBuffer()
{
    UnregisterStreamer();
    // The streamer was made for the voice: both go before the data.
    FileStreamer = nullptr;
    GiveVoiceBack();
}

void CAudioObject_SoundSource_StreamingBuffer::UnregisterStreamer()
{
    if (!FileStreamer)
        return;
    // FileStreamer must still be set here because the manager takes it by reference; callers
    // release it afterwards. Without a manager there is nothing to leave.
    if (CGameComponent_FileIOManager* manager = FileIOManager())
        manager->UnRegisterFileStreamer(*FileStreamer);
}

void CAudioObject_SoundSource_StreamingBuffer::Play()
{
    CLock lock(AudioLock);
    // The voice is told not to loop even when the source does: Update repeats the stream by
    // seeking its streamer back to the start.
    if (CAudioSourceHandle* voice = GetHandle())
        CClientAudioSystem::Get()->PlaySource(*voice, false, 1.0f);
}

void CAudioObject_SoundSource_StreamingBuffer::SetAudioResource(CResourceObject_StreamingAudioData* data)
{
    CLock lock(AudioLock);
    // The previous streamer feeds the previous voice: it leaves the file IO manager before that voice goes.
    UnregisterStreamer();
    FileStreamer = nullptr;
    ReplaceVoice();
    // Replacing the pointer can release the previous data, so it waits until the old streamer and
    // voice are gone.
    AudioResource = data;
    CAudioSourceHandle* voice = GetHandle();
    if (!data || !voice)
        return;
    CAudioFileStreamer* streamer = data->CreateFileStreamer(*voice);
    // The source holds the streamer before the manager is told of it. If none was made, the data
    // is kept and Update has no stream to follow.
    FileStreamer = streamer;
    if (!streamer)
        return;
    if (CGameComponent_FileIOManager* manager = FileIOManager())
        manager->RegisterFileStreamer(*streamer);
}

void CAudioObject_SoundSource_StreamingBuffer::Update(float dt, const CAudioListener& listener)
{
    CLock lock(AudioLock);
    CAudioObject_SoundSource_Buffer::Update(dt, listener);
    if (!FileStreamer || !FileStreamer->IsFinished())
        return;
    if (IsLooping())
        FileStreamer->Seek(0);
    else
        Stop();
}
