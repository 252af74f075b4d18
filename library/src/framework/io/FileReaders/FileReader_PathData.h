#pragma once
// Declares the "pth" format; reading it comes with the format's own work and yields nothing until then.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_PathData : public CFileReader
{
public:
    CFileReader_PathData();

    CResourceObject* ReadFile(const CFile& file) const override;
};
