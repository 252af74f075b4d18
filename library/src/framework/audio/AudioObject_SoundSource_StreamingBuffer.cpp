#include "framework/audio/AudioObject_SoundSource_StreamingBuffer.h"

#include "framework/audio/ResourceObject_StreamingAudioData.h"

IMPLEMENT_OBJECT_CLASS(CAudioObject_SoundSource_StreamingBuffer, &Class_CAudioObject_SoundSource_Buffer)

bool CAudioObject_SoundSource_StreamingBuffer::IsOwnKind(const CResourceObject_AudioDataBase& data) const
{
    return dynamic_cast<const CResourceObject_StreamingAudioData*>(&data) != nullptr;
}
