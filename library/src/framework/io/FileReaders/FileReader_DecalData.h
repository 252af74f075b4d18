#pragma once
// Declares the "dcl" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_DecalData : public CFileReader
{
public:
    CFileReader_DecalData();

    CResourceObject* ReadFile(const CFile& file) const override;
};
