/*
 * Reads and writes "sfx" files by handing all the work to the shared XML helpers, with
 * CResourceObject_AudioSamplePlayer as the resource type.
 */
#include "framework/io/FileReaders/FileReader_AudioSamplePlayer.h"

#include "framework/audio/ResourceObject_AudioSamplePlayer.h"

CFileReader_AudioSamplePlayer::CFileReader_AudioSamplePlayer()
{
    AddSupportedReadFormat("sfx");
    AddSupportedWriteFormat("sfx");
    AddOutputClass(Class_CResourceObject_AudioSamplePlayer);
}

CResourceObject* CFileReader_AudioSamplePlayer::ReadFile(const CFile& file) const
{
    // The warning is held in two pieces, the first ending and the second starting with the quote
    // around the file name.
    static const SXmlResourceFormat format = {"Warning: CFileReader_AudioSamplePlayer attempting to read '",
                                              "', which is not a valid audio player file\n", nullptr, false};
    return ReadXmlResource<CResourceObject_AudioSamplePlayer>(file, format);
}

bool CFileReader_AudioSamplePlayer::WriteFile(const CFile& file, const CResourceObject_AudioSamplePlayer& resource)
{
    return WriteXmlObject(file, resource);
}
