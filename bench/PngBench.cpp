// Loading a 2048 x 2048 RGBA PNG file through the engine's reader against a bare libpng decode of the same file: read
// the file, decode every row straight into one buffer through row pointers.
#include "framework/core/ResourceObject.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/File.h"
#include "framework/io/FileReaders/FileReader_PNG.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Times two ways of decoding one generated picture. Picture() writes the file on its first call
// and hands out the same path afterwards; both benchmarks call it before their timed loops, so
// making the file is not measured. The bare case feeds libpng from memory through SMemoryReader
// and ReadFromMemory, while the engine case goes through CFileReader_PNG. A failed write, read or
// decode aborts the program.
const unsigned int Side = 2048;

// A gradient with some noise, so that the file compresses as a real picture would.
std::string WritePicture()
{
    const std::string path = (std::filesystem::temp_directory_path() / "pngbench_picture.png").string();
    std::vector<unsigned char> pixels(static_cast<size_t>(Side) * Side * 4);
    // A fixed seed, so each run writes the same pixels.
    uint32_t seed = 7;
    for (unsigned int y = 0; y < Side; ++y)
        for (unsigned int x = 0; x < Side; ++x)
        {
            // Unsigned arithmetic wraps at 32 bits. The top bits are used below: a shift by 29
            // leaves 0 to 7, one by 30 leaves 0 to 3.
            seed = seed * 1664525u + 1013904223u;
            unsigned char* p = &pixels[(static_cast<size_t>(y) * Side + x) * 4];
            // The cast wraps sums above 255: at x = 2047 with noise 7, 255 + 7 = 262 becomes 6.
            p[0] = static_cast<unsigned char>(x / 8 + (seed >> 29));
            p[1] = static_cast<unsigned char>(y / 8);
            p[2] = static_cast<unsigned char>((x + y) / 16 + (seed >> 30));
            p[3] = 255;
        }
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The null tests come first because png_jmpbuf needs a valid png. Later libpng errors jump
    // back here with a nonzero value and abort.
    if (!file || !png || !info || setjmp(png_jmpbuf(png)))
        std::abort();
    png_init_io(png, file);
    png_set_IHDR(png, info, Side, Side, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (unsigned int y = 0; y < Side; ++y)
        png_write_row(png, &pixels[static_cast<size_t>(y) * Side * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the buffered tail, which has to be on disk before a benchmark opens the
    // file.
    std::fclose(file);
    return path;
}

const std::string& Picture()
{
    static const std::string path = WritePicture();
    return path;
}

struct SMemoryReader
{
    // Moves forward with each read; the bytes belong to the caller and must outlive the decode.
    const unsigned char* Data;
    size_t Left;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<SMemoryReader*>(png_get_io_ptr(png));
    // libpng expects exactly length bytes. png_error does not return, so a short source never
    // reaches the copy.
    if (length > source->Left)
        png_error(png, "truncated");
    std::memcpy(out, source->Data, length);
    source->Data += length;
    source->Left -= length;
}

// The peer: the file read whole, then libpng decoding into one buffer through row pointers.
void BM_Png_BareLibpng(benchmark::State& state)
{
    const std::string& path = Picture();
    for (auto _ : state)
    {
        FILE* file = std::fopen(path.c_str(), "rb");
        std::fseek(file, 0, SEEK_END);
        std::vector<unsigned char> bytes(static_cast<size_t>(std::ftell(file)));
        std::fseek(file, 0, SEEK_SET);
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
            std::abort();
        std::fclose(file);
        SMemoryReader source{bytes.data(), bytes.size()};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // Set again in each iteration, because each makes a new png struct with its own jump
        // buffer.
        if (setjmp(png_jmpbuf(png)))
            std::abort();
        png_set_read_fn(png, &source, ReadFromMemory);
        png_read_info(png, info);
        const size_t rowBytes = png_get_rowbytes(png, info);
        const unsigned int height = png_get_image_height(png, info);
        // Left uninitialised, since the decode fills every row: 2048 * 4 = 8192 bytes each, 16 MiB
        // in all.
        auto* pixels = new unsigned char[rowBytes * height];
        std::vector<png_bytep> rows(height);
        for (unsigned int y = 0; y < height; ++y)
            rows[y] = pixels + y * rowBytes;
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels[rowBytes * height - 1]);
        delete[] pixels;
    }
}
BENCHMARK(BM_Png_BareLibpng)->Unit(benchmark::kMillisecond);

void BM_Png_EngineReader(benchmark::State& state)
{
    const CFile file(CString(Picture().c_str()));
    CFileReader_PNG reader;
    for (auto _ : state)
    {
        // The pointer leaves scope inside the loop, so letting go of the texture is timed, as
        // delete[] is in the peer.
        CSmartPointer<CResourceObject> texture = reader.ReadFile(file);
        if (!texture)
            std::abort();
        benchmark::DoNotOptimize(static_cast<CResourceObject_Texture*>(texture.Get())->GetImageData()[0].Data);
    }
}
BENCHMARK(BM_Png_EngineReader)->Unit(benchmark::kMillisecond);
} // namespace
