#pragma once
// Declares the "tga" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_TGA : public CFileReader
{
public:
    CFileReader_TGA();

    CResourceObject* ReadFile(const CFile& file) const override;
};
