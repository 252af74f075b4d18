#include "framework/io/FileReaders/FileReader_PNG.h"

#include "framework/core/LogOutput.h"
#include "framework/graphics/ResourceObject_Texture.h"

#include <png.h>

#include <cstdio>
#include <vector>

CFileReader_PNG::CFileReader_PNG()
{
    AddSupportedReadFormat("png");
    AddSupportedWriteFormat("png");
    AddOutputClass(Class_CResourceObject_Texture);
}

CResourceObject* CFileReader_PNG::ReadFile(const CFile& /*file*/) const
{
    return nullptr;
}

namespace
{
// libpng reports fatal errors by longjmp; the writer below keeps no C++ object alive across that jump.
void PngError(png_structp png, png_const_charp message)
{
    CLogOutput::Printf("ERROR: PNG write failed: %s\n", message);
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp)
{
}

bool WritePngRows(FILE* handle, png_bytep* rows, unsigned int width, unsigned int height, int colorType)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, handle);
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

bool CFileReader_PNG::WriteFile(const CFile& file, const CResourceObject_Texture& texture)
{
    if (texture.IsCompressed())
    {
        CLogOutput::OutputString("CFileReader_PNG: can't write compressed texture\n");
        return false;
    }
    const unsigned int width = texture.GetWidth();
    const unsigned int height = texture.GetHeight();
    const std::vector<CImageData>& levels = texture.GetImageData();
    const size_t rowSize = static_cast<size_t>(width) * (texture.GetFormat() == PF_RGBA8888 ? 4 : 3);
    if (width == 0 || height == 0 || levels.empty() || levels[0].Data == nullptr || levels[0].Size < rowSize * height)
        return false;
    FILE* handle = std::fopen(file.GetFullPathName().c_str(), "wb");
    if (!handle)
        return false;
    std::vector<png_bytep> rows(height);
    for (unsigned int y = 0; y < height; ++y)
        rows[y] = levels[0].Data + y * rowSize;
    const bool written = WritePngRows(handle, rows.data(), width, height,
                                      texture.GetFormat() == PF_RGBA8888 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
    return std::fclose(handle) == 0 && written;
}
