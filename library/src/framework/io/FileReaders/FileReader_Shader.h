#pragma once
// Declares the "shd" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_Shader : public CFileReader
{
public:
    CFileReader_Shader();

    CResourceObject* ReadFile(const CFile& file) const override;
};
