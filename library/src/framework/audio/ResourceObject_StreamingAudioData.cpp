#include "framework/audio/ResourceObject_StreamingAudioData.h"

#include "framework/audio/AudioFileStreamer.h"
#include "framework/io/FileStreamer.h"

CResourceObject_StreamingAudioData::~CResourceObject_StreamingAudioData()
{
    delete StreamInfo;
}

void CResourceObject_StreamingAudioData::SetStreamInfo(CFileStreamInfo* info)
{
    if (info != StreamInfo)
        delete StreamInfo;
    StreamInfo = info;
    // The streamed bytes are the resource's PCM, so its length shows in its debug text.
    DataSize = info && info->EndOffset > info->StartOffset ? info->EndOffset - info->StartOffset : 0;
}

CAudioFileStreamer* CResourceObject_StreamingAudioData::CreateFileStreamer(CAudioSourceHandle& voice)
{
    if (!StreamInfo)
        return nullptr;
    return new CAudioFileStreamer(*StreamInfo, StreamRingSize, *this, voice);
}
