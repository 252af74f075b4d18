#pragma once
// A texture resource: an image in memory, 8 bits per channel, that can be written to a file by its extension. Rows are
// written in memory order; an image read back from the device comes bottom row first and is flipped before writing.

#include "framework/core/ResourceObject.h"

#include <vector>

class CResourceObject_Texture : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    // An empty texture, not registered with the resource manager.
    explicit CResourceObject_Texture(const CString& name);

    unsigned int GetWidth() const { return Width; }
    unsigned int GetHeight() const { return Height; }
    unsigned int GetBitsPerPixel() const { return BitsPerPixel; }
    const std::vector<unsigned char>& GetImageData() const { return ImageData; }
    // 24 (RGB) or 32 (RGBA) bits per pixel; false, with the texture unchanged, for any other depth or a data size
    // that does not match.
    bool SetImage(unsigned int width, unsigned int height, unsigned int bitsPerPixel,
                  const std::vector<unsigned char>& data);

    // After a new GL context: every texture resource uploads again on its next use. Texture resources hold no GL
    // texture yet, so there is nothing to mark.
    static void InvalidateAllTextures() {}

    // Mirrors the image's rows.
    void FlipVertically();
    // Writes the image by the file's extension ("png"); other extensions write nothing. Whether it wrote.
    bool WriteToFile(const CFile& file) const;

private:
    bool WritePNG(const CFile& file) const;

    unsigned int Width = 0;
    unsigned int Height = 0;
    unsigned int BitsPerPixel = 0;
    std::vector<unsigned char> ImageData;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_Texture)
