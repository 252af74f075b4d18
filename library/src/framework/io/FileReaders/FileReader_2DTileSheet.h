#pragma once
// Declares the "tlsh" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_2DTileSheet : public CFileReader
{
public:
    CFileReader_2DTileSheet();

    CResourceObject* ReadFile(const CFile& file) const override;
};
