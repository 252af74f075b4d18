#pragma once
// Declares the "hmp" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_Heightmap : public CFileReader
{
public:
    CFileReader_Heightmap();

    CResourceObject* ReadFile(const CFile& file) const override;
};
