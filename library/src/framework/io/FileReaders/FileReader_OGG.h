#pragma once
// Declares the "ogg" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_OGG : public CFileReader
{
public:
    CFileReader_OGG();

    CResourceObject* ReadFile(const CFile& file) const override;
};
