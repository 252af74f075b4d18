#pragma once
// The "swav" format, streamed music: a RIFF WAVE file of 16-bit PCM. Only its header is read; the resource describes
// where the samples lie, and each playing source streams them from the file.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_StreamingWAV : public CFileReader
{
public:
    // The format's limits: mono or stereo, and rates whose 0.2-second buffer fits a streamer's ring.
    static const unsigned int MinSampleRate = 1000;
    static const unsigned int MaxSampleRate = 48000;
    // Chunks looked at before the format and the samples must have been found.
    static const unsigned int MaxChunks = 64;

    CFileReader_StreamingWAV();

    // A streaming resource named after the file, with its format and a stream description over the "data" chunk;
    // null, with a message, for a file that is not 16-bit PCM or cannot be streamed where it lies.
    CResourceObject* ReadFile(const CFile& file) const override;
};
