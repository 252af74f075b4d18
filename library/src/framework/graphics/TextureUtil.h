#pragma once
// Image operations: mip level reduction on plain byte arrays, and combining and blurring texture resources.
//
// [SECTION] CBaseTextureFilter
// [SECTION] CTextureUtil

#include <vector>

class CResourceObject_Texture;

// [SECTION] CBaseTextureFilter

// A matrix of coefficients, stored as rows, and the scale that normalises it: 1 over the sum of all coefficients,
// recomputed whenever a coefficient is set.
class CBaseTextureFilter
{
public:
    CBaseTextureFilter(unsigned int columns, unsigned int rows);
    virtual ~CBaseTextureFilter() = default;

    // Column, then row. The unchecked form expects both inside the matrix.
    virtual float GetCoefficientUnchecked(unsigned int column, unsigned int row) const;
    // 0 outside the matrix.
    virtual float GetCoefficient(unsigned int column, unsigned int row) const;
    // Ignored outside the matrix.
    void SetCoefficient(unsigned int column, unsigned int row, float value);
    unsigned int GetColumns() const { return Columns; }
    unsigned int GetRows() const { return static_cast<unsigned int>(Rows.size()); }
    float GetScale() const { return Scale; }

private:
    unsigned int Columns;
    std::vector<std::vector<float>> Rows;
    float Scale = 0.0f;
};

// [SECTION] CTextureUtil

class CTextureUtil
{
public:
    // How CombineTextures makes a pixel from a (first source) and b (second source). As a colour mode: 0 a; 1 b;
    // 2 a + b (colour at most 1); 3 a - b; 4 a x b; 5 a's colour x b's red, a's alpha; 6 a's colour x 2 x b's red (at
    // most 1), a's alpha; 7 b over a by b's alpha, alpha a + b. As an alpha mode: 0 a's alpha; 1 b's; 2 the sum; 3 the
    // difference; 4 the product; 5 a's alpha x b's red; any other keeps the colour mode's alpha.
    enum ECombineMode
    {
        COMBINE_First = 0,
        COMBINE_Second = 1,
        COMBINE_Add = 2,
        COMBINE_Subtract = 3,
        COMBINE_Multiply = 4,
        COMBINE_ModulateBySecondRed = 5,
        COMBINE_ModulateBySecondRed2x = 6,
        COMBINE_SecondOverFirst = 7,
    };

    // Writes every pixel of the target from the two sources, each read at the target pixel's place scaled to its own
    // size. A source without pixels reads as (0, 0, 0, 0).
    static void CombineTextures(CResourceObject_Texture& target, const CResourceObject_Texture& first,
                                const CResourceObject_Texture& second, ECombineMode colorMode, ECombineMode alphaMode);
    // A new texture "blurredtex" of the source's size and format, blurred with the 3 x 3 kernel (1 2 1 / 1 4 1 /
    // 1 2 1) / 14; pixels on the border are copied. The caller owns it.
    static CResourceObject_Texture* BlurTexture(CResourceObject_Texture& source);

    enum EMipGenerationMode
    {
        MIPGEN_Averaged = 0,
        MIPGEN_Allocate = 1,    // the target is allocated and left unfilled
        MIPGEN_DebugColors = 2, // averaged, tinted red, green, blue by block width
    };

    // Allocates targetWidth x targetHeight x bytesPerPixel bytes into target (free with delete[]) and fills them,
    // for 3 or 4 bytes per pixel, with the average of each block of source pixels (channel sums truncated). Blocks
    // are source size / target size, at least 1; a larger target repeats the source's last row and column.
    static void CreateMipMapData(const unsigned char* source, unsigned char*& target, unsigned int sourceWidth,
                                 unsigned int sourceHeight, unsigned int targetWidth, unsigned int targetHeight,
                                 unsigned int bytesPerPixel, EMipGenerationMode mode);
};

// The tints of MIPGEN_DebugColors, RGBA: red, green, blue.
extern const unsigned char GMipmapDebugColors[3][4];
