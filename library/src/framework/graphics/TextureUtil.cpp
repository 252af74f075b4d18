#include "framework/graphics/TextureUtil.h"

#include <algorithm>
#include <cstddef>

const unsigned char GMipmapDebugColors[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};

void CTextureUtil::CreateMipMapData(const unsigned char* source, unsigned char*& target, unsigned int sourceWidth,
                                    unsigned int sourceHeight, unsigned int targetWidth, unsigned int targetHeight,
                                    unsigned int bytesPerPixel, EMipGenerationMode mode)
{
    target = new unsigned char[static_cast<size_t>(targetWidth) * targetHeight * bytesPerPixel]();
    if (mode == MIPGEN_Allocate || source == nullptr || sourceWidth == 0 || sourceHeight == 0 ||
        (bytesPerPixel != 3 && bytesPerPixel != 4))
        return;
    const unsigned int blockWidth = std::max(1u, sourceWidth / std::max(1u, targetWidth));
    const unsigned int blockHeight = std::max(1u, sourceHeight / std::max(1u, targetHeight));
    const unsigned char* tint = GMipmapDebugColors[(blockWidth - 1) % 3];
    const bool tinted = mode == MIPGEN_DebugColors;
    const size_t rowLength = static_cast<size_t>(sourceWidth) * bytesPerPixel;
    const unsigned int blockPixels = blockWidth * blockHeight;
    unsigned char* out = target;
    for (unsigned int row = 0; row < targetHeight; ++row)
        for (unsigned int column = 0; column < targetWidth; ++column)
        {
            unsigned int sums[4] = {0, 0, 0, 0};
            for (unsigned int y = 0; y < blockHeight; ++y)
            {
                const size_t sy = std::min(static_cast<size_t>(row) * blockHeight + y, size_t(sourceHeight) - 1);
                for (unsigned int x = 0; x < blockWidth; ++x)
                {
                    const size_t sx = std::min(static_cast<size_t>(column) * blockWidth + x, size_t(sourceWidth) - 1);
                    const unsigned char* pixel = source + sy * rowLength + sx * bytesPerPixel;
                    for (unsigned int c = 0; c < bytesPerPixel; ++c)
                        sums[c] += (tinted && bytesPerPixel == 3) ? (pixel[c] & tint[c]) : pixel[c];
                }
            }
            for (unsigned int c = 0; c < bytesPerPixel; ++c)
            {
                unsigned char value = static_cast<unsigned char>(sums[c] / blockPixels);
                if (tinted && bytesPerPixel == 4 && c < 3)
                    value &= tint[c];
                *out++ = value;
            }
        }
}
