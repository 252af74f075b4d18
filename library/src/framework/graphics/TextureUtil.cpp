/*
 * Processes images on the CPU in three ways: averaging raw bytes down to a smaller mip level,
 * mixing two textures into a third, and blurring one texture into a new one. The mip code works on
 * plain byte buffers, while the other two read and write float colours through the texture's pixel
 * calls. The blur first fills a CBaseTextureFilter, which renews its scale on every change, then
 * applies its weights and scale to the inner pixels. The mip buffer and the blurred texture are
 * allocated here and left to the caller to release.
 */
#include "framework/graphics/TextureUtil.h"

#include "framework/graphics/ResourceObject_Texture.h"

#include <algorithm>
#include <cstddef>

// Used as byte masks: 255 keeps a channel and 0 clears it. The fourth value is not applied, so
// alpha survives the tint.
const unsigned char GMipmapDebugColors[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};

// Each target pixel is the average of one block of source pixels, the block size being the
// whole-number ratio of the two sizes.
void CTextureUtil::CreateMipMapData(const unsigned char* source, unsigned char*& target, unsigned int sourceWidth,
                                    unsigned int sourceHeight, unsigned int targetWidth, unsigned int targetHeight,
                                    unsigned int bytesPerPixel, EMipGenerationMode mode)
{
    // Allocated and zeroed before the checks, so the early return below still hands back a black
    // buffer of the right size. The caller frees it with delete[].
    target = new unsigned char[static_cast<size_t>(targetWidth) * targetHeight * bytesPerPixel]();
    if (mode == MIPGEN_Allocate || source == nullptr || sourceWidth == 0 || sourceHeight == 0 ||
        (bytesPerPixel != 3 && bytesPerPixel != 4))
        return;
    // The inner max avoids a division by zero, the outer keeps at least one pixel per block when
    // the target is larger than the source. Going from 5 to 2 gives blocks of 2, and the fifth
    // column is not used.
    const unsigned int blockWidth = std::max(1u, sourceWidth / std::max(1u, targetWidth));
    const unsigned int blockHeight = std::max(1u, sourceHeight / std::max(1u, targetHeight));
    // The colour follows the reduction in width: blocks 1 wide are red, 2 green, 3 blue and 4 red
    // again.
    const unsigned char* tint = GMipmapDebugColors[(blockWidth - 1) % 3];
    const bool tinted = mode == MIPGEN_DebugColors;
    const size_t rowLength = static_cast<size_t>(sourceWidth) * bytesPerPixel;
    const unsigned int blockPixels = blockWidth * blockHeight;
    unsigned char* out = target;
    for (unsigned int row = 0; row < targetHeight; ++row)
        for (unsigned int column = 0; column < targetWidth; ++column)
        {
            unsigned int sums[4] = {0, 0, 0, 0};
            for (unsigned int y = 0; y < blockHeight; ++y)
            {
                // Holds the read inside the source when the target has more rows: with 1 source
                // row and 2 target rows, row 1 reads row 0 again.
                const size_t sy = std::min(static_cast<size_t>(row) * blockHeight + y, size_t(sourceHeight) - 1);
                for (unsigned int x = 0; x < blockWidth; ++x)
                {
                    const size_t sx = std::min(static_cast<size_t>(column) * blockWidth + x, size_t(sourceWidth) - 1);
                    const unsigned char* pixel = source + sy * rowLength + sx * bytesPerPixel;
                    // Three-byte pixels are masked before summing and four-byte ones after
                    // averaging; as each mask is 0 or 255, the colours come out the same.
                    for (unsigned int c = 0; c < bytesPerPixel; ++c)
                        sums[c] += (tinted && bytesPerPixel == 3) ? (pixel[c] & tint[c]) : pixel[c];
                }
            }
            for (unsigned int c = 0; c < bytesPerPixel; ++c)
            {
                // The average is truncated: 255, 255, 255 and 254 give 1019 / 4 = 254. Pixels
                // repeated by the clamping count in both the sum and the divisor.
                unsigned char value = static_cast<unsigned char>(sums[c] / blockPixels);
                if (tinted && bytesPerPixel == 4 && c < 3)
                    value &= tint[c];
                *out++ = value;
            }
        }
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] CBaseTextureFilter
// ---------------------------------------------------------------------------------------------------------------------

