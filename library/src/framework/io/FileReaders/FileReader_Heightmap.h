#pragma once
// The "hmp" heightmap format. The binary form is a 48-byte header ("HMAP", header size, version, width, height,
// vertical scale, cell size, data format) and the heights as floats, row by row. The older form is a PNG image whose
// pixel brightness gives the heights, its path carrying "_es<digits>" (vertical scale) and "_ts<digits>" (cell size).
// Only the binary form is written.

#include "framework/io/FileReaders/FileReader.h"

#include <cstdint>

class CResourceObject_Heightmap;

struct CHeightmapFileHeader
{
    enum EHeightmapDataFormat
    {
        EHeightmapDataFormat_Float = 0,
    };

    static constexpr unsigned int Size = 48;

    // What a file that ends inside the header leaves in the fields it does not reach.
    char Magic[4] = {'H', 'M', 'A', 'P'};
    uint32_t HeaderSize = Size;
    uint32_t Version = 1;
    uint32_t Width = 0;
    uint32_t Height = 0;
    float VerticalScale = 1.0f;
    float CellSize = 100.0f;
    uint32_t DataFormat = EHeightmapDataFormat_Float;
    uint8_t Reserved[16] = {};
};

class CFileReader_Heightmap : public CFileReader
{
public:
    CFileReader_Heightmap();

    // A new heightmap, or null for a file that cannot be read or a grid beyond what the file holds (GridFitsItsFile).
    CResourceObject* ReadFile(const CFile& file) const override;
    using CFileReader::WriteFile;
    // The binary form. True once the file was opened.
    static bool WriteFile(const CFile& file, const CResourceObject_Heightmap& heightmap);
    // True when the file opens and does not start with "HMAP" (a file under four bytes included).
    static bool IsOldPNGFormat(const CFile& file);
    static CResourceObject* ReadOldPNGStyleFile(const CFile& file);
};
