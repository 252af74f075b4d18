#pragma once
// A material with what drawing a widget image needs beyond a plain one: how the image fits the widget, the part of
// the texture used and the nine-grid borders.

#include "framework/graphics/ResourceObject_Material.h"

// How a widget image fits its box. Names are the "fitmode" values.
enum EImageFitMode
{
    EImageFitMode_Stretch = 0,
    EImageFitMode_NineGrid = 1,
    EImageFitMode_None = 2,
    EImageFitMode_Centered = 3
};

// "stretch" for any value outside the four.
const CString& ImageFitModeName(EImageFitMode mode);

struct CNineGridData
{
    // Border widths in texels.
    int Top = 10;
    int Bottom = 18;
    int Left = 10;
    int Right = 16;
    // Border sizes in UI units; a negative one draws one render pixel per texel.
    float UITop = -1.0f;
    float UIBottom = -1.0f;
    float UILeft = -1.0f;
    float UIRight = -1.0f;
    bool CenterVisible = true;
    // The four edge cells; corners are always drawn.
    bool SidesVisible = true;
};

// Texture coordinates of the used part of the texture.
struct CUVBounds
{
    float Left = 0.0f;
    float Top = 0.0f;
    float Right = 1.0f;
    float Bottom = 1.0f;
};

class CUIMaterial : public CResourceObject_Material
{
public:
    DECLARE_OBJECT_CLASS()

    // Named like a new plain material.
    CUIMaterial();

    // The material's keys, then "fitmode", "NineGrid" and "UV"; a partial element changes only what it names.
    void ReadFromXML(const CXmlElement& element) override;
    // The material's keys, then every UI key.
    void WriteToXML(CXmlElement& element, bool full) const override;

    CNineGridData NineGrid;
    CUVBounds UV;
    EImageFitMode FitMode = EImageFitMode_NineGrid;

    // What widgets with a material other than a UI material draw with.
    static const CNineGridData DefaultNineGrid;
};

DECLARE_OBJECT_CLASS_RECORD(CUIMaterial)
