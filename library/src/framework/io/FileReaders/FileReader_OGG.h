#pragma once
// The "ogg" format: a whole Ogg Vorbis stream decoded at load time into 16-bit interleaved PCM held by a static sound.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_OGG : public CFileReader
{
public:
    CFileReader_OGG();

    // A new sound of one or two channels, or null (logged) for a file vorbisfile cannot open, more channels or a length
    // the file cannot hold. Decoding that stops early is logged and leaves silence for the rest.
    CResourceObject* ReadFile(const CFile& file) const override;
};
