#include "framework/io/FileReaders/FileReader_PNG.h"

#include "Platform/Platform_Blackberry/Platform.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/ByteStream.h"
#include "framework/io/File.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

// libpng's I/O pointer is the byte stream holding the whole file. A stream that ends early is a libpng error, so a
// truncated file gives no texture.
void ByteStreamReadCallback(png_structp png, png_bytep data, png_size_t length)
{
    CByteStream* stream = static_cast<CByteStream*>(png_get_io_ptr(png));
    const unsigned int wanted = length > std::numeric_limits<unsigned int>::max()
                                    ? std::numeric_limits<unsigned int>::max()
                                    : static_cast<unsigned int>(length);
    if (stream->Read(data, wanted) != length)
        png_error(png, "Read Error: file truncated");
}

namespace
{
// The file is named, so a damaged one can be found.
void LogPngError(const char* message, const CString& path)
{
    CLogOutput::OutputString(CString("PNG error:") + message + " in " + path + "\n");
}
} // namespace

// Leaves libpng for the recovery point of the call that met the error. The error pointer is the file's path.
void PNGErrorCallback(png_structp png, png_const_charp message)
{
    const CString* path = static_cast<const CString*>(png_get_error_ptr(png));
    LogPngError(message, path ? *path : CString());
    png_longjmp(png, 1);
}

void PNGWarningCallback(png_structp png, png_const_charp message)
{
    const CString* path = static_cast<const CString*>(png_get_error_ptr(png));
    CLogOutput::OutputString(CString("PNG warning:") + message + (path ? " in " + *path : CString()) + "\n");
}

namespace
{
// Deflate expands at most about 1032 times, so an image whose decoded pixels could not come out of the file's bytes
// is refused before libpng allocates them.
const unsigned long long MaxInflateRatio = 1032;

unsigned long long Be32(const std::vector<unsigned char>& file, size_t at)
{
    return (static_cast<unsigned long long>(file[at]) << 24) | (file[at + 1] << 16) | (file[at + 2] << 8) |
           file[at + 3];
}

// Whether a transparency chunk comes before the image data: it adds an alpha channel when expanded.
bool HasTransparency(const std::vector<unsigned char>& file)
{
    for (size_t at = 8; at + 8 <= file.size();)
    {
        if (std::memcmp(&file[at + 4], "tRNS", 4) == 0)
            return true;
        if (std::memcmp(&file[at + 4], "IDAT", 4) == 0)
            return false;
        const unsigned long long next = at + 12 + Be32(file, at);
        if (next > file.size())
            return false;
        at = static_cast<size_t>(next);
    }
    return false;
}

// Null when the image may be decoded, else why not. The size counted is the decoded one: palettes and grey depths
// below 8 bits expand to whole bytes per channel (a 1-bit palette image 32 times), and a transparency chunk adds an
// alpha channel.
const char* WhyNotDecoded(const std::vector<unsigned char>& file)
{
    // The first chunk must be IHDR; when it is not, libpng reports that itself.
    if (file.size() < 33 || std::memcmp(&file[12], "IHDR", 4) != 0)
        return nullptr;
    const unsigned long long width = Be32(file, 16), height = Be32(file, 20);
    if (width > CFileReader_PNG::MaxSide || height > CFileReader_PNG::MaxSide)
        return "image wider or taller than 8192 pixels";
    const unsigned int depth = file[24];
    unsigned int channels = 1;
    switch (file[25])
    {
    case PNG_COLOR_TYPE_PALETTE:
    case PNG_COLOR_TYPE_RGB: channels = 3; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: channels = 2; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: channels = 4; break;
    default: break;
    }
    if ((file[25] & PNG_COLOR_MASK_ALPHA) == 0 && HasTransparency(file))
        ++channels;
    const unsigned long long bytesPerChannel = depth > 8 ? 2 : 1;
    if (height * width * channels * bytesPerChannel > MaxInflateRatio * file.size())
        return "image larger than its data can hold";
    return nullptr;
}

// Reads the header and sets up the transforms under a recovery point. Nothing here has a destructor, so leaving by
// longjmp skips no clean-up.
bool ReadPngHeader(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    // Palettes to RGB, grey below 8 bits to 8, transparency to alpha; sub-byte samples one to a byte.
    png_set_expand(png);
    png_set_packing(png);
    if (CPlatform::IsLittleEndian())
        png_set_swap(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

// Decodes every row straight to its pointer, then reads the file's end, under a recovery point (nothing here has a
// destructor either).
bool ReadPngRows(png_structp png, png_bytepp rows, png_infop endInfo)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, endInfo);
    return true;
}

EPixelFormat FormatOf(unsigned int channels, unsigned int colorType, unsigned int depth)
{
    if (depth == 8 && channels == 3 && colorType == PNG_COLOR_TYPE_RGB)
        return PF_RGB888;
    if (depth == 8 && channels == 4 && colorType == PNG_COLOR_TYPE_RGB_ALPHA)
        return PF_RGBA8888;
    if (channels == 1 && colorType == PNG_COLOR_TYPE_GRAY)
        return depth == 8 ? PF_Grey8 : (depth == 16 ? PF_Grey16 : PF_Unknown);
    return PF_Unknown;
}
} // namespace

