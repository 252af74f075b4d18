/*
 * Reading comes down to one allocation: ReadFile does not look at the file's contents, so it
 * cannot tell a damaged file from a good one.
 */
#include "framework/io/FileReaders/FileReader_StreamingAudio.h"

#include "framework/audio/ResourceObject_StreamingAudioData.h"
#include "framework/io/File.h"

CFileReader_StreamingAudio::CFileReader_StreamingAudio()
{
    AddSupportedReadFormat("mp3");
    AddOutputClass(Class_CResourceObject_StreamingAudioData);
}

CResourceObject* CFileReader_StreamingAudio::ReadFile(const CFile& file) const
{
    return new CResourceObject_StreamingAudioData(CResourceObject::GetResourceNameForFile(file));
}
