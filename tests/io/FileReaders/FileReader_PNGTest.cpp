// PNG images: which decoded images become which texture format, the row order, the refusals and their log lines, and
// the writer's round trip.

#include "framework/io/FileReaders/FileReader_PNG.h"

#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/File.h"
#include "io/FileReaders/ReaderFileTest.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Describes one fixture image. The defaults give a 4 x 3 RGB image at 8 bits, so a row is 12
// bytes; tests change just the fields they are about.
struct SPngSpec
{
    unsigned int Width = 4;
    unsigned int Height = 3;
    int Depth = 8;
    int ColorType = PNG_COLOR_TYPE_RGB;
    bool Interlaced = false;
    std::vector<png_color> Palette;
    // Alpha values for the palette entries in order. An empty list, like an empty palette, leaves
    // its chunk out of the file.
    std::vector<png_byte> Transparency;
};

// Rows as the file stores them (16-bit samples big-endian), written with libpng.
std::vector<uint8_t> EncodePng(const SPngSpec& spec, const std::vector<std::vector<png_byte>>& rows)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so this branch serves a failure in the png
    // calls below as well. It frees both structs, marks the test as failed and returns no bytes.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the fixture";
        return {};
    }
    // Output goes to memory: libpng hands each piece to the lambda, which finds the vector again
    // through the io pointer given here and appends to it.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* target = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            target->insert(target->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, spec.Width, spec.Height, spec.Depth, spec.ColorType,
                 spec.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec.Palette.empty())
        png_set_PLTE(png, info, spec.Palette.data(), static_cast<int>(spec.Palette.size()));
    // The null last argument means no single transparent colour is given, so the list suits
    // palette images, where each value belongs to the entry with the same index.
    if (!spec.Transparency.empty())
        png_set_tRNS(png, info, spec.Transparency.data(), static_cast<int>(spec.Transparency.size()), nullptr);
    // This writes the chunks that come before the image data, so the header, palette and
    // transparency must all be set by now.
    png_write_info(png, info);
    // png_write_image takes one pointer per row and reads spec.Height of them, so rows must have
    // that many entries, each long enough for Width pixels at the given depth. For an interlaced
    // image it makes the seven passes over these same full rows itself.
    std::vector<png_bytep> pointers;
    for (const auto& row : rows)
        pointers.push_back(const_cast<png_bytep>(row.data()));
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

class PngReaderTest : public ReaderFileTest<CFileReader_PNG, CResourceObject_Texture>
{
protected:
    PngReaderTest() : ReaderFileTest("image.png") {}

};
} // namespace

TEST_F(PngReaderTest, PaletteImagesBecomeRgbOrRgbaWithTransparency)
{
    SPngSpec spec;
    spec.Width = 2;
    spec.Height = 2;
    spec.ColorType = PNG_COLOR_TYPE_PALETTE;
    spec.Palette = {{10, 20, 30}, {40, 50, 60}};
    // At 8 bits each byte is one palette index, so the first row is entry 0 then entry 1: 10, 20,
    // 30, 40, 50, 60 after expansion. The second row swaps them, which would show a wrong row
    // order.
    const std::vector<std::vector<png_byte>> rows = {{0, 1}, {1, 0}};

    auto rgb = Read(EncodePng(spec, rows));
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->GetFormat(), PF_RGB888);
    EXPECT_EQ(Level0(*rgb), (std::vector<uint8_t>{10, 20, 30, 40, 50, 60, 40, 50, 60, 10, 20, 30}));

    // One alpha value for two entries: entry 0 gets 128 and entry 1, past the end of the list,
    // counts as opaque and reads as 255.
    spec.Transparency = {128};
    auto rgba = Read(EncodePng(spec, rows));
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->GetFormat(), PF_RGBA8888);
    EXPECT_EQ(Level0(*rgba),
              (std::vector<uint8_t>{10, 20, 30, 128, 40, 50, 60, 255, 40, 50, 60, 255, 10, 20, 30, 128}));
}

