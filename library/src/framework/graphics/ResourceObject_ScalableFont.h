#pragma once
// A font of glyph outlines (from a ".ttf" file). It is not drawn directly: it rasterises itself into a bitmap font of
// any pixel size on request and keeps one per size until the cache is cleared. Canvases, paths and vector scenes
// use its outlines as they are.

#include "framework/core/SharedObject.h"
#include "framework/graphics/2DVectorGraphicsPath.h"
#include "framework/graphics/ResourceObject_FontBase.h"

#include <map>
#include <vector>

class CResourceObject_Font;

// One glyph in font units, y pointing up; the outline is empty for glyphs without contours, such as the space.
class CScalableGlyph
{
public:
    C2DVectorGraphicsPath Outline;
    float LeftSideBearing = 0.0f;
    float AdvanceWidth = 0.0f;
    float XMin = 0.0f;
    float XMax = 0.0f;
    float YMin = 0.0f;
    float YMax = 0.0f;
};

class CResourceObject_ScalableFont : public CResourceObject_FontBase
{
public:
    DECLARE_OBJECT_CLASS()

    // Fonts come from their reader: made by class alone, it reports and stays empty.
    CResourceObject_ScalableFont();
    explicit CResourceObject_ScalableFont(const CString& resourceName);
    ~CResourceObject_ScalableFont() override;

    unsigned int GetNumGlyphs() const override { return static_cast<unsigned int>(Glyphs.size()); }
    // Units per em.
    float GetFontSize() const override { return static_cast<float>(UnitsPerEm); }

    // The character's glyph, glyph 0 for a number past the list; null without glyphs.
    const CScalableGlyph* GetGlyph(wchar_t character) const;
    CScalableGlyph* GetGlyph(wchar_t character);

    // The cached bitmap font of that pixel size, built on first request; null for size 0.
    CResourceObject_Font* GetBitmapFont(unsigned int size);
    // A new bitmap font of that pixel size holding the glyphs of characters, or every glyph for an empty string.
    CResourceObject_Font* CreateBitmapFont(unsigned int size, const CString& characters);
    // Bitmap fonts still held elsewhere live on.
    void ClearBitmapCache();

    // Whether the outlines can be scaled; a damaged font is reported once per call and gives nothing.
    bool CheckOutlinesUsable(bool needsBox) const;

    std::vector<CScalableGlyph>& GetGlyphs() { return Glyphs; }
    const std::vector<CScalableGlyph>& GetGlyphs() const { return Glyphs; }
    void SetFontBox(float xMin, float xMax, float yMin, float yMax);
    float GetFontBoxXMin() const { return XMin; }
    float GetFontBoxXMax() const { return XMax; }
    float GetFontBoxYMin() const { return YMin; }
    float GetFontBoxYMax() const { return YMax; }
    void SetUnitsPerEm(int unitsPerEm) { UnitsPerEm = unitsPerEm; }
    int GetUnitsPerEm() const { return UnitsPerEm; }
    // The descender is negative.
    void SetLineMetrics(float lineGap, float ascender, float descender);
    float GetLineGap() const { return LineGap; }
    float GetAscender() const { return Ascender; }
    float GetDescender() const { return Descender; }

private:
    std::vector<CScalableGlyph> Glyphs;
    float XMin = 0.0f;
    float XMax = 0.0f;
    float YMin = 0.0f;
    float YMax = 0.0f;
    int UnitsPerEm = 0;
    float LineGap = 0.0f;
    float Ascender = 1.0f;
    float Descender = 0.0f;
    std::map<unsigned int, CSmartPointer<CResourceObject_Font>> BitmapCache;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_ScalableFont)
