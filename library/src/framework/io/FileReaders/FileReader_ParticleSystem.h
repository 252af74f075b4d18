#pragma once
// Declares the "ptx" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_ParticleSystem : public CFileReader
{
public:
    CFileReader_ParticleSystem();

    CResourceObject* ReadFile(const CFile& file) const override;
};
