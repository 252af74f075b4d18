#pragma once
// Declares the "obj" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_OBJ : public CFileReader
{
public:
    CFileReader_OBJ();

    CResourceObject* ReadFile(const CFile& file) const override;
};