TEST_F(PngReaderTest, GreyOfOneToEightBitsBecomesEightBitGrey)
{
    for (int depth : {1, 2, 4, 8})
    {
        SPngSpec spec;
        spec.Width = 8;
        spec.Height = 1;
        spec.Depth = depth;
        spec.ColorType = PNG_COLOR_TYPE_GRAY;
        // The top sample of each depth, then zeros: 0x80 packs one top sample at 1 bit, 0xC0 at 2, 0xF0 at 4.
        const png_byte first = static_cast<png_byte>(depth == 8 ? 0xFF : ((1 << depth) - 1) << (8 - depth));
        // Eight pixels rounded up to whole bytes: depths 1, 2, 4 and 8 give 1, 2, 4 and 8 bytes.
        // At depth 2, for example, (16 + 7) / 8 is 2.
        std::vector<png_byte> row((8 * depth + 7) / 8, 0);
        row[0] = first;
        auto texture = Read(EncodePng(spec, {row}));
        ASSERT_TRUE(texture) << depth;
        EXPECT_EQ(texture->GetFormat(), PF_Grey8) << depth;
        // Eight pixels at one byte each make 8 bytes at every stored depth. This has to be an
        // ASSERT because the next checks index into the data.
        ASSERT_EQ(texture->GetImageData()[0].Size, 8u) << depth;
        // Expansion scales samples to the full 8-bit range.
        EXPECT_EQ(texture->GetImageData()[0].Data[0], 0xFF) << depth;
        // The second pixel must stay 0: at the lower depths it shares the first stored byte with
        // the top sample, so this shows that the samples are unpacked one by one.
        EXPECT_EQ(texture->GetImageData()[0].Data[1], 0) << depth;
    }
}

TEST_F(PngReaderTest, SixteenBitGreyIsStoredLowByteFirst)
{
    SPngSpec spec;
    spec.Width = 2;
    spec.Height = 1;
    spec.Depth = 16;
    spec.ColorType = PNG_COLOR_TYPE_GRAY;
    // PNG stores 16-bit samples high byte first, so these are 0x1234 and 0xABCD. In the texture
    // each pair is swapped, giving 34 12 CD AB.
    auto texture = Read(EncodePng(spec, {{0x12, 0x34, 0xAB, 0xCD}}));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetFormat(), PF_Grey16);
    EXPECT_EQ(Level0(*texture), (std::vector<uint8_t>{0x34, 0x12, 0xCD, 0xAB}));
}

TEST_F(PngReaderTest, SixteenBitColourAndGreyWithAlphaAreRefusedSilently)
{
    struct Case
    {
        int ColorType;
        int Depth;
        unsigned int Channels;
    };
    // For the single pixel the row length is Channels * Depth / 8: 6 bytes for RGB, 8 for RGBA and
    // 2 for grey with alpha.
    for (const Case& c : {Case{PNG_COLOR_TYPE_RGB, 16, 3}, Case{PNG_COLOR_TYPE_RGB_ALPHA, 16, 4},
                          Case{PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2}})
    {
        SPngSpec spec;
        spec.Width = 1;
        spec.Height = 1;
        spec.Depth = c.Depth;
        spec.ColorType = c.ColorType;
        std::string log;
        EXPECT_FALSE(Read(EncodePng(spec, {std::vector<png_byte>(c.Channels * c.Depth / 8, 7)}), &log));
        // An empty log sets these refusals apart from damaged files, which leave a line. The
        // images are valid; it is their format that gets no texture.
        EXPECT_EQ(log, "");
    }
}

TEST_F(PngReaderTest, InterlacedImagesReadTopRowFirst)
{
    // Adam7 works in 8 x 8 tiles, so 9 x 9 also covers the partly filled tiles at the right and
    // bottom edges.
    SPngSpec spec;
    spec.Width = 9;
    spec.Height = 9;
    spec.Interlaced = true;
    std::vector<std::vector<png_byte>> rows;
    for (unsigned int y = 0; y < 9; ++y)
    {
        // Every pixel holds its own x and y, so a row or column that lands in the wrong place
        // changes the bytes.
        std::vector<png_byte> row;
        for (unsigned int x = 0; x < 9; ++x)
            row.insert(row.end(), {static_cast<png_byte>(x), static_cast<png_byte>(y), 200});
        rows.push_back(row);
    }
    auto texture = Read(EncodePng(spec, rows));
    ASSERT_TRUE(texture);
    std::vector<uint8_t> expected;
    for (const auto& row : rows)
        expected.insert(expected.end(), row.begin(), row.end());
    EXPECT_EQ(Level0(*texture), expected);
}

