#pragma once
// Declares the "amsh" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_AsciiMesh : public CFileReader
{
public:
    CFileReader_AsciiMesh();

    CResourceObject* ReadFile(const CFile& file) const override;
};
