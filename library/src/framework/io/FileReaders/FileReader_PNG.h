#pragma once
// The "png" format through libpng: RGB, RGBA and 8- or 16-bit grey images (palettes and small greys expanded) become
// one-level textures, rows top first; writing takes an uncompressed texture.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_Texture;

class CFileReader_PNG : public CFileReader
{
public:
    // The widest and tallest image read, as for PVR textures.
    static const unsigned int MaxSide = 8192;

    CFileReader_PNG();

    // A new texture, or null: refusals before decoding (a side above MaxSide, decoded pixels more than the file's
    // bytes could inflate to) and libpng's errors are logged naming the file; images of a layout no texture format
    // holds (16-bit colour, grey with alpha) are refused silently.
    CResourceObject* ReadFile(const CFile& file) const override;
    using CFileReader::WriteFile;
    // Level 0 of an RGB or RGBA texture, rows top first. Compressed and grey textures are refused with a log line;
    // false also for a texture without pixels or a file that cannot be written.
    static bool WriteFile(const CFile& file, const CResourceObject_Texture& texture);
    // RGB or RGBA rows of that size from size bytes, stored bottom row first when asked (as a device reads back);
    // false for too few bytes or a file that cannot be written.
    static bool WriteFile(const CFile& file, unsigned int width, unsigned int height, bool alpha,
                          const unsigned char* pixels, size_t size, bool bottomRowFirst);
};
