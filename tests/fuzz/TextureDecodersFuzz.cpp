// The compressed-texture decoders on untrusted level bytes. The first byte picks the decoder (its value modulo 3:
// PVRTC 4-bit, PVRTC 2-bit, ETC1), the next two give the width and height less one (1 to 256); the rest is the level,
// passed in a buffer of exactly its size. The output holds exactly the image's pixels, so a read past the level or a
// write past the image is a sanitizer finding.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "framework/graphics/TextureDecompression.h"

int FuzzTextureDecoders(uint8_t const* data, size_t size);

int FuzzTextureDecoders(uint8_t const* data, size_t size)
{
    if (size < 3)
        return 0;
    const int decoder = data[0] % 3;
    const unsigned int width = 1u + data[1];
    const unsigned int height = 1u + data[2];
    const size_t levelSize = size - 3;
    std::unique_ptr<uint8_t[]> level(new uint8_t[levelSize ? levelSize : 1]);
    if (levelSize)
        std::memcpy(level.get(), data + 3, levelSize);
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[static_cast<size_t>(width) * height * 4]);
    if (decoder == 2)
        PVRTDecompressETC(level.get(), static_cast<unsigned int>(levelSize), width, height, pixels.get(), 0);
    else
        PVRTDecompressPVRTC(level.get(), static_cast<unsigned int>(levelSize), decoder, static_cast<int>(width),
                            static_cast<int>(height), pixels.get());
    return 0;
}