CFileReader_PNG::CFileReader_PNG()
{
    AddSupportedReadFormat("png");
    AddSupportedWriteFormat("png");
    AddOutputClass(Class_CResourceObject_Texture);
}

CResourceObject* CFileReader_PNG::ReadFile(const CFile& file) const
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(file, bytes))
    {
        CLogOutput::OutputString("ERR PNG: can't open " + file.GetFullPathName() + "\n");
        return nullptr;
    }
    CByteStream stream(CByteStream::BS_Mode_ReadOnly, bytes.data(), static_cast<unsigned int>(bytes.size()));
    unsigned char signature[8] = {};
    if (stream.Read(signature, sizeof(signature)) == 0)
    {
        CLogOutput::OutputString("ERR PNG: sigcheck failed " + file.GetFullPathName() + "\n");
        return nullptr;
    }
    if (png_sig_cmp(signature, 0, sizeof(signature)) != 0)
    {
        CLogOutput::OutputString("ERR PNG: sig_cmp failed " + file.GetFullPathName() + "\n");
        return nullptr;
    }
    const CString path = file.GetFullPathName();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, const_cast<CString*>(&path), PNGErrorCallback,
                                             PNGWarningCallback);
    if (!png)
    {
        CLogOutput::OutputString("ERR PNG: png_create_read_struct " + file.GetFullPathName() + "\n");
        return nullptr;
    }
    png_set_read_fn(png, &stream, ByteStreamReadCallback);
    png_infop info = png_create_info_struct(png);
    png_infop endInfo = info ? png_create_info_struct(png) : nullptr;
    if (!endInfo)
    {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return nullptr;
    }
    png_set_sig_bytes(png, 8);

    CResourceObject_Texture* texture = nullptr;
    const char* refused = WhyNotDecoded(bytes);
    if (refused)
        LogPngError(refused, file.GetFullPathName());
    if (!refused && ReadPngHeader(png, info))
    {
        const unsigned int width = png_get_image_width(png, info);
        const unsigned int height = png_get_image_height(png, info);
        const unsigned int channels = png_get_channels(png, info);
        const size_t libRowBytes = png_get_rowbytes(png, info);
        const unsigned int colorType = png_get_color_type(png, info);
        const unsigned int depth = png_get_bit_depth(png, info);
        const EPixelFormat format = FormatOf(channels, colorType, depth);
        const size_t rowBytes = static_cast<size_t>(width) * channels * (depth / 8);
        const size_t size = rowBytes * height;
        if (format != PF_Unknown && size > 0 && size <= std::numeric_limits<unsigned int>::max())
        {
            RQWarning(rowBytes == libRowBytes, "bytesPerRow == image_row_bytes", __FILE__, __LINE__, "Assert!");
            // libpng writes whole rows of its own length; the level keeps rows of the format's length.
            const size_t stride = rowBytes > libRowBytes ? rowBytes : libRowBytes;
            const size_t bufferSize = stride * height;
            // Every byte is decoded over, so the level is not cleared first.
            unsigned char* data = bufferSize <= std::numeric_limits<unsigned int>::max()
                                      ? new (std::nothrow) unsigned char[bufferSize]
                                      : nullptr;
            png_bytep* rows = data ? new (std::nothrow) png_bytep[height] : nullptr;
            if (rows)
                for (unsigned int y = 0; y < height; ++y)
                    rows[y] = data + y * stride;
            if (rows && ReadPngRows(png, rows, endInfo))
            {
                if (stride != rowBytes)
                    for (unsigned int y = 0; y < height; ++y)
                        std::memmove(data + y * rowBytes, data + y * stride, rowBytes);
                else if (libRowBytes < rowBytes)
                    for (unsigned int y = 0; y < height; ++y)
                        std::memset(data + y * rowBytes + libRowBytes, 0, rowBytes - libRowBytes);
                CImageData level(static_cast<unsigned int>(size), data);
                data = nullptr;
                texture = new CResourceObject_Texture(CResourceObject::GetResourceNameForFile(file));
                texture->SetImageData(level, width, height, format, true);
            }
            delete[] rows;
            delete[] data;
        }
    }
    png_destroy_read_struct(&png, &info, &endInfo);
    return texture;
}

