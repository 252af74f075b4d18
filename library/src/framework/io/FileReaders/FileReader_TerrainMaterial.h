#pragma once
// Declares the "tmat" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_TerrainMaterial : public CFileReader
{
public:
    CFileReader_TerrainMaterial();

    CResourceObject* ReadFile(const CFile& file) const override;
};
