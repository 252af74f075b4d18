/*
 * Turns PVRTC and ETC1 blocks into RGBA bytes, keeping no state between calls. A PVRTC decode has
 * two passes: each block, found through its Morton index, is unpacked into a colour pair and
 * per-pixel weights for the whole grid, then each output pixel blends the colours of four blocks
 * and mixes the two results by its weight. The first pass must finish before the second starts,
 * because pixels read from neighbouring blocks. ETC1 blocks stand alone and are written straight
 * to their place, by way of a padded image when a side is not a multiple of 4. PVRTDecompressPVRTC
 * and PVRTDecompressETC check arguments and data length before reading a block.
 */
#include "framework/graphics/TextureDecompression.h"

#include "Platform/opengles/RenderReport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// [SECTION] Shared
// [SECTION] PVRTC
// [SECTION] ETC1

// [SECTION] Shared

bool util_number_is_power_2(unsigned int value)
{
    // The subtraction and mask clear the lowest set bit: 8 & 7 is 0, but 12 & 11 leaves 8. Zero
    // would pass the mask too, hence the first test.
    return value != 0 && (value & (value - 1)) == 0;
}

namespace
{
// Built from single bytes, so neither the host's byte order nor the alignment of p matters. The
// casts come before the shifts because a byte of 128 or more, shifted by 24 as an int, would reach
// the sign bit.
uint32_t ReadLittleEndian32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// ETC1 stores its two words most significant byte first, the reverse of the PVRTC words.
uint32_t ReadBigEndian32(const unsigned char* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// [SECTION] PVRTC

const unsigned int PVRTCBlockBytes = 8;
// Signed, because the pixel loop subtracts half a block and goes below zero. It must stay equal to
// PVRTCBlockRows, or the size check would count a different grid from the one decoded.
const int PVRTCBlockHeight = 4;
const unsigned int PVRTCBlockRows = 4;

// Block index of the block at (XPos, YPos) in Morton order: the bits of y and x interleaved (y lowest) up to the
// smaller block count, the remaining high bits of the longer side above them. Both counts must be powers of two.
unsigned int TwiddleUV(unsigned int YSize, unsigned int XSize, unsigned int YPos, unsigned int XPos)
{
    // With 2 rows and 8 columns, block y 1, x 5 interleaves one bit of each into 3, leaves 5 >> 1
    // = 2 as the rest, and gets index 3 | (2 << 2) = 11.
    const unsigned int minDimension = std::min(XSize, YSize);
    unsigned int twiddled = 0;
    unsigned int shiftCount = 0;
    for (unsigned int srcBit = 1, dstBit = 1; srcBit < minDimension; srcBit <<= 1, dstBit <<= 2, ++shiftCount)
    {
        if (YPos & srcBit)
            twiddled |= dstBit;
        if (XPos & srcBit)
            twiddled |= dstBit << 1;
    }
    // The position on the shorter side is below minDimension and shifts to 0, so the larger of the
    // two always yields the longer side's high bits.
    const unsigned int rest = std::max(XPos, YPos) >> shiftCount;
    return twiddled | (rest << (2 * shiftCount));
}

// The two end colours of a block: red, green, blue in 5 bits, alpha in 4.
struct SPVRTCColours
{
    int A[4];
    int B[4];
    bool PunchThrough; // the block's mode bit (4-bit data: punch-through; 2-bit data: interpolated modulation)
};

// The top bit is repeated at the bottom so that the full range is kept: 15 becomes 31, 8 becomes
// 17 and 0 stays 0.
int Expand4To5(int v)
{
    return (v << 1) | (v >> 3);
}

// As with four bits, 7 becomes 31 and 4 becomes 18.
int Expand3To5(int v)
{
    return (v << 2) | (v >> 1);
}

// The upper 16 bits hold colour B and the lower 16 colour A. The top bit of each half says whether
// that colour is opaque, which buys more colour bits, or carries 3 bits of alpha, so one block can
// mix both kinds. A has one blue bit fewer than B because bit 0 is the mode flag.
SPVRTCColours UnpackColours(uint32_t word)
{
    SPVRTCColours c;
    c.PunchThrough = (word & 1) != 0;
    if (word & 0x80000000u)
    {
        c.B[0] = (word >> 26) & 31;
        c.B[1] = (word >> 21) & 31;
        c.B[2] = (word >> 16) & 31;
        c.B[3] = 15;
    }
    else
    {
        c.B[0] = Expand4To5((word >> 24) & 15);
        c.B[1] = Expand4To5((word >> 20) & 15);
        c.B[2] = Expand4To5((word >> 16) & 15);
        // Three alpha bits are doubled into the 4-bit range, so the highest value here is 14; only
        // the opaque form reaches 15.
        c.B[3] = ((word >> 28) & 7) << 1;
    }
    if (word & 0x8000u)
    {
        c.A[0] = (word >> 10) & 31;
        c.A[1] = (word >> 5) & 31;
        c.A[2] = Expand4To5((word >> 1) & 15);
        c.A[3] = 15;
    }
    else
    {
        c.A[0] = Expand4To5((word >> 8) & 15);
        c.A[1] = Expand4To5((word >> 4) & 15);
        c.A[2] = Expand3To5((word >> 1) & 7);
        c.A[3] = ((word >> 12) & 7) << 1;
    }
    return c;
}

// Modulation of every pixel of the block grid, in eighths of the way from colour A to colour B.
struct SModulation
{
    // Runs from 0 (all A) to 8 (all B). Each -1 must be replaced before the final blend, which
    // uses the weight as it stands.
    std::vector<signed char> Weight; // -1: to be interpolated from the neighbours
    // Read only where Weight is -1; it stays 0 in blocks that store every pixel.
    std::vector<unsigned char> Mode; // 2-bit data: 1 all four neighbours, 2 left and right, 3 above and below
    // Non-zero where the pixel's alpha is forced to 0 after blending.
    std::vector<unsigned char> Punch;
};

// Indexed by the 2-bit modulation value: 1 takes 3/8 of B and 5/8 of A.
const int StandardWeights[4] = {0, 3, 5, 8};
// Values 1 and 2 both give an even mix; what sets 2 apart is the Punch mark made in
// UnpackModulation4.
const int PunchThroughWeights[4] = {0, 4, 4, 8};

// Pixels run row by row from the lowest bits, two bits each: x 1, y 2 reads bits 18 and 19.
void UnpackModulation4(uint32_t bits, bool punchThrough, int gridWidth, int x0, int y0, SModulation& m)
{
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int value = (bits >> (2 * (y * 4 + x))) & 3;
            const size_t at = static_cast<size_t>(y0 + y) * gridWidth + x0 + x;
            m.Weight[at] = static_cast<signed char>(punchThrough ? PunchThroughWeights[value] : StandardWeights[value]);
            m.Punch[at] = punchThrough && value == 2;
        }
}

// The 32 bits hold either one bit for each of the 32 pixels or two bits for 16 of them. The second
// layout leaves gaps that InterpolateModulation fills once every block is unpacked.
void UnpackModulation2(uint32_t bits, bool interpolated, int gridWidth, int x0, int y0, SModulation& m)
{
    if (!interpolated)
    {
        // One bit per pixel allows only pure A or pure B. Bit 9 belongs to x 1, y 1.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                m.Weight[static_cast<size_t>(y0 + y) * gridWidth + x0 + x] =
                    static_cast<signed char>(((bits >> (y * 8 + x)) & 1) ? 8 : 0);
        return;
    }
    // Half the pixels, in a checkerboard, carry 2-bit values; the others are interpolated. Bit 0 chooses the
    // interpolation: when set, bit 20 picks above-and-below over left-and-right, and both borrow the bit above them.
    unsigned char mode = 1;
    if (bits & 1)
    {
        mode = (bits & (1u << 20)) ? 3 : 2;
        // Bit 20 is read as the direction first and only then overwritten. Bits 20 and 21 are the
        // value of pixel x 4, y 2, so after the copy it is 0 or 3, that is weight 0 or 8.
        bits = (bits & (1u << 21)) ? (bits | (1u << 20)) : (bits & ~(1u << 20));
    }
    // Bit 0 served as the flag, so the first pixel keeps one real bit and also gets weight 0 or 8.
    // This has to follow the test of bit 0 above.
    bits = (bits & 2) ? (bits | 1u) : (bits & ~1u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const size_t at = static_cast<size_t>(y0 + y) * gridWidth + x0 + x;
            m.Mode[at] = mode;
            // Bits are shifted out only for stored pixels, so the loop order is the storage order:
            // row 0 uses bits 0 to 7, and row 1 starts at x 1 with bits 8 and 9.
            if (((x ^ y) & 1) == 0)
            {
                m.Weight[at] = static_cast<signed char>(StandardWeights[bits & 3]);
                bits >>= 2;
            }
            else
                m.Weight[at] = -1;
        }
}

// Block and grid sides are even, so the checkerboard runs on across block borders and the wrapped
// edges, and the four neighbours of a gap all have stored weights.
void InterpolateModulation(int gridWidth, int gridHeight, SModulation& m)
{
    auto weight = [&](int x, int y) {
        // The grid size is added first because % keeps the sign in C++: for a width of 16, x -1
        // becomes 15 rather than -1.
        x = (x + gridWidth) % gridWidth;
        y = (y + gridHeight) % gridHeight;
        const int w = m.Weight[static_cast<size_t>(y) * gridWidth + x];
        return w < 0 ? 0 : w;
    };
    std::vector<signed char> filled(m.Weight);
    for (int y = 0; y < gridHeight; ++y)
        for (int x = 0; x < gridWidth; ++x)
        {
            const size_t at = static_cast<size_t>(y) * gridWidth + x;
            if (m.Weight[at] >= 0)
                continue;
            const int horizontal = weight(x - 1, y) + weight(x + 1, y);
            const int vertical = weight(x, y - 1) + weight(x, y + 1);
            // The added half of the divisor rounds to nearest. With left 8, right 5, above 3 and
            // below 0, mode 1 gives 18 / 4 = 4, mode 2 gives 14 / 2 = 7 and mode 3 gives 4 / 2 =
            // 2.
            int value = (horizontal + vertical + 2) / 4;
            if (m.Mode[at] == 2)
                value = (horizontal + 1) / 2;
            else if (m.Mode[at] == 3)
                value = (vertical + 1) / 2;
            filled[at] = static_cast<signed char>(value);
        }
    m.Weight.swap(filled);
}
} // namespace

