#pragma once
// The "tlmp" tile map format: a 20-byte header ("TILM", header size, version, sheet count, width and height as 16
// bits), the sheet paths (16-bit characters in version 1, bytes otherwise), then the cells row by row.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_2DTileMap;

class CFileReader_2DTileMap : public CFileReader
{
public:
    CFileReader_2DTileMap();

    // A new map, or null for a file shorter than its header or a grid beyond what the file holds (GridFitsItsFile).
    CResourceObject* ReadFile(const CFile& file) const override;
    using CFileReader::WriteFile;
    // Always version 2. True when the whole file was written.
    static bool WriteFile(const CFile& file, const CResourceObject_2DTileMap& map);
};
