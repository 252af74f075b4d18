#pragma once
// Reads a "glsl" file whole into a raw-data resource.

#include "framework/io/FileReaders/FileReader.h"

class CFileReader_RawData : public CFileReader
{
public:
    CFileReader_RawData();

    // Null when the file cannot be read.
    CResourceObject* ReadFile(const CFile& file) const override;
};
