#pragma once
// Declares the "pmat" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_PhysicsMaterial : public CFileReader
{
public:
    CFileReader_PhysicsMaterial();

    CResourceObject* ReadFile(const CFile& file) const override;
};
