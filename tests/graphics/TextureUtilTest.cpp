// Mip level generation (block averages with truncation, tints, targets the source cannot divide), and combining and
// blurring texture resources.

#include "framework/graphics/TextureUtil.h"

#include "framework/graphics/ResourceObject_Texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Checks mip generation, texture combining, blurring and the filter's coefficients on images small
// enough to work out by hand. The mip tests pass raw bytes through Reduce, which owns the array
// that CreateMipMapData allocates. The combine and blur tests build uniform textures with Filled,
// run one operation and compare the stored bytes, often through ExpectBytes. Fractions are cut
// off, not rounded, in the expected bytes, so a change of rounding shows up as a difference of
// one.
std::unique_ptr<unsigned char[]> Reduce(const std::vector<unsigned char>& source, unsigned int sw, unsigned int sh,
                                        unsigned int tw, unsigned int th, unsigned int bpp,
                                        CTextureUtil::EMipGenerationMode mode = CTextureUtil::MIPGEN_Averaged)
{
    // CreateMipMapData sets this pointer to an array of tw * th * bpp bytes. The caller has to
    // free it with delete[], which the unique_ptr to an array does.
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
    // A row is 16 bytes, so bytes 0, 4, 16 and 20 are the reds of pixels (0,0), (1,0), (0,1) and
    // (1,1). Their sum is 7, and 7 / 4 stores 1 where rounding would give 2.
    source[0] = 1;
    source[4] = 2;
    source[16] = 2;
    source[20] = 2;
    const auto target = Reduce(source, 4, 4, 2, 2, 4);
    EXPECT_EQ(target[0], 1);
    // Green keeps its index values: 44 / 4 = 11.
    EXPECT_EQ(target[1], (1 + 5 + 17 + 21) / 4);
    // Bottom-right block, alpha: pixels (2,2), (3,2), (2,3), (3,3).
    EXPECT_EQ(target[15], (43 + 47 + 59 + 63) / 4);
}

TEST(TextureUtilTest, OddSourcesUseWholeBlocksFromTheTopLeft)
{
    // 3 / 2 gives blocks one pixel wide and high, so each target pixel copies one source pixel and
    // the third column and row are dropped. Target pixel (1,1) is source pixel 4, bytes 12 to 14:
    // 120, 130, 140.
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
    // The target has a third column and a second row that the source lacks. Column 2 repeats pixel
    // (4, 5, 6), and row 1 repeats row 0.
    const auto target = Reduce(source, 2, 1, 3, 2, 3);
    const unsigned char expected[18] = {1, 2, 3, 4, 5, 6, 4, 5, 6, 1, 2, 3, 4, 5, 6, 4, 5, 6};
    EXPECT_EQ(std::vector<unsigned char>(target.get(), target.get() + 18),
              std::vector<unsigned char>(expected, expected + 18));
}

TEST(TextureUtilTest, DebugModeTintsByBlockWidth)
{
    // A uniform 200 averages to 200, so any change in the result comes from the tint, which keeps
    // one colour channel and clears the other two.
    const std::vector<unsigned char> rgba(4 * 2 * 4, 200);
    const auto halved = Reduce(rgba, 4, 2, 2, 1, 4, CTextureUtil::MIPGEN_DebugColors);
    EXPECT_EQ(std::vector<unsigned char>(halved.get(), halved.get() + 4),
              (std::vector<unsigned char>{0, 200, 0, 200})); // block width 2: green, alpha kept
    const std::vector<unsigned char> rgb(3 * 1 * 3, 200);
    // 3 x 1 to 1 x 1 gives a block width of 3, which keeps blue. With three bytes per pixel there
    // is no alpha to preserve.
    const auto thirds = Reduce(rgb, 3, 1, 1, 1, 3, CTextureUtil::MIPGEN_DebugColors);
    EXPECT_EQ(std::vector<unsigned char>(thirds.get(), thirds.get() + 3), (std::vector<unsigned char>{0, 0, 200}));
}