namespace
{
// Each stage has its own recovery point and report. Nothing here has a destructor, so leaving by longjmp skips no
// clean-up; the caller destroys the structures.
const char* WritePngRows(png_structp png, png_infop info, FILE* handle, png_bytep* rows, unsigned int width,
                         unsigned int height, int colorType)
{
    if (setjmp(png_jmpbuf(png)))
        return "[write_png_file] Error during init_io";
    png_init_io(png, handle);
    if (setjmp(png_jmpbuf(png)))
        return "[write_png_file] Error during writing header";
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (setjmp(png_jmpbuf(png)))
        return "[write_png_file] Error during writing bytes";
    png_write_image(png, rows);
    if (setjmp(png_jmpbuf(png)))
        return "[write_png_file] Error during end of write";
    png_write_end(png, nullptr);
    return nullptr;
}

// libpng's own handling would end the program on an error; ours goes back to the stage's recovery point.
void PngWriteError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PngWriteWarning(png_structp, png_const_charp)
{
}
} // namespace

bool CFileReader_PNG::WriteFile(const CFile& file, const CResourceObject_Texture& texture)
{
    if (texture.IsCompressed())
    {
        CLogOutput::OutputString("CFileReader_PNG: can't write compressed texture\n");
        return false;
    }
    const std::vector<CImageData>& levels = texture.GetImageData();
    if (levels.empty())
        return false;
    return WriteFile(file, texture.GetWidth(), texture.GetHeight(), texture.GetFormat() == PF_RGBA8888, levels[0].Data,
                     levels[0].Size, false);
}

bool CFileReader_PNG::WriteFile(const CFile& file, unsigned int width, unsigned int height, bool alpha,
                                const unsigned char* pixels, size_t size, bool bottomRowFirst)
{
    const size_t rowSize = static_cast<size_t>(width) * (alpha ? 4 : 3);
    if (width == 0 || height == 0 || pixels == nullptr || size / rowSize < height)
        return false;
    FILE* handle = std::fopen(file.GetFullPathName().c_str(), "wb");
    if (!handle)
    {
        CLogOutput::OutputString("[write_png_file] File " + file.GetFullPathName() +
                                 " could not be opened for writing");
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngWriteError, PngWriteWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const char* failure = nullptr;
    if (!png)
        failure = "[write_png_file] png_create_write_struct failed";
    else if (!info)
        failure = "[write_png_file] png_create_info_struct failed";
    else
    {
        std::vector<png_bytep> rows(height);
        for (unsigned int y = 0; y < height; ++y)
            rows[y] = const_cast<png_bytep>(pixels + (bottomRowFirst ? height - 1 - y : y) * rowSize);
        failure = WritePngRows(png, info, handle, rows.data(), width, height,
                               alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
    }
    if (png)
        png_destroy_write_struct(&png, info ? &info : nullptr);
    const bool closed = std::fclose(handle) == 0;
    if (failure)
    {
        CLogOutput::OutputString(failure);
        return false;
    }
    return closed;
}
