#include "framework/io/FileReaders/FileReader_PVR.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/File.h"

#include <cstring>
#include <new>
#include <vector>

namespace
{
const size_t HeaderSize = 52;
const unsigned int Magic = 0x21525650; // "PVR!"
const unsigned int AlphaFlag = 0x8000;

unsigned int U32At(const std::vector<unsigned char>& bytes, size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<unsigned int>(bytes[at + 3]) << 24);
}

EPixelFormat FormatOf(unsigned int flags)
{
    const bool alpha = (flags & AlphaFlag) != 0;
    switch (flags & 0xFF)
    {
    case 12:
    case 24: return alpha ? PF_PVRTC2_RGBA : PF_PVRTC2_RGB;
    case 13:
    case 25: return alpha ? PF_PVRTC4_RGBA : PF_PVRTC4_RGB;
    case 18: return PF_RGBA8888;
    case 21: return PF_RGB888;
    default: return PF_Unknown;
    }
}

size_t LevelSize(EPixelFormat format, size_t w, size_t h, size_t bitsPerPixel)
{
    switch (format)
    {
    case PF_PVRTC4_RGB:
    case PF_PVRTC4_RGBA: return ((w < 8 ? 8 : w) * (h < 8 ? 8 : h) * 4 + 7) / 8;
    case PF_PVRTC2_RGB:
    case PF_PVRTC2_RGBA: return ((w < 16 ? 16 : w) * (h < 8 ? 8 : h) * 2 + 7) / 8;
    default: return w * h * bitsPerPixel / 8;
    }
}
} // namespace

CFileReader_PVR::CFileReader_PVR()
{
    AddSupportedReadFormat("pvr");
    AddOutputClass(Class_CResourceObject_Texture);
}

CResourceObject* CFileReader_PVR::ReadFile(const CFile& file) const
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(file, bytes) || bytes.size() < HeaderSize)
        return nullptr;
    const unsigned int height = U32At(bytes, 4);
    const unsigned int width = U32At(bytes, 8);
    const unsigned int mipCount = U32At(bytes, 12);
    const unsigned int bitsPerPixel = U32At(bytes, 24);
    const EPixelFormat format = FormatOf(U32At(bytes, 16));
    if (format == PF_Unknown || U32At(bytes, 44) != Magic)
        return nullptr;
    // Uncompressed levels are sized by the header's depth, which must then be the format's own; sides are bounded so
    // a header cannot ask for more memory than any texture could use.
    const bool compressed = format != PF_RGBA8888 && format != PF_RGB888;
    if ((!compressed && bitsPerPixel != CResourceObject_Texture::GetBitsPerPixelOfFormat(format)) ||
        width > MaxSide || height > MaxSide)
        return nullptr;

    // A level is allocated only when the file holds all of its bytes, so a header alone cannot ask for memory; the
    // levels end at the first one the file cuts short, and without a whole first level there is no texture.
    std::vector<CImageData> levels;
    size_t at = HeaderSize;
    unsigned int w = width, h = height;
    // Halving stops once both sides are 0, whatever the header's count.
    for (unsigned int i = 0; i <= mipCount && (i == 0 || w > 0 || h > 0); ++i, w /= 2, h /= 2)
    {
        const size_t size = LevelSize(format, w, h, bitsPerPixel);
        const size_t available = bytes.size() - at;
        if (size > available)
        {
            RQWarning(false, "file_to_read.Read( image_data.back().Data, mip_size, 1) == 1", __FILE__, __LINE__,
                      "Assert!");
            CLogOutput::Printf("WARNING: PVR file '%s' holds %zu of the %zu bytes of level %u; %s\n",
                               file.GetFullPathName().c_str(), available, size, i,
                               i == 0 ? "it is not read" : "the levels end before it");
            break;
        }
        CImageData level(static_cast<unsigned int>(size), new (std::nothrow) unsigned char[size ? size : 1]());
        if (!level.Data)
            break;
        levels.push_back(level);
        if (size)
            std::memcpy(level.Data, &bytes[at], size);
        at += size;
    }
    if (levels.empty())
        return nullptr;
    CResourceObject_Texture* texture = new CResourceObject_Texture(CResourceObject::GetResourceNameForFile(file));
    texture->SetImageData(levels, width, height, format, true);
    return texture;
}
