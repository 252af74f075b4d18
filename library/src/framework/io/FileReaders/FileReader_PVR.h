#pragma once
// Declares the "pvr" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_PVR : public CFileReader
{
public:
    CFileReader_PVR();

    CResourceObject* ReadFile(const CFile& file) const override;
};
