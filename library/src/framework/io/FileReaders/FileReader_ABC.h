#pragma once
// Declares the "abc" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_ABC : public CFileReader
{
public:
    CFileReader_ABC();

    CResourceObject* ReadFile(const CFile& file) const override;
};
