#pragma once
// Declares the "ttf" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_TTF : public CFileReader
{
public:
    CFileReader_TTF();

    CResourceObject* ReadFile(const CFile& file) const override;
};
