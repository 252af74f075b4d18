#pragma once
// The "ogg" format: a whole Ogg Vorbis stream decoded at load time into 16-bit interleaved PCM held by a static sound.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_OGG : public CFileReader
{
public:
    // The most samples a channel of a sound may claim: about three minutes at 48 kHz, 32 MB of stereo PCM. The file's
    // bytes bound it as well (a packet gives at most 4096 samples a channel and takes at least a byte).
    static const unsigned int MaxSamples = 1u << 23;

    CFileReader_OGG();

    // A new sound of one or two channels, or null (logged) for a file vorbisfile cannot open, more channels or a length
    // the file cannot hold or beyond MaxSamples. Decoding that stops early is logged and leaves silence for the rest.
    CResourceObject* ReadFile(const CFile& file) const override;
};