TEST(TextureUtilTest, AllocateModeOnlySizesTheTarget)
{
    // The source is null and its size 0 x 0, so this mode must neither read the source nor divide
    // by or into its size. The target is 5 * 3 * 4 = 60 bytes, owned by the test.
    unsigned char* target = nullptr;
    CTextureUtil::CreateMipMapData(nullptr, target, 0, 0, 5, 3, 4, CTextureUtil::MIPGEN_Allocate);
    ASSERT_NE(target, nullptr);
    target[5 * 3 * 4 - 1] = 1; // the whole size is there (the sanitizer build checks)
    delete[] target;
}
} // namespace

// [SECTION] Combining and blurring textures

namespace
{
std::unique_ptr<CResourceObject_Texture> Filled(unsigned int width, unsigned int height, const CColor& color)
{
    // The colour's 0 to 1 components become bytes with truncation: 0.2 is stored as 51 and 0.5 as
    // 127.
    auto texture = std::make_unique<CResourceObject_Texture>("t", width, height, PF_RGBA8888);
    texture->ResetImage(color);
    return texture;
}

void ExpectBytes(const CResourceObject_Texture& texture, unsigned int x, unsigned int y,
                 const std::vector<unsigned char>& rgba)
{
    // The offset assumes four bytes per pixel and rows without padding, so this helper fits only
    // textures in a format such as PF_RGBA8888.
    const unsigned char* p = texture.GetImageData().at(0).Data + (y * texture.GetWidth() + x) * 4;
    EXPECT_EQ(std::vector<unsigned char>(p, p + 4), rgba) << x << "," << y;
}

TEST(CombineTextures, ColourAndAlphaModesByTable)
{
    const CColor a(0.4f, 0.2f, 0.6f, 0.8f);
    const CColor b(0.6f, 0.4f, 0.2f, 0.5f);
    struct SRow
    {
        int ColorMode;
        int AlphaMode;
        std::vector<unsigned char> Expected;
    };
    // Alpha mode 9 takes the alpha that goes with the colour mode: 204 from the first texture in
    // row 0, 127 from the second in row 1. The sources are read back from their bytes, which is
    // why row 4 expects 101: 0.8 * 127 / 255 * 255 is 101.6, whereas an exact 0.5 would give 102.
    const SRow rows[] = {
        {0, 9, {102, 51, 153, 204}},
        {1, 9, {153, 102, 51, 127}},
        {2, 9, {255, 153, 204, 74}}, // alpha 1.3 is not clamped: the store keeps the low byte of 330
        {3, 1, {0, 0, 102, 127}},    // negative red stores 0
        {4, 4, {61, 20, 30, 101}},
        {5, 0, {61, 30, 91, 204}},
        {6, 5, {122, 61, 183, 122}},
        {7, 2, {127, 76, 102, 74}},
    };
    // The sizes differ on purpose, 2 x 2 against 4 x 4. Both images are uniform, so the result
    // does not depend on which source pixel is sampled.
    auto first = Filled(2, 2, a);
    auto second = Filled(4, 4, b);
    for (const SRow& row : rows)
    {
        // A fresh, all-zero target for each row keeps one row's result from passing as the next
        // one's.
        auto target = Filled(2, 2, CColor(0, 0, 0, 0));
        CTextureUtil::CombineTextures(*target, *first, *second,
                                      static_cast<CTextureUtil::ECombineMode>(row.ColorMode),
                                      static_cast<CTextureUtil::ECombineMode>(row.AlphaMode));
        SCOPED_TRACE(row.ColorMode);
        ExpectBytes(*target, 1, 1, row.Expected);
    }
}

TEST(CombineTextures, OpaqueSecondOverFirstGivesTheSecondAndDroppedPixelsReadBlack)
{
    auto first = Filled(2, 2, CColor(1, 0, 0, 1));
    // The single pixel has to cover the whole 2 x 2 target, and its alpha of 1 hides the red below
    // it completely.
    auto second = Filled(1, 1, CColor(0, 0.2f, 1, 1));
    auto target = Filled(2, 2, CColor(0, 0, 0, 0));
    CTextureUtil::CombineTextures(*target, *first, *second, CTextureUtil::COMBINE_SecondOverFirst,
                                  CTextureUtil::COMBINE_Second);
    ExpectBytes(*target, 1, 0, {0, 51, 255, 255});

    // A source whose pixels went with the upload reads as (0, 0, 0, 0).
    second->ReleaseImageData();
    // Adding zeros leaves the first texture's red, and the alpha is taken from the first as well.
    // The target still holds the previous blue, so the check also proves that it was overwritten.
    CTextureUtil::CombineTextures(*target, *first, *second, CTextureUtil::COMBINE_Add, CTextureUtil::COMBINE_First);
    ExpectBytes(*target, 0, 1, {255, 0, 0, 255});
}

TEST(BlurTexture, UniformImagesKeepTheirColourAndEdgesAreCopied)
{
    // Components written as n / 255 come back as exactly n, so a blur whose weights do not add up
    // to 1 would show in the interior pixels.
    auto uniform = Filled(5, 4, CColor(200 / 255.0f, 100 / 255.0f, 3 / 255.0f, 1.0f));
    std::unique_ptr<CResourceObject_Texture> blurred(CTextureUtil::BlurTexture(*uniform));
    EXPECT_STREQ(blurred->GetResourceName().c_str(), "blurredtex");
    EXPECT_EQ(blurred->GetWidth(), 5u);
    EXPECT_EQ(blurred->GetFormat(), PF_RGBA8888);
    for (unsigned int y = 0; y < 4; ++y)
        for (unsigned int x = 0; x < 5; ++x)
            ExpectBytes(*blurred, x, y, {200, 100, 3, 255});

    // One bright centre pixel spreads by the kernel: 4/14 stays, 2/14 above and below, 1/14 elsewhere.
    auto spot = Filled(5, 5, CColor(0, 0, 0, 1));
    // The pixel sits two steps from each border, so its eight neighbours are all blurred, not
    // copied. In red, 255 * 4 / 14 = 72.9 stores 72, 255 * 2 / 14 = 36.4 stores 36 and 255 / 14 =
    // 18.2 stores 18.
    spot->SetPixel(2, 2, CColor(1, 1, 1, 1));
    std::unique_ptr<CResourceObject_Texture> spread(CTextureUtil::BlurTexture(*spot));
    EXPECT_EQ(spread->GetImageData()[0].Data[(2 * 5 + 2) * 4], 72);
    EXPECT_EQ(spread->GetImageData()[0].Data[(1 * 5 + 2) * 4], 36);
    EXPECT_EQ(spread->GetImageData()[0].Data[(2 * 5 + 1) * 4], 18);

    // Only edge pixels: copied unchanged.
    for (unsigned int side : {1u, 2u})
    {
        // At sides 1 and 2 each pixel touches a border, where the 3 x 3 kernel would reach outside
        // the image.
        auto small = Filled(side, side, CColor(0, 0, 0, 0));
        small->SetPixel(0, 0, CColor(1, 0.2f, 0, 0.4f));
        std::unique_ptr<CResourceObject_Texture> copy(CTextureUtil::BlurTexture(*small));
        EXPECT_EQ(copy->GetImageData()[0].Size, small->GetImageData()[0].Size);
        EXPECT_EQ(std::memcmp(copy->GetImageData()[0].Data, small->GetImageData()[0].Data, side * side * 4), 0);
    }
}

TEST(TextureFilter, CoefficientsOutsideReadZeroAndTheScaleFollowsTheSum)
{
    // Two columns and three rows: x runs from 0 to 1 and y from 0 to 2. The write at x = 2 must be
    // dropped, which the scale proves: 1 / (4 + 1) = 0.2, while counting the 9 would give 1 / 14.
    CBaseTextureFilter filter(2, 3);
    filter.SetCoefficient(1, 2, 4.0f);
    filter.SetCoefficient(0, 0, 1.0f);
    filter.SetCoefficient(2, 0, 9.0f);
    EXPECT_FLOAT_EQ(filter.GetScale(), 0.2f);
    EXPECT_FLOAT_EQ(filter.GetCoefficient(1, 2), 4.0f);
    EXPECT_FLOAT_EQ(filter.GetCoefficient(2, 0), 0.0f);
    EXPECT_FLOAT_EQ(filter.GetCoefficient(0, 3), 0.0f);
}
} // namespace
