#include "framework/io/FileReaders/FileReader_AudioSamplePlayer.h"

#include "framework/audio/ResourceObject_AudioSamplePlayer.h"

CFileReader_AudioSamplePlayer::CFileReader_AudioSamplePlayer()
{
    AddSupportedReadFormat("sfx");
    AddSupportedWriteFormat("sfx");
    AddOutputClass(Class_CResourceObject_AudioSamplePlayer);
}

CResourceObject* CFileReader_AudioSamplePlayer::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}
