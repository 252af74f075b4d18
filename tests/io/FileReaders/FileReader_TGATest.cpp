// TGA images: row order by the descriptor, run-length packets, skipped ID and colour map, the refusals, and the
// writer's header and round trip.

#include "framework/io/FileReaders/FileReader_TGA.h"

#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/File.h"
#include "io/FileReaders/ReaderFileTest.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds the 18-byte header that the tests put before their pixel data, with width and height low
// byte first: 65535 becomes FF FF. Type 2 is raw true colour, 10 its run-length form, 1 indexed
// and 3 grey. In the descriptor, 0x20 marks the top row as first and the low four bits count the
// alpha bits, so 0x28 is top first with 8 bits of alpha. The other fields stay zero until a test
// sets them.
std::vector<uint8_t> Header(unsigned int type, unsigned int width, unsigned int height, unsigned int depth,
                            unsigned int descriptor)
{
    std::vector<uint8_t> h(18, 0);
    h[2] = static_cast<uint8_t>(type);
    h[12] = static_cast<uint8_t>(width);
    h[13] = static_cast<uint8_t>(width >> 8);
    h[14] = static_cast<uint8_t>(height);
    h[15] = static_cast<uint8_t>(height >> 8);
    h[16] = static_cast<uint8_t>(depth);
    h[17] = static_cast<uint8_t>(descriptor);
    return h;
}

// Takes the left side by value, so a header held in a variable is not changed by appending pixels
// to it.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// 3 x 3 pixels of 4 bytes, stored blue, green, red, alpha, rows top first.
std::vector<uint8_t> TopFirstBgra()
{
    // Pixel i is i, 10 + i, 20 + i, 30 + i, so pixel 4 is 4, 14, 24, 34. No value occurs twice,
    // which makes a swapped channel or a misplaced row visible.
    std::vector<uint8_t> p;
    for (int i = 0; i < 9; ++i)
        p.insert(p.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(10 + i), static_cast<uint8_t>(20 + i),
                           static_cast<uint8_t>(30 + i)});
    return p;
}

class TgaReaderTest : public ReaderFileTest<CFileReader_TGA, CResourceObject_Texture>
{
protected:
    TgaReaderTest() : ReaderFileTest("image.tga") {}

};
} // namespace