TEST_F(PngReaderTest, MissingSignatureAndCorruptDataAreLogged)
{
    // An empty file fails at reading the signature and has its own message. Files with some bytes,
    // even fewer than the eight of a signature, fail at the comparison instead.
    std::string log;
    EXPECT_FALSE(Read({}, &log));
    EXPECT_EQ(log, "ERR PNG: sigcheck failed " + FullPath() + "\n");
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{0x89, 'P', 'N'}, std::vector<uint8_t>(7, 0x89),
                                               std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}})
    {
        EXPECT_FALSE(Read(bytes, &log));
        EXPECT_EQ(log, "ERR PNG: sig_cmp failed " + FullPath() + "\n");
    }

    SPngSpec spec;
    // Three rows of 12 bytes fit the default spec. The cut below takes off 20 bytes: the 12 of the
    // closing IEND chunk, the 4 of the IDAT checksum and the last 4 of the compressed data.
    std::vector<uint8_t> good = EncodePng(spec, std::vector<std::vector<png_byte>>(3, std::vector<png_byte>(12, 9)));
    // Cut inside the image data, and a damaged header checksum: libpng's message, naming the file.
    EXPECT_FALSE(Read(std::vector<uint8_t>(good.begin(), good.end() - 20), &log));
    // rfind from position 0 tests for a prefix. The middle of the line is libpng's own wording, so
    // the checks look for what surrounds it.
    EXPECT_EQ(log.rfind("PNG error:", 0), 0u) << log;
    EXPECT_NE(log.find(" in " + FullPath() + "\n"), std::string::npos) << log;
    std::vector<uint8_t> damaged = good;
    // Offset 29 is the first byte of the IHDR checksum: 8 signature bytes, 4 of length, 4 of chunk
    // type and 13 of header data come before it.
    damaged[29] ^= 0xFF;
    EXPECT_FALSE(Read(damaged, &log));
    EXPECT_EQ(log.rfind("PNG error:", 0), 0u) << log;
    EXPECT_NE(log.find(FullPath()), std::string::npos) << log;
}

