#pragma once
// Declares the "sfx" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_AudioSamplePlayer : public CFileReader
{
public:
    CFileReader_AudioSamplePlayer();

    CResourceObject* ReadFile(const CFile& file) const override;
};
