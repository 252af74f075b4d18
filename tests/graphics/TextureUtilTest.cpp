// Mip level generation: block averages with truncation, tints, and targets the source cannot divide.

#include "framework/graphics/TextureUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
std::unique_ptr<unsigned char[]> Reduce(const std::vector<unsigned char>& source, unsigned int sw, unsigned int sh,
                                        unsigned int tw, unsigned int th, unsigned int bpp,
                                        CTextureUtil::EMipGenerationMode mode = CTextureUtil::MIPGEN_Averaged)
{
    unsigned char* target = nullptr;
    CTextureUtil::CreateMipMapData(source.data(), target, sw, sh, tw, th, bpp, mode);
    return std::unique_ptr<unsigned char[]>(target);
}

TEST(TextureUtilTest, HalvingAveragesEachBlockWithTruncation)
{
    // 4 x 4 RGBA: the top-left block holds red 1, 2, 2, 2; every other byte is its index.
    std::vector<unsigned char> source(4 * 4 * 4);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<unsigned char>(i);
    source[0] = 1;
    source[4] = 2;
    source[16] = 2;
    source[20] = 2;
    const auto target = Reduce(source, 4, 4, 2, 2, 4);
    EXPECT_EQ(target[0], 1);
    EXPECT_EQ(target[1], (1 + 5 + 17 + 21) / 4);
    // Bottom-right block, alpha: pixels (2,2), (3,2), (2,3), (3,3).
    EXPECT_EQ(target[15], (43 + 47 + 59 + 63) / 4);
}

TEST(TextureUtilTest, OddSourcesUseWholeBlocksFromTheTopLeft)
{
    std::vector<unsigned char> source(3 * 3 * 3);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<unsigned char>(10 * i);
    const auto target = Reduce(source, 3, 3, 2, 2, 3);
    const unsigned char expected[12] = {0, 10, 20, 30, 40, 50, 90, 100, 110, 120, 130, 140};
    EXPECT_EQ(std::vector<unsigned char>(target.get(), target.get() + 12),
              std::vector<unsigned char>(expected, expected + 12));
}

TEST(TextureUtilTest, LargerTargetsRepeatTheLastRowAndColumn)
{
    const std::vector<unsigned char> source = {1, 2, 3, 4, 5, 6}; // 2 x 1 RGB
    const auto target = Reduce(source, 2, 1, 3, 2, 3);
    const unsigned char expected[18] = {1, 2, 3, 4, 5, 6, 4, 5, 6, 1, 2, 3, 4, 5, 6, 4, 5, 6};
    EXPECT_EQ(std::vector<unsigned char>(target.get(), target.get() + 18),
              std::vector<unsigned char>(expected, expected + 18));
}

TEST(TextureUtilTest, DebugModeTintsByBlockWidth)
{
    const std::vector<unsigned char> rgba(4 * 2 * 4, 200);
    const auto halved = Reduce(rgba, 4, 2, 2, 1, 4, CTextureUtil::MIPGEN_DebugColors);
    EXPECT_EQ(std::vector<unsigned char>(halved.get(), halved.get() + 4),
              (std::vector<unsigned char>{0, 200, 0, 200})); // block width 2: green, alpha kept
    const std::vector<unsigned char> rgb(3 * 1 * 3, 200);
    const auto thirds = Reduce(rgb, 3, 1, 1, 1, 3, CTextureUtil::MIPGEN_DebugColors);
    EXPECT_EQ(std::vector<unsigned char>(thirds.get(), thirds.get() + 3), (std::vector<unsigned char>{0, 0, 200}));
}

TEST(TextureUtilTest, AllocateModeOnlySizesTheTarget)
{
    unsigned char* target = nullptr;
    CTextureUtil::CreateMipMapData(nullptr, target, 0, 0, 5, 3, 4, CTextureUtil::MIPGEN_Allocate);
    ASSERT_NE(target, nullptr);
    target[5 * 3 * 4 - 1] = 1; // the whole size is there (the sanitizer build checks)
    delete[] target;
}
} // namespace