// Headers that ask for more than the file could fill, or more than any texture holds, are refused before libpng
// allocates the rows; the size that counts is the decoded one.
TEST_F(PngReaderTest, HeadersClaimingMoreThanTheDataOrTheSideCapAreRefusedBeforeDecoding)
{
    SPngSpec palette;
    palette.Width = palette.Height = 8;
    palette.Depth = 1;
    palette.ColorType = PNG_COLOR_TYPE_PALETTE;
    palette.Palette = {{0, 0, 0}, {255, 255, 255}};
    const std::vector<uint8_t> small = EncodePng(palette, std::vector<std::vector<png_byte>>(8, {0x55}));
    ASSERT_TRUE(Read(small)); // the file as written decodes
    // Rewrites the header of the small file and leaves its few data bytes alone, so the claimed
    // size no longer matches the content. Offsets 16 and 20 hold width and height, high byte
    // first; 24 and 25 hold depth and colour type.
    auto claim = [&small](unsigned int width, unsigned int height, unsigned int depth, unsigned int colorType) {
        std::vector<uint8_t> bytes = small;
        for (int i = 0; i < 4; ++i)
        {
            bytes[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
            bytes[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
        }
        bytes[24] = static_cast<uint8_t>(depth);
        bytes[25] = static_cast<uint8_t>(colorType);
        // The checksum covers the chunk type and its data, 4 + 13 = 17 bytes from offset 12.
        // Without a fresh one libpng would stop at the checksum and the size checks would not be
        // reached.
        const uLong crc = crc32(0, &bytes[12], 17);
        for (int i = 0; i < 4; ++i)
            bytes[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        return bytes;
    };
    struct Case
    {
        unsigned int Width, Height, Depth, ColorType;
        const char* Message;
    };
    // The grey case needs 400 rows of 51 stored bytes but 160,000 once each pixel is a byte. 8193
    // is one over the cap, tried on each side with the other at 1. In the last case 983040 is 15 *
    // 65536, so width times height is 225 * 2^32, which would wrap to 0 in 32 bits.
    const Case cases[] = {
        // 600 rows of 76 stored bytes fit the file's inflate limit; expanded to RGB they are 1 MB.
        {600, 600, 1, PNG_COLOR_TYPE_PALETTE, "image larger than its data can hold"},
        {400, 400, 1, PNG_COLOR_TYPE_GRAY, "image larger than its data can hold"},
        {8193, 1, 8, PNG_COLOR_TYPE_RGB, "image wider or taller than 8192 pixels"},
        {1, 8193, 8, PNG_COLOR_TYPE_GRAY, "image wider or taller than 8192 pixels"},
        {983040, 983040, 8, PNG_COLOR_TYPE_RGB, "image wider or taller than 8192 pixels"},
    };
    for (const Case& c : cases)
    {
        std::string log;
        EXPECT_FALSE(Read(claim(c.Width, c.Height, c.Depth, c.ColorType), &log)) << c.Width;
        EXPECT_EQ(log, std::string("PNG error:") + c.Message + " in " + FullPath() + "\n");
    }
}

TEST_F(PngReaderTest, WrittenRgbaTexturesReadBackIdentical)
{
    const unsigned int width = 5, height = 3;
    CResourceObject_Texture texture(CString("t"), width, height, PF_RGBA8888);
    // The level is a reference into the texture, so filling it fills the image. Multiples of 7
    // stay distinct modulo 256 over its 60 bytes, so any swapped channel, pixel or row shows.
    CImageData& level = texture.GetImageData()[0];
    for (unsigned int i = 0; i < level.Size; ++i)
        level.Data[i] = static_cast<unsigned char>(i * 7);
    ASSERT_TRUE(CFileReader_PNG::WriteFile(CFile("written.png"), texture));
    CResourceObject* read = nullptr;
    CaptureStdoutOf([&] { read = TheReader.ReadFile(CFile("written.png")); });
    // ReadFile returns a raw pointer that the test takes over here. A null result or another
    // resource type gives null after the cast and fails the assertion.
    std::unique_ptr<CResourceObject_Texture> back(dynamic_cast<CResourceObject_Texture*>(read));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetWidth(), width);
    EXPECT_EQ(back->GetHeight(), height);
    EXPECT_EQ(back->GetFormat(), PF_RGBA8888);
    EXPECT_EQ(Level0(*back), Level0(texture));

    // Folders are not made for the file.
    std::string log = CaptureStdoutOf([&] { EXPECT_FALSE(CFileReader_PNG::WriteFile(CFile("missing/w.png"), texture)); });
    EXPECT_EQ(log, "[write_png_file] File " + std::string(CFile("missing/w.png").GetFullPathName().c_str()) +
                       " could not be opened for writing\n");
}

TEST_F(PngReaderTest, GreyAndCompressedTexturesAreNotWritten)
{
    for (EPixelFormat format : {PF_Grey8, PF_Grey16, PF_PVRTC4_RGB})
    {
        CResourceObject_Texture texture(CString("t"));
        std::vector<CImageData> levels(1, CImageData(64, new unsigned char[64]()));
        CaptureStdoutOf([&] { texture.SetImageData(levels, 8, 8, format, true); });
        std::string log = CaptureStdoutOf([&] { EXPECT_FALSE(CFileReader_PNG::WriteFile(CFile("g.png"), texture)); });
        // The uncompressed grey formats get the same message as the compressed one.
        EXPECT_EQ(log, "CFileReader_PNG: can't write compressed texture\n");
        // The format is checked before the file is opened, so a refusal leaves no empty file
        // behind.
        EXPECT_FALSE(CFile("g.png").Exists());
    }
}
