#pragma once
// The "tlmp" format. Reading and writing it come with the format's own work: until then reading yields nothing and
// writing writes nothing.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_2DTileMap;

class CFileReader_2DTileMap : public CFileReader
{
public:
    CFileReader_2DTileMap();

    CResourceObject* ReadFile(const CFile& file) const override;
    using CFileReader::WriteFile;
    // Whether it wrote the file; false for now.
    static bool WriteFile(const CFile& file, const CResourceObject_2DTileMap& map);
};
