#include "framework/io/FileReaders/FileReader_TGA.h"

#include "framework/core/LogOutput.h"
#include "framework/graphics/ResourceObject_Texture.h"

#include <cstdio>
#include <vector>

CFileReader_TGA::CFileReader_TGA()
{
    AddSupportedReadFormat("tga");
    AddSupportedWriteFormat("tga");
    AddOutputClass(Class_CResourceObject_Texture);
}

CResourceObject* CFileReader_TGA::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}

bool CFileReader_TGA::WriteFile(const CFile& file, const CResourceObject_Texture& texture)
{
    if (texture.IsCompressed())
    {
        CLogOutput::OutputString("CFileReader_TGA: can't write compressed texture\n");
        return false;
    }
    const unsigned int width = texture.GetWidth();
    const unsigned int height = texture.GetHeight();
    const unsigned int bytes = texture.GetFormat() == PF_RGBA8888 ? 4 : 3;
    const std::vector<CImageData>& levels = texture.GetImageData();
    const size_t size = static_cast<size_t>(width) * height * bytes;
    // The header holds 16-bit sizes.
    if (width == 0 || height == 0 || width > 65535 || height > 65535 || levels.empty() || levels[0].Data == nullptr ||
        levels[0].Size < size)
        return false;

    unsigned char header[18] = {};
    header[2] = 2; // uncompressed true colour
    header[12] = static_cast<unsigned char>(width & 0xFF);
    header[13] = static_cast<unsigned char>(width >> 8);
    header[14] = static_cast<unsigned char>(height & 0xFF);
    header[15] = static_cast<unsigned char>(height >> 8);
    header[16] = static_cast<unsigned char>(bytes * 8);
    // Top-left origin (our rows are top first), and the alpha bits.
    header[17] = static_cast<unsigned char>(0x20 | (bytes == 4 ? 8 : 0));

    // The file stores blue, green, red (and alpha).
    std::vector<unsigned char> pixels(levels[0].Data, levels[0].Data + size);
    for (size_t i = 0; i + 2 < size; i += bytes)
        std::swap(pixels[i], pixels[i + 2]);

    FILE* handle = std::fopen(file.GetFullPathName().c_str(), "wb");
    if (!handle)
        return false;
    const bool written = std::fwrite(header, 1, sizeof(header), handle) == sizeof(header) &&
                         std::fwrite(pixels.data(), 1, size, handle) == size;
    return std::fclose(handle) == 0 && written;
}