CBaseTextureFilter::CBaseTextureFilter(unsigned int columns, unsigned int rows)
    : Columns(columns), Rows(rows, std::vector<float>(columns, 0.0f))
{
}

// No range check: the caller must keep column and row within the sizes given to the constructor,
// as the blur's fixed 3 x 3 loops do.
float CBaseTextureFilter::GetCoefficientUnchecked(unsigned int column, unsigned int row) const
{
    return Rows[row][column];
}

// Places outside the kernel count as weight 0.
float CBaseTextureFilter::GetCoefficient(unsigned int column, unsigned int row) const
{
    if (row >= Rows.size() || column >= Columns)
        return 0.0f;
    return GetCoefficientUnchecked(column, row);
}

void CBaseTextureFilter::SetCoefficient(unsigned int column, unsigned int row, float value)
{
    if (row >= Rows.size() || column >= Columns)
        return;
    Rows[row][column] = value;
    // The whole kernel is summed again on each change, so Scale fits the coefficients set so far
    // and needs no final step. The blur's nine weights add up to 14, giving 1/14.
    float sum = 0.0f;
    for (const std::vector<float>& r : Rows)
        for (float c : r)
            sum += c;
    Scale = 1.0f / sum;
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Combining and blurring textures
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
// Works in two steps: the colour mode sets all four channels, then the alpha mode may replace the
// alpha. A colour mode without a case keeps the first colour, and an alpha mode without one keeps
// the alpha the colour step left.
CColor Combine(const CColor& a, const CColor& b, CTextureUtil::ECombineMode colorMode,
               CTextureUtil::ECombineMode alphaMode)
{
    CColor result = a;
    switch (colorMode)
    {
    case CTextureUtil::COMBINE_Second:
        result = b;
        break;
    case CTextureUtil::COMBINE_Add:
        result = CColor(std::min(a.r + b.r, 1.0f), std::min(a.g + b.g, 1.0f), std::min(a.b + b.b, 1.0f), a.a + b.a);
        break;
    case CTextureUtil::COMBINE_Subtract:
        result = CColor(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a);
        break;
    case CTextureUtil::COMBINE_Multiply:
        result = CColor(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
        break;
    case CTextureUtil::COMBINE_ModulateBySecondRed:
        result = CColor(a.r * b.r, a.g * b.r, a.b * b.r, a.a);
        break;
    case CTextureUtil::COMBINE_ModulateBySecondRed2x:
        // Doubling makes a red of 0.5 neutral: below it the first colour darkens, above it
        // brightens up to the limit of 1.
        result = CColor(std::min(a.r * 2.0f * b.r, 1.0f), std::min(a.g * 2.0f * b.r, 1.0f),
                        std::min(a.b * 2.0f * b.r, 1.0f), a.a);
        break;
    case CTextureUtil::COMBINE_SecondOverFirst:
        // The second colour's alpha is its share: at 0.25 the result is a quarter second and three
        // quarters first.
        result = CColor(b.r * b.a + a.r * (1.0f - b.a), b.g * b.a + a.g * (1.0f - b.a), b.b * b.a + a.b * (1.0f - b.a),
                        a.a + b.a);
        break;
    default:
        break;
    }
    switch (alphaMode)
    {
    case CTextureUtil::COMBINE_First: result.a = a.a; break;
    case CTextureUtil::COMBINE_Second: result.a = b.a; break;
    case CTextureUtil::COMBINE_Add: result.a = a.a + b.a; break;
    case CTextureUtil::COMBINE_Subtract: result.a = a.a - b.a; break;
    case CTextureUtil::COMBINE_Multiply: result.a = a.a * b.a; break;
    case CTextureUtil::COMBINE_ModulateBySecondRed: result.a = a.a * b.r; break;
    default: break;
    }
    return result;
}

// The source pixel under a target pixel, the scaled place truncated.
unsigned int ScaledPlace(unsigned int place, unsigned int sourceSize, unsigned int targetSize)
{
    // Going from 4 source pixels to 8, place 3 gives 1.5 and reads pixel 1, while place 7 gives
    // 3.5 and reads pixel 3. Nothing is blended between pixels.
    return static_cast<unsigned int>(static_cast<float>(place) * static_cast<float>(sourceSize) /
                                     static_cast<float>(targetSize));
}
} // namespace

void CTextureUtil::CombineTextures(CResourceObject_Texture& target, const CResourceObject_Texture& first,
                                   const CResourceObject_Texture& second, ECombineMode colorMode,
                                   ECombineMode alphaMode)
{
    // The target's size sets the loop, and each source is scaled to it separately, so all three
    // may differ in size. The reads are unchecked, so both sources need at least one pixel.
    const unsigned int width = target.GetWidth();
    const unsigned int height = target.GetHeight();
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x)
        {
            const CColor a = first.GetPixelUnchecked(ScaledPlace(x, first.GetWidth(), width),
                                                     ScaledPlace(y, first.GetHeight(), height));
            const CColor b = second.GetPixelUnchecked(ScaledPlace(x, second.GetWidth(), width),
                                                      ScaledPlace(y, second.GetHeight(), height));
            target.SetPixel(x, y, Combine(a, b, colorMode, alphaMode));
        }
}