unsigned long long PVRTCDataSize(int twoBitMode, unsigned int width, unsigned int height)
{
    // The minimum of two blocks per side makes a 4 x 4 image in 4-bit mode need 2 x 2 x 8 = 32
    // bytes, not 8. The 64-bit type keeps the product from wrapping before it is compared with the
    // data size.
    const unsigned long long xBlocks = std::max(2u, width / (twoBitMode ? 8u : 4u));
    const unsigned long long yBlocks = std::max(2u, height / PVRTCBlockRows);
    return xBlocks * yBlocks * PVRTCBlockBytes;
}

bool PVRTDecompressPVRTC(const void* data, unsigned int dataSize, int twoBitMode, int width, int height,
                         unsigned char* out)
{
    if (!RENDER_CHECK(data != nullptr && out != nullptr && width > 0 && height > 0,
                      "pCompressedData && pResultImage && XDim > 0 && YDim > 0"))
        return false;
    const int blockWidth = twoBitMode ? 8 : 4;
    // Tiny levels still read a 2 x 2 block grid.
    const unsigned int xBlocks = static_cast<unsigned int>(std::max(2, width / blockWidth));
    const unsigned int yBlocks = static_cast<unsigned int>(std::max(2, height / PVRTCBlockHeight));
    // Morton addresses only stay inside the grid for powers of two (3 x 3 blocks would address block 12).
    const bool yPowerOf2 = RENDER_CHECK(util_number_is_power_2(yBlocks), "POWER_OF_2(YSize)");
    // Tested before the joint return, so a grid wrong on both sides fails both checks and not just
    // the first.
    const bool xPowerOf2 = RENDER_CHECK(util_number_is_power_2(xBlocks), "POWER_OF_2(XSize)");
    if (!yPowerOf2 || !xPowerOf2)
        return false;
    const unsigned long long needed =
        PVRTCDataSize(twoBitMode, static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    // Data longer than needed is accepted; the surplus is not read.
    if (!RENDER_CHECK(needed <= dataSize, "CompressedSize >= NumXBlocks * NumYBlocks * 8"))
        return false;

    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    const int gridWidth = static_cast<int>(xBlocks) * blockWidth;
    const int gridHeight = static_cast<int>(yBlocks) * PVRTCBlockHeight;
    const size_t gridSize = static_cast<size_t>(gridWidth) * gridHeight;
    std::vector<SPVRTCColours> colours(static_cast<size_t>(xBlocks) * yBlocks);
    SModulation modulation;
    modulation.Weight.assign(gridSize, 0);
    modulation.Mode.assign(gridSize, 0);
    modulation.Punch.assign(gridSize, 0);
    bool interpolate = false;
    for (unsigned int by = 0; by < yBlocks; ++by)
        for (unsigned int bx = 0; bx < xBlocks; ++bx)
        {
            const unsigned char* block = bytes + static_cast<size_t>(TwiddleUV(yBlocks, xBlocks, by, bx)) * 8;
            const uint32_t modulationBits = ReadLittleEndian32(block);
            // Blocks are read in Morton order but stored row by row, so the blend can find
            // neighbours by plain row and column.
            SPVRTCColours& c = colours[static_cast<size_t>(by) * xBlocks + bx];
            c = UnpackColours(ReadLittleEndian32(block + 4));
            const int x0 = static_cast<int>(bx) * blockWidth;
            const int y0 = static_cast<int>(by) * PVRTCBlockHeight;
            if (twoBitMode)
            {
                UnpackModulation2(modulationBits, c.PunchThrough, gridWidth, x0, y0, modulation);
                interpolate = interpolate || c.PunchThrough;
            }
            else
                UnpackModulation4(modulationBits, c.PunchThrough, gridWidth, x0, y0, modulation);
        }
    // Waits for the last block, since a gap on a block's edge takes weights from the next block.
    // Data in 4-bit mode never has gaps.
    if (interpolate)
        InterpolateModulation(gridWidth, gridHeight, modulation);

    // Each block's colours sit at its centre; a pixel blends the four block centres around it, wrapping at the edges.
    const int halfWidth = blockWidth / 2;
    const int halfHeight = PVRTCBlockHeight / 2;
    const int area = blockWidth * PVRTCBlockHeight;
    for (int py = 0; py < height; ++py)
    {
        // The block count is rounded down, so a height of 9 has a grid of 8 rows, and row 8 reuses
        // row 0 instead of reading past the arrays.
        const int gy = py % gridHeight;
        const int ys = gy - halfHeight;
        const int by0 = ys < 0 ? -1 : ys / PVRTCBlockHeight;
        const int v = ys - by0 * PVRTCBlockHeight;
        const size_t row0 = static_cast<size_t>((by0 + yBlocks) % yBlocks) * xBlocks;
        const size_t row1 = static_cast<size_t>((by0 + 1) % yBlocks) * xBlocks;
        for (int px = 0; px < width; ++px)
        {
            const int gx = px % gridWidth;
            const int xs = gx - halfWidth;
            // Division truncates toward zero, so -1 / 4 would give 0; the blocks left of the first
            // centre need -1. In 4-bit mode gx 1 gives xs -1, bx0 -1 and u 3: one part of the last
            // column's block and three parts of block 0.
            const int bx0 = xs < 0 ? -1 : xs / blockWidth;
            const int u = xs - bx0 * blockWidth;
            const size_t col0 = static_cast<size_t>((bx0 + xBlocks) % xBlocks);
            const size_t col1 = static_cast<size_t>((bx0 + 1) % xBlocks);
            const SPVRTCColours& p = colours[row0 + col0];
            const SPVRTCColours& q = colours[row0 + col1];
            const SPVRTCColours& r = colours[row1 + col0];
            const SPVRTCColours& s = colours[row1 + col1];
            // The four weights add up to area, 16 or 32, whatever u and v are.
            const int wp = (blockWidth - u) * (PVRTCBlockHeight - v);
            const int wq = u * (PVRTCBlockHeight - v);
            const int wr = (blockWidth - u) * v;
            const int ws = u * v;
            const size_t at = static_cast<size_t>(gy) * gridWidth + gx;
            const int weight = modulation.Weight[at];
            unsigned char* pixel = out + (static_cast<size_t>(py) * width + px) * 4;
            for (int k = 0; k < 4; ++k)
            {
                const int a = p.A[k] * wp + q.A[k] * wq + r.A[k] * wr + s.A[k] * ws;
                const int b = p.B[k] * wp + q.B[k] * wq + r.B[k] * wr + s.B[k] * ws;
                const int blended = a * (8 - weight) + b * weight;
                // The largest value blended can reach, as nothing has been divided so far: 31 x 16
                // x 8 = 3968 for colour in 4-bit mode. Scaling to 255 in one rounded division
                // avoids piling up rounding errors; a uniform alpha of 14 gives 238.
                const int max = (k < 3 ? 31 : 15) * area * 8;
                pixel[k] = static_cast<unsigned char>((blended * 255 + max / 2) / max);
            }
            // Comes after the blend, which has just written an alpha of its own.
            if (modulation.Punch[at])
                pixel[3] = 0;
        }
    }
    return true;
}

// [SECTION] ETC1

namespace
{
// The row is a half-block's 3-bit table code, the column the pixel's 2-bit value: its high bit
// makes the step negative, its low bit picks the larger one.
const int ETCModifiers[8][4] = {{2, 8, -2, -8},       {5, 17, -5, -17},     {9, 29, -9, -29},     {13, 42, -13, -42},
                                {18, 60, -18, -60},   {24, 80, -24, -80},   {33, 106, -33, -106}, {47, 183, -47, -183}};

int ClampByte(int v)
{
    return std::min(255, std::max(0, v));
}

// The top three bits are repeated at the bottom: 31 becomes 255 and 16 becomes 132.
int Expand5To8(int v)
{
    return (v << 3) | (v >> 2);
}

// A 5-bit base plus a signed 3-bit difference; a sum outside 0..31 is not valid ETC1 and is held to the range.
int DifferentialChannel(uint32_t word, int shift)
{
    const int base = static_cast<int>((word >> shift) & 31);
    // The difference sits in the three bits right below the base, in two's complement: 6 means -2,
    // so a base of 10 gives 8.
    int delta = static_cast<int>((word >> (shift - 3)) & 7);
    if (delta >= 4)
        delta -= 8;
    return std::min(31, std::max(0, base + delta));
}

// The first word holds two base colours, two table codes and two flags; the second holds a 2-bit
// value per pixel. Each half of the block has its own base and table, and a pixel is its half's
// base plus one signed step.
void DecodeETCBlock(const unsigned char* block, unsigned char* out, unsigned int rowPixels)
{
    const uint32_t high = ReadBigEndian32(block);
    const uint32_t low = ReadBigEndian32(block + 4);
    const bool differential = (high >> 1) & 1;
    const bool flipped = high & 1;
    int base[2][3];
    for (int channel = 0; channel < 3; ++channel)
    {
        const int shift = 24 - 8 * channel;
        if (differential)
        {
            base[0][channel] = Expand5To8(static_cast<int>((high >> (shift + 3)) & 31));
            // The difference is applied to the 5-bit base before widening to 8 bits; adding it
            // afterwards would give a different colour.
            base[1][channel] = Expand5To8(DifferentialChannel(high, shift + 3));
        }
        else
        {
            // Multiplying by 17 repeats the four bits: 10 becomes 170 and 15 becomes 255.
            base[0][channel] = static_cast<int>((high >> (shift + 4)) & 15) * 17;
            base[1][channel] = static_cast<int>((high >> shift) & 15) * 17;
        }
    }
    const int* tables[2] = {ETCModifiers[(high >> 5) & 7], ETCModifiers[(high >> 2) & 7]};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            // Pixels are numbered down the columns, not along the rows, and the two bits of a
            // value lie 16 apart: x 1, y 2 is index 6, in bits 6 and 22.
            const int index = x * 4 + y;
            const int value = static_cast<int>((((low >> (index + 16)) & 1) << 1) | ((low >> index) & 1));
            // Flipped blocks split into top and bottom halves, the others into left and right.
            const int half = flipped ? (y >= 2) : (x >= 2);
            const int modifier = tables[half][value];
            // The step between rows is the full width of the output image, since the block is
            // written in place.
            unsigned char* pixel = out + (static_cast<size_t>(y) * rowPixels + x) * 4;
            // One step is added to all three channels, so it shifts brightness; near either end
            // the sum can leave the byte range and is clamped.
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = static_cast<unsigned char>(ClampByte(base[half][channel] + modifier));
            pixel[3] = 255;
        }
}
} // namespace

