// The PVRTC and ETC1 software decoders: output sizes, block grids, colours of simple blocks, and refusal of data
// they cannot decode without reading past it.

#include "support/StdoutCapture.h"

#include "framework/graphics/TextureDecompression.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// One PVRTC block: modulation word, then colour word, little-endian.
void PutBlock(std::vector<unsigned char>& data, size_t block, uint32_t modulation, uint32_t colours)
{
    for (int i = 0; i < 4; ++i)
    {
        data[block * 8 + i] = static_cast<unsigned char>(modulation >> (8 * i));
        data[block * 8 + 4 + i] = static_cast<unsigned char>(colours >> (8 * i));
    }
}

// Opaque colour B white (5-5-5) in the high half, opaque colour A black in the low half; standard modulation.
const uint32_t WhiteOverBlack = 0xFFFF8000u;

const unsigned char Guard = 0xCD;

// Decodes into a buffer with guard bytes after the image; false when refused.
bool Decode(const std::vector<unsigned char>& data, int twoBit, int width, int height,
            std::vector<unsigned char>& pixels, std::string* output = nullptr)
{
    pixels.assign(static_cast<size_t>(width) * height * 4 + 16, Guard);
    bool decoded = false;
    const std::string text = CaptureStdoutOf(
        [&] { decoded = PVRTDecompressPVRTC(data.data(), static_cast<unsigned int>(data.size()), twoBit, width, height,
                                            pixels.data()); });
    if (output)
        *output = text;
    return decoded;
}

bool GuardIntact(const std::vector<unsigned char>& pixels)
{
    for (size_t i = pixels.size() - 16; i < pixels.size(); ++i)
        if (pixels[i] != Guard)
            return false;
    return true;
}

TEST(PVRTCDecoder, FourBitEightByEightFillsExactlyItsPixelsFromFourBlocks)
{
    std::vector<unsigned char> data(32);
    for (size_t block = 0; block < 4; ++block)
        PutBlock(data, block, 0xFFFFFFFFu, WhiteOverBlack); // every pixel fully colour B
    std::vector<unsigned char> pixels;
    ASSERT_TRUE(Decode(data, 0, 8, 8, pixels));
    EXPECT_TRUE(GuardIntact(pixels));
    for (size_t i = 0; i < 256; ++i)
        ASSERT_EQ(pixels[i], 255) << i;

    // Modulation 0 gives colour A: opaque black.
    for (size_t block = 0; block < 4; ++block)
        PutBlock(data, block, 0, WhiteOverBlack);
    ASSERT_TRUE(Decode(data, 0, 8, 8, pixels));
    for (size_t i = 0; i < 256; i += 4)
        ASSERT_EQ((std::vector<unsigned char>(pixels.begin() + i, pixels.begin() + i + 4)),
                  (std::vector<unsigned char>{0, 0, 0, 255}));
}

TEST(PVRTCDecoder, PunchThroughModeClearsAlphaOfValueTwo)
{
    std::vector<unsigned char> data(32);
    for (size_t block = 0; block < 4; ++block)
        PutBlock(data, block, 0xAAAAAAAAu, WhiteOverBlack | 1u); // every pixel value 2, mode bit set
    std::vector<unsigned char> pixels;
    ASSERT_TRUE(Decode(data, 0, 8, 8, pixels));
    for (size_t i = 0; i < 256; i += 4)
    {
        ASSERT_EQ(pixels[i + 3], 0) << i;
        ASSERT_NEAR(pixels[i], 128, 1) << i; // half way from black to white
    }
}

TEST(PVRTCDecoder, TwoBitLevelsReadAtLeastTwoByTwoBlocks)
{
    // 16 x 8 is exactly 2 x 2 blocks; 8 x 4 and 1 x 1 still read that grid.
    const int sizes[3][2] = {{16, 8}, {8, 4}, {1, 1}};
    for (const int* size : sizes)
    {
        std::vector<unsigned char> data(32);
        for (size_t block = 0; block < 4; ++block)
            PutBlock(data, block, 0xFFFFFFFFu, WhiteOverBlack);
        std::vector<unsigned char> pixels;
        ASSERT_TRUE(Decode(data, 1, size[0], size[1], pixels)) << size[0];
        EXPECT_TRUE(GuardIntact(pixels));
        EXPECT_EQ(pixels[0], 255);
        data.pop_back();
        std::string output;
        EXPECT_FALSE(Decode(data, 1, size[0], size[1], pixels, &output)) << size[0];
        EXPECT_EQ(CountReports(output), 1u);
        EXPECT_EQ(pixels[0], Guard);
    }
}

