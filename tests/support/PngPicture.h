#pragma once
// PNG files read back in tests (captured frames, written textures) through libpng's simplified reader.

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

struct CPngPicture
{
    unsigned int Width = 0;
    unsigned int Height = 0;
    // The layout the file itself stores (PNG_FORMAT_RGB, ...), before any conversion.
    png_uint_32 FileFormat = 0;
    // Rows top first, in the format asked for.
    std::vector<unsigned char> Pixels;

    // The pixel at (x, y) of an RGB picture, counted from the top left, as 0xRRGGBB.
    unsigned int RgbAt(unsigned int x, unsigned int y) const
    {
        const size_t at = (static_cast<size_t>(y) * Width + x) * 3;
        return (Pixels[at] << 16) | (Pixels[at + 1] << 8) | Pixels[at + 2];
    }
};

// The file's pixels converted to format (PNG_FORMAT_RGB, PNG_FORMAT_RGBA, ...); an empty 0 x 0 picture when it does
// not read.
inline CPngPicture ReadPngPicture(const std::string& path, png_uint_32 format)
{
    CPngPicture picture;
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return picture;
    const png_uint_32 fileFormat = image.format;
    image.format = format;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    {
        png_image_free(&image);
        return picture;
    }
    picture.Width = image.width;
    picture.Height = image.height;
    picture.FileFormat = fileFormat;
    picture.Pixels.swap(pixels);
    return picture;
}
