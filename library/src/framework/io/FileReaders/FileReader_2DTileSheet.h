#pragma once
// The "tlsh" tile sheet format: an XML root "2DTileSheet" naming the texture and the tile size in pixels, with
// "Flags" children listing the tiles' flags from tile 0 on.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_2DTileSheet;

class CFileReader_2DTileSheet : public CFileReader
{
public:
    CFileReader_2DTileSheet();

    CResourceObject* ReadFile(const CFile& file) const override;
    using CFileReader::WriteFile;
    // The result of writing the XML document.
    static bool WriteFile(const CFile& file, const CResourceObject_2DTileSheet& sheet);
};