CResourceObject_Texture* CTextureUtil::BlurTexture(CResourceObject_Texture& source)
{
    CBaseTextureFilter filter(3, 3);
    const float kernel[3][3] = {{1, 2, 1}, {1, 4, 1}, {1, 2, 1}};
    for (unsigned int row = 0; row < 3; ++row)
        for (unsigned int column = 0; column < 3; ++column)
            filter.SetCoefficient(column, row, kernel[row][column]);

    const unsigned int width = source.GetWidth();
    const unsigned int height = source.GetHeight();
    // A new texture is needed because each pixel reads neighbours that writing in place would
    // already have changed. The caller owns it.
    CResourceObject_Texture* blurred = new CResourceObject_Texture("blurredtex", width, height, source.GetFormat());
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x)
        {
            // Border pixels lack some of their eight neighbours and are copied as they are, so an
            // image less than 3 pixels wide or high comes out as a plain copy.
            if (x == 0 || y == 0 || x + 1 == width || y + 1 == height)
            {
                blurred->SetPixel(x, y, source.GetPixelUnchecked(x, y));
                continue;
            }
            // Summed in double and scaled once: a uniform image then keeps its bytes through the truncating store.
            double sum[4] = {0.0, 0.0, 0.0, 0.0};
            for (unsigned int row = 0; row < 3; ++row)
                for (unsigned int column = 0; column < 3; ++column)
                {
                    const double weight = filter.GetCoefficientUnchecked(column, row);
                    // The border test above guarantees x and y are at least 1, so the unsigned
                    // subtraction cannot wrap and the unchecked read stays inside the image.
                    const CColor pixel = source.GetPixelUnchecked(x + column - 1, y + row - 1);
                    sum[0] += weight * pixel.r;
                    sum[1] += weight * pixel.g;
                    sum[2] += weight * pixel.b;
                    sum[3] += weight * pixel.a;
                }
            const double scale = filter.GetScale();
            const CColor result(static_cast<float>(sum[0] * scale), static_cast<float>(sum[1] * scale),
                                static_cast<float>(sum[2] * scale), static_cast<float>(sum[3] * scale));
            blurred->SetPixel(x, y, result);
        }
    return blurred;
}