// Checks nothing itself and drops partial blocks, so callers pass padded sizes. Blocks lie in
// plain row order here, unlike PVRTC.
void ETCTextureDecompress(const unsigned char* data, unsigned int width, unsigned int height, unsigned char* out)
{
    const unsigned int columns = width / 4;
    for (unsigned int by = 0; by < height / 4; ++by)
        for (unsigned int bx = 0; bx < columns; ++bx)
            DecodeETCBlock(data + (static_cast<size_t>(by) * columns + bx) * 8,
                           out + (static_cast<size_t>(by) * 4 * width + bx * 4) * 4, width);
}

unsigned int PVRTDecompressETC(const void* data, unsigned int dataSize, const unsigned int& width,
                               const unsigned int& height, void* out, const int& /*mode*/)
{
    if (!RENDER_CHECK(data != nullptr && out != nullptr && width > 0 && height > 0,
                      "pSrcData && pDestData && x > 0 && y > 0"))
        return 0;
    // Whole blocks: sizes below 4, or between multiples of 4, decode a padded image first.
    const unsigned long long paddedWidth = (static_cast<unsigned long long>(width) + 3) / 4 * 4;
    const unsigned long long paddedHeight = (static_cast<unsigned long long>(height) + 3) / 4 * 4;
    // Each 16 pixels take 8 bytes. A 5 x 3 image pads to 8 x 4 and uses 16 bytes.
    const unsigned long long consumed = paddedWidth * paddedHeight / 2;
    if (!RENDER_CHECK(consumed <= dataSize, "CompressedSize >= PaddedX * PaddedY / 2"))
        return 0;
    const unsigned char* blocks = static_cast<const unsigned char*>(data);
    unsigned char* target = static_cast<unsigned char*>(out);
    if (paddedWidth == width && paddedHeight == height)
        ETCTextureDecompress(blocks, width, height, target);
    else
    {
        // The output holds only width x height pixels, so decoding whole blocks straight into it
        // would run past its rows and its end.
        std::vector<unsigned char> padded(static_cast<size_t>(paddedWidth * paddedHeight * 4));
        ETCTextureDecompress(blocks, static_cast<unsigned int>(paddedWidth), static_cast<unsigned int>(paddedHeight),
                             padded.data());
        // Keeps the top left part of the padded image, row by row because the two row lengths may
        // differ.
        for (unsigned int y = 0; y < height; ++y)
            std::memcpy(target + static_cast<size_t>(y) * width * 4, padded.data() + y * paddedWidth * 4,
                        static_cast<size_t>(width) * 4);
    }
    return static_cast<unsigned int>(consumed);
}
