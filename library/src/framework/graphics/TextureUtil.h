#pragma once
// Image operations on plain byte arrays that need no texture object.

class CTextureUtil
{
public:
    enum EMipGenerationMode
    {
        MIPGEN_Averaged = 0,
        MIPGEN_Allocate = 1,    // the target is allocated and left unfilled
        MIPGEN_DebugColors = 2, // averaged, tinted red, green, blue by block width
    };

    // Allocates targetWidth x targetHeight x bytesPerPixel bytes into target (free with delete[]) and fills them,
    // for 3 or 4 bytes per pixel, with the average of each block of source pixels (channel sums truncated). Blocks
    // are source size / target size, at least 1; a larger target repeats the source's last row and column.
    static void CreateMipMapData(const unsigned char* source, unsigned char*& target, unsigned int sourceWidth,
                                 unsigned int sourceHeight, unsigned int targetWidth, unsigned int targetHeight,
                                 unsigned int bytesPerPixel, EMipGenerationMode mode);
};

// The tints of MIPGEN_DebugColors, RGBA: red, green, blue.
extern const unsigned char GMipmapDebugColors[3][4];