TEST(PVRTCDecoder, TwoBitInterpolatedModulationFillsEveryPixel)
{
    // Mode bit set: stored values in a checkerboard, the others averaged from their neighbours.
    std::vector<unsigned char> data(32);
    for (size_t block = 0; block < 4; ++block)
        PutBlock(data, block, 0xFFFFFFFEu, WhiteOverBlack | 1u);
    std::vector<unsigned char> pixels;
    ASSERT_TRUE(Decode(data, 1, 16, 8, pixels));
    for (size_t i = 0; i < 16 * 8 * 4; i += 4)
        ASSERT_EQ(pixels[i], 255) << i / 4;
}

TEST(PVRTCDecoder, RefusesGridsItCannotAddressAndShortData)
{
    std::vector<unsigned char> pixels;
    std::string output;
    // 12 x 12 at 4 bits is 3 x 3 blocks: their Morton addresses reach block 12 of 9.
    EXPECT_FALSE(Decode(std::vector<unsigned char>(72, 0), 0, 12, 12, pixels, &output));
    EXPECT_EQ(CountReports(output), 2u);
    EXPECT_EQ(pixels[0], Guard);
    // Four blocks even for one pixel.
    EXPECT_FALSE(Decode(std::vector<unsigned char>(24, 0), 0, 1, 1, pixels, &output));
    EXPECT_EQ(CountReports(output), 1u);
    EXPECT_TRUE(Decode(std::vector<unsigned char>(32, 0), 0, 1, 1, pixels));
    EXPECT_TRUE(GuardIntact(pixels));
    // 32 x 8 at 4 bits: 8 x 2 blocks, a grid of unequal sides.
    EXPECT_TRUE(Decode(std::vector<unsigned char>(128, 0), 0, 32, 8, pixels));
    EXPECT_TRUE(GuardIntact(pixels));
}

TEST(PowerOfTwo, OnlyNonZeroPowers)
{
    EXPECT_FALSE(util_number_is_power_2(0));
    EXPECT_TRUE(util_number_is_power_2(1));
    EXPECT_TRUE(util_number_is_power_2(2048));
    EXPECT_FALSE(util_number_is_power_2(12));
}

// [SECTION] ETC1

// Individual mode, both halves (R, G, B) = (0x8, 0x4, 0x2) x 17, table 0, every pixel index 0 (+2).
const unsigned char PlainBlock[8] = {0x88, 0x44, 0x22, 0x00, 0, 0, 0, 0};

TEST(ETCDecoder, TwoByTwoWritesSixteenBytesAndConsumesOnePaddedBlock)
{
    std::vector<unsigned char> out(16 + 8, Guard);
    unsigned int consumed = 0;
    CaptureStdoutOf([&] { consumed = PVRTDecompressETC(PlainBlock, 8, 2, 2, out.data(), 0); });
    EXPECT_EQ(consumed, 8u);
    for (size_t i = 0; i < 16; i += 4)
        EXPECT_EQ((std::vector<unsigned char>(out.begin() + i, out.begin() + i + 4)),
                  (std::vector<unsigned char>{138, 70, 36, 255}));
    for (size_t i = 16; i < out.size(); ++i)
        EXPECT_EQ(out[i], Guard);
}

TEST(ETCDecoder, DifferentialFlippedBlockSplitsTopAndBottom)
{
    // Differential: base red 31 (255), delta -1 -> 30 (247); flipped: rows 0-1 first colour, rows 2-3 second.
    // Table 0; msb set for every pixel, lsb clear: index 2, -2.
    const unsigned char block[8] = {0xFF, 0x00, 0x00, 0x03, 0xFF, 0xFF, 0x00, 0x00};
    std::vector<unsigned char> out(4 * 4 * 4);
    ASSERT_EQ(PVRTDecompressETC(block, 8, 4, 4, out.data(), 0), 8u);
    EXPECT_EQ(out[0], 253);               // (0, 0): 255 - 2
    EXPECT_EQ(out[(2 * 4 + 3) * 4], 245); // (3, 2): 247 - 2
    EXPECT_EQ(out[3], 255);
}

TEST(ETCDecoder, RefusesShortData)
{
    std::vector<unsigned char> out(6 * 6 * 4, Guard);
    unsigned int consumed = 1;
    // 6 x 6 pads to 8 x 8: four blocks.
    const std::vector<unsigned char> data(24, 0);
    const std::string output =
        CaptureStdoutOf([&] { consumed = PVRTDecompressETC(data.data(), 24, 6, 6, out.data(), 0); });
    EXPECT_EQ(consumed, 0u);
    EXPECT_EQ(CountReports(output), 1u);
    EXPECT_EQ(out[0], Guard);
    const std::vector<unsigned char> enough(32, 0);
    EXPECT_EQ(PVRTDecompressETC(enough.data(), 32, 6, 6, out.data(), 0), 32u);
}
} // namespace
