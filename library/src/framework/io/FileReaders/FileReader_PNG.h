#pragma once
// The "png" format. Reading it comes with the format's own work and yields nothing until then; writing takes an
// uncompressed texture.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_Texture;

class CFileReader_PNG : public CFileReader
{
public:
    CFileReader_PNG();

    CResourceObject* ReadFile(const CFile& file) const override;
    using CFileReader::WriteFile;
    // Level 0 of an RGB or RGBA texture, rows top first. Compressed and grey textures are refused with a log line;
    // false also for a texture without pixels or a file that cannot be written.
    static bool WriteFile(const CFile& file, const CResourceObject_Texture& texture);
};