TEST_F(TgaReaderTest, BottomFirstRowsGiveTheSameTextureAsTopFirst)
{
    const std::vector<uint8_t> top = TopFirstBgra();
    std::vector<uint8_t> bottom;
    // Copies rows 2, 1, 0; a row is 3 pixels of 4 bytes, hence 12.
    for (int row = 2; row >= 0; --row)
        bottom.insert(bottom.end(), top.begin() + row * 12, top.begin() + row * 12 + 12);
    auto fromTop = Read(Header(2, 3, 3, 32, 0x28) + top);
    // 0x08 leaves out the top-first bit and keeps the 8 alpha bits, so the reader has to turn the
    // rows over.
    auto fromBottom = Read(Header(2, 3, 3, 32, 0x08) + bottom);
    ASSERT_TRUE(fromTop);
    ASSERT_TRUE(fromBottom);
    EXPECT_EQ(fromTop->GetFormat(), PF_RGBA8888);
    EXPECT_EQ(Level0(*fromTop), Level0(*fromBottom));
    // Red, green, blue, alpha in memory; the middle row of the odd height in place.
    const std::vector<uint8_t> pixels = Level0(*fromTop);
    // The first pixel is stored as 0, 10, 20, 30 and comes out with blue and red exchanged. Byte
    // 12 below begins pixel 3, the first of the middle row, stored as 3, 13, 23, 33.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{20, 10, 0, 30}));
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 12, pixels.begin() + 16), (std::vector<uint8_t>{23, 13, 3, 33}));

    // 24 bits, one row: nothing to reorder.
    auto rgb = Read(Header(2, 2, 1, 24, 0x00) + std::vector<uint8_t>{1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->GetFormat(), PF_RGB888);
    EXPECT_EQ(Level0(*rgb), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
}

TEST_F(TgaReaderTest, RunLengthPacketsAcrossRowsEqualTheRawForm)
{
    const std::vector<uint8_t> raw = TopFirstBgra();
    // A run of 4 (crossing the first row's end), a raw packet of 3, a run of 2.
    std::vector<uint8_t> rle = {0x83, 0, 10, 20, 30, 0x02};
    // Bytes 16 to 27 are pixels 4 to 6, the three that the header 0x02 announces: the low seven
    // bits hold the count less one.
    rle.insert(rle.end(), raw.begin() + 16, raw.begin() + 28);
    // The high bit marks a run, so 0x81 repeats one pixel twice. With the packets before it that
    // makes 4 + 3 + 2 = 9 pixels, the whole image.
    rle.insert(rle.end(), {0x81, 7, 17, 27, 37});
    // The same nine pixels written out by hand, to be read as an uncompressed file.
    std::vector<uint8_t> runs;
    for (int i = 0; i < 4; ++i)
        runs.insert(runs.end(), {0, 10, 20, 30});
    runs.insert(runs.end(), raw.begin() + 16, raw.begin() + 28);
    runs.insert(runs.end(), {7, 17, 27, 37, 7, 17, 27, 37});

    auto packed = Read(Header(10, 3, 3, 32, 0x28) + rle);
    auto plain = Read(Header(2, 3, 3, 32, 0x28) + runs);
    ASSERT_TRUE(packed);
    ASSERT_TRUE(plain);
    EXPECT_EQ(Level0(*packed), Level0(*plain));

    // A last packet longer than the image is clipped to it.
    auto clipped = Read(Header(10, 2, 1, 24, 0x20) + std::vector<uint8_t>{0xFF, 1, 2, 3});
    // 0xFF announces a run of 128 pixels, and the image has room for two.
    ASSERT_TRUE(clipped);
    EXPECT_EQ(Level0(*clipped), (std::vector<uint8_t>{3, 2, 1, 3, 2, 1}));
}

TEST_F(TgaReaderTest, ImageIdAndColourMapAreSkipped)
{
    std::vector<uint8_t> header = Header(2, 1, 1, 24, 0x20);
    header[0] = 3;   // ID length
    header[5] = 2;   // colour-map length
    header[7] = 15;  // entry bits: 2 bytes each
    // The pixel starts at byte 25: 18 of header, 3 of ID and 2 map entries of 2 bytes. The map
    // type in byte 1 is still zero, so the skip follows the map's length and not its type.
    auto texture = Read(header + std::vector<uint8_t>{'I', 'D', '!', 9, 9, 9, 9, 1, 2, 3});
    ASSERT_TRUE(texture);
    EXPECT_EQ(Level0(*texture), (std::vector<uint8_t>{3, 2, 1}));
}

TEST_F(TgaReaderTest, IndexedOtherDepthsAndShortFilesGiveNothing)
{
    std::string log;
    EXPECT_FALSE(Read(Header(1, 2, 2, 8, 0x20) + std::vector<uint8_t>(4, 0), &log));
    EXPECT_EQ(log, "WARNING: TGA Indexed format is not supported! " +
                       FullPath() + "\n");

    // These are refused without a message, unlike the indexed image above. A 2 x 2 image of 24
    // bits needs 12 bytes; the raw packet 0x03 promises four pixels and brings two, and 0x80 is a
    // run of a single pixel.
    const std::vector<std::vector<uint8_t>> refused = {
        {},
        std::vector<uint8_t>(17, 0),
        Header(2, 2, 2, 16, 0x20) + std::vector<uint8_t>(8, 0),  // 16-bit colour
        Header(3, 2, 2, 8, 0x20) + std::vector<uint8_t>(4, 0),   // grey
        Header(2, 2, 2, 24, 0x20) + std::vector<uint8_t>(11, 0), // one byte short
        Header(10, 2, 2, 24, 0x20) + std::vector<uint8_t>{0x03, 1, 2, 3, 4, 5, 6}, // raw packet past the end
        Header(10, 2, 2, 24, 0x20) + std::vector<uint8_t>{0x80, 1, 2, 3}, // packets stop before the image is full
        Header(2, 0, 2, 24, 0x20),
        // Run packets could never fill 65535 x 65535 pixels from these bytes.
        Header(10, 65535, 65535, 32, 0x20) + std::vector<uint8_t>{0xFF, 1, 2, 3, 4},
    };
    for (size_t i = 0; i < refused.size(); ++i)
    {
        EXPECT_FALSE(Read(refused[i], &log)) << i;
        // Read replaces the text of the earlier call, so an empty log here belongs to this file
        // alone.
        EXPECT_EQ(log, "") << i;
    }
    std::vector<uint8_t> hugeMap = Header(2, 1, 1, 24, 0x20) + std::vector<uint8_t>{1, 2, 3};
    // 65535 entries of 4 bytes would put the pixels 262140 bytes further on, past the end of a
    // file that is otherwise complete.
    hugeMap[5] = hugeMap[6] = 0xFF;
    hugeMap[7] = 32;
    EXPECT_FALSE(Read(hugeMap));
}

TEST_F(TgaReaderTest, WrittenFilesHaveTheTrueColourHeaderAndReadBackIdentical)
{
    for (EPixelFormat format : {PF_RGB888, PF_RGBA8888})
    {
        CResourceObject_Texture texture(CString("t"), 3, 2, format);
        CImageData& level = texture.GetImageData()[0];
        // At most 24 bytes for 3 x 2 pixels, and 23 * 11 is 253, so the values fit a byte and are
        // all different.
        for (unsigned int i = 0; i < level.Size; ++i)
            level.Data[i] = static_cast<unsigned char>(i * 11);
        ASSERT_TRUE(CFileReader_TGA::WriteFile(CFile("out/w.tga"), texture));
        const std::vector<uint8_t> file = CTempWorkingFolder::ReadFile(Folder.Path() + "/out/w.tga");
        // Stops the test here if the header is incomplete, because the checks below index into it.
        ASSERT_GE(file.size(), 18u);
        EXPECT_EQ(file[2], 2);
        // Byte 1 and bytes 3 to 7 describe a colour map, which a true-colour file does not have.
        for (int field : {1, 3, 4, 5, 6, 7})
            EXPECT_EQ(file[field], 0) << field;
        // Rows are written top first in both formats; only the one with alpha states 8 alpha bits.
        EXPECT_EQ(file[17], format == PF_RGBA8888 ? 0x28 : 0x20);

        auto back = Read(file);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetWidth(), 3u);
        EXPECT_EQ(back->GetHeight(), 2u);
        EXPECT_EQ(back->GetFormat(), format);
        EXPECT_EQ(Level0(*back), Level0(texture));
    }
}
