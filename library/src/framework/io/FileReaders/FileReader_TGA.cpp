#include "framework/io/FileReaders/FileReader_TGA.h"

#include "framework/core/LogOutput.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/File.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

CFileReader_TGA::CFileReader_TGA()
{
    AddSupportedReadFormat("tga");
    AddSupportedWriteFormat("tga");
    AddOutputClass(Class_CResourceObject_Texture);
}

namespace
{
const size_t HeaderSize = 18;

unsigned int U16At(const std::vector<unsigned char>& bytes, size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8);
}

// Run-length packets fill the image as one run of pixels across row ends; a packet longer than what is left of the
// image is clipped. False when the packets need more bytes than the file has.
bool DecodeRle(const std::vector<unsigned char>& bytes, size_t at, unsigned char* out, size_t outSize,
               unsigned int pixelBytes)
{
    size_t written = 0;
    while (written < outSize)
    {
        if (at >= bytes.size())
            return false;
        const unsigned char header = bytes[at++];
        const size_t count = (header & 0x7F) + 1u;
        const size_t room = (outSize - written) / pixelBytes;
        const size_t kept = count < room ? count : room;
        if (header & 0x80)
        {
            if (bytes.size() - at < pixelBytes)
                return false;
            for (size_t i = 0; i < kept; ++i, written += pixelBytes)
                std::memcpy(out + written, &bytes[at], pixelBytes);
            at += pixelBytes;
        }
        else
        {
            if ((bytes.size() - at) / pixelBytes < count)
                return false;
            std::memcpy(out + written, &bytes[at], kept * pixelBytes);
            written += kept * pixelBytes;
            at += count * pixelBytes;
        }
    }
    return true;
}
} // namespace

CResourceObject* CFileReader_TGA::ReadFile(const CFile& file) const
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(file, bytes) || bytes.size() < HeaderSize)
        return nullptr;
    const unsigned int imageType = bytes[2];
    if (imageType == 1)
        CLogOutput::OutputString("WARNING: TGA Indexed format is not supported! " + file.GetFullPathName() + "\n");
    const unsigned int width = U16At(bytes, 12);
    const unsigned int height = U16At(bytes, 14);
    const unsigned int depth = bytes[16];
    // Only true-colour pixels are decoded; a texture of another depth would not match its format.
    if ((depth != 24 && depth != 32) || width == 0 || height == 0)
        return nullptr;
    const unsigned int pixelBytes = depth / 8;
    const size_t rowSize = static_cast<size_t>(width) * pixelBytes;
    const size_t size = rowSize * height;
    const size_t pixelsAt = HeaderSize + bytes[0] + static_cast<size_t>(U16At(bytes, 5)) * ((bytes[7] + 7u) / 8u);
    if (pixelsAt > bytes.size() || size > 0xFFFFFFFFu)
        return nullptr;
    // Raw pixels must all be there; a run packet of 1 + pixel bytes gives at most 128 pixels.
    const size_t pixels = static_cast<size_t>(width) * height;
    const size_t needed = imageType == 10 ? (pixels + 127) / 128 * (1 + pixelBytes) : size;
    if (bytes.size() - pixelsAt < needed)
        return nullptr;

    CImageData level(static_cast<unsigned int>(size), new (std::nothrow) unsigned char[size]);
    if (!level.Data)
        return nullptr;
    if (imageType == 10)
    {
        if (!DecodeRle(bytes, pixelsAt, level.Data, size, pixelBytes))
        {
            delete[] level.Data;
            return nullptr;
        }
    }
    else
        std::memcpy(level.Data, &bytes[pixelsAt], size);
    // Stored blue, green, red (alpha): ours are red, green, blue (alpha).
    for (size_t i = 0; i < size; i += pixelBytes)
        std::swap(level.Data[i], level.Data[i + 2]);
    // Descriptor bit 5 clear: the bottom row was stored first.
    if (!(bytes[17] & 0x20))
    {
        std::vector<unsigned char> row(rowSize);
        for (unsigned int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        {
            std::memcpy(row.data(), level.Data + top * rowSize, rowSize);
            std::memcpy(level.Data + top * rowSize, level.Data + bottom * rowSize, rowSize);
            std::memcpy(level.Data + bottom * rowSize, row.data(), rowSize);
        }
    }
    CResourceObject_Texture* texture = new CResourceObject_Texture(CResourceObject::GetResourceNameForFile(file));
    texture->SetImageData(level, width, height, pixelBytes == 4 ? PF_RGBA8888 : PF_RGB888, true);
    return texture;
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

    file.ValidatePath();
    FILE* handle = std::fopen(file.GetFullPathName().c_str(), "wb");
    if (!handle)
        return false;
    const bool written = std::fwrite(header, 1, sizeof(header), handle) == sizeof(header) &&
                         std::fwrite(pixels.data(), 1, size, handle) == size;
    return std::fclose(handle) == 0 && written;
}
