#pragma once
// The "ter" terrain format: "TERR", version, width, height, entries per point, the terrain material paths, then
// for every point its material entries (index and weight byte).

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_Terrain;

class CFileReader_Terrain : public CFileReader
{
public:
    CFileReader_Terrain();

    CResourceObject* ReadFile(const CFile& file) const override;
    using CFileReader::WriteFile;
    // True when the whole file was written.
    static bool WriteFile(const CFile& file, const CResourceObject_Terrain& terrain);
};
