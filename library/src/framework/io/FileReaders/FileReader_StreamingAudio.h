#pragma once
// The "mp3" format as streaming music: the resource only names its file, which the platform's music player opens and
// decodes itself when the music is played, so nothing of the file is read here.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_StreamingAudio : public CFileReader
{
public:
    CFileReader_StreamingAudio();

    // A new streaming resource named after the file, its source the file (set by the resource manager).
    CResourceObject* ReadFile(const CFile& file) const override;
};
