#pragma once
// The "tga" format. Reading it comes with the format's own work and yields nothing until then; writing takes an
// uncompressed texture.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_Texture;

class CFileReader_TGA : public CFileReader
{
public:
    CFileReader_TGA();

    CResourceObject* ReadFile(const CFile& file) const override;
    using CFileReader::WriteFile;
    // Level 0 of an RGB or RGBA texture as an uncompressed true-colour image (24 or 32 bits, top row first).
    // Compressed and grey textures, a texture without pixels and a file that cannot be written give false.
    static bool WriteFile(const CFile& file, const CResourceObject_Texture& texture);
};
