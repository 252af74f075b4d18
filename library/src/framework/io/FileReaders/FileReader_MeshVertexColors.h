#pragma once
// Declares the "vcol" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_MeshVertexColors : public CFileReader
{
public:
    CFileReader_MeshVertexColors();

    CResourceObject* ReadFile(const CFile& file) const override;
};
