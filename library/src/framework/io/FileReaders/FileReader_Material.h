#pragma once
// Declares the "mat" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_Material : public CFileReader
{
public:
    CFileReader_Material();

    CResourceObject* ReadFile(const CFile& file) const override;
};
