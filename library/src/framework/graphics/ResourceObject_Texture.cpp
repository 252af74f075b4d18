#include "framework/graphics/ResourceObject_Texture.h"

#include "framework/core/LogOutput.h"

#include <png.h>

#include <algorithm>
#include <cstdio>

// The class record is built by the central registration unit.

CResourceObject_Texture::CResourceObject_Texture(const CString& name) : CResourceObject(name)
{
}

bool CResourceObject_Texture::SetImage(unsigned int width, unsigned int height, unsigned int bitsPerPixel,
                                       const std::vector<unsigned char>& data)
{
    if (bitsPerPixel != 24 && bitsPerPixel != 32)
        return false;
    const unsigned long long size = 1ull * width * height * (bitsPerPixel / 8);
    if (size != data.size())
        return false;
    Width = width;
    Height = height;
    BitsPerPixel = bitsPerPixel;
    ImageData = data;
    return true;
}

void CResourceObject_Texture::FlipVertically()
{
    const size_t rowSize = static_cast<size_t>(Width) * (BitsPerPixel / 8);
    if (rowSize == 0)
        return;
    for (unsigned int top = 0, bottom = Height ? Height - 1 : 0; top < bottom; ++top, --bottom)
        std::swap_ranges(ImageData.begin() + top * rowSize, ImageData.begin() + (top + 1) * rowSize,
                         ImageData.begin() + bottom * rowSize);
}

bool CResourceObject_Texture::WriteToFile(const CFile& file) const
{
    if (file.GetFileNameExtension().to_lower() == "png")
        return WritePNG(file);
    return false;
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

bool CResourceObject_Texture::WritePNG(const CFile& file) const
{
    if (Width == 0 || Height == 0 || ImageData.empty())
        return false;
    FILE* handle = std::fopen(file.GetFullPathName().c_str(), "wb");
    if (!handle)
        return false;
    const size_t rowSize = static_cast<size_t>(Width) * (BitsPerPixel / 8);
    std::vector<png_bytep> rows(Height);
    for (unsigned int y = 0; y < Height; ++y)
        rows[y] = const_cast<png_bytep>(ImageData.data() + y * rowSize);
    const bool written = WritePngRows(handle, rows.data(), Width, Height,
                                      BitsPerPixel == 32 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
    return std::fclose(handle) == 0 && written;
}
