#pragma once
// Declares the "png" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_PNG : public CFileReader
{
public:
    CFileReader_PNG();

    CResourceObject* ReadFile(const CFile& file) const override;
};
