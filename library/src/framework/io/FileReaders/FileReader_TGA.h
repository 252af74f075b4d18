#pragma once
// The "tga" format: uncompressed and run-length encoded true-colour images of 24 and 32 bits become one-level RGB or
// RGBA textures, rows top first; writing takes an uncompressed texture.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_Texture;

class CFileReader_TGA : public CFileReader
{
public:
    CFileReader_TGA();

    // A new texture, or null for other depths (indexed images after a warning), a file too short for its header or
    // pixels, and run-length packets that need more bytes than the file has.
    CResourceObject* ReadFile(const CFile& file) const override;
    using CFileReader::WriteFile;
    // Level 0 of an RGB or RGBA texture as an uncompressed true-colour image (24 or 32 bits, top row first).
    // Compressed and grey textures, a texture without pixels and a file that cannot be written give false.
    static bool WriteFile(const CFile& file, const CResourceObject_Texture& texture);
};
