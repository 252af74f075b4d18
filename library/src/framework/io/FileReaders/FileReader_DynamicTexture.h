#pragma once
// Declares the "dtex" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_DynamicTexture : public CFileReader
{
public:
    CFileReader_DynamicTexture();

    CResourceObject* ReadFile(const CFile& file) const override;
};
