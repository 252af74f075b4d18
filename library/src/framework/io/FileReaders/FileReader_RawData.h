#pragma once
// Declares the "glsl" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_RawData : public CFileReader
{
public:
    CFileReader_RawData();

    CResourceObject* ReadFile(const CFile& file) const override;
};
