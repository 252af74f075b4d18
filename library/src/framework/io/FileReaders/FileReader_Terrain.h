#pragma once
// Declares the "ter" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_Terrain : public CFileReader
{
public:
    CFileReader_Terrain();

    CResourceObject* ReadFile(const CFile& file) const override;
};
