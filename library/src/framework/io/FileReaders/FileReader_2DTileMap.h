#pragma once
// Declares the "tlmp" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_2DTileMap : public CFileReader
{
public:
    CFileReader_2DTileMap();

    CResourceObject* ReadFile(const CFile& file) const override;
};
