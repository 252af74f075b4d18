#pragma once
// Declares the "flip" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_Flipbook : public CFileReader
{
public:
    CFileReader_Flipbook();

    CResourceObject* ReadFile(const CFile& file) const override;
};
