#pragma once
// A canvas: a texture whose RGBA image is drawn in software with anti-aliasing (paths, rectangles, ellipses, text
// outlines and other images) and uploaded like any other texture. Drawing is in canvas units, mapped onto the texels
// by the canvas size and origin. The pixels stay in memory after the upload; drawing changes only them, and Refresh
// or Invalidate makes the device copy follow.
//
// [SECTION] CResourceObject_DynamicTexture

#include "framework/core/SharedObject.h"
#include "framework/graphics/2DVectorGraphicsDrawSettings.h"
#include "framework/graphics/2DVectorGraphicsPath.h"
#include "framework/graphics/ResourceObject_Texture.h"

#include <agg_path_storage.h>
#include <agg_trans_affine.h>

#include <memory>
#include <vector>

class CAGGInterface;
class CResourceObject_ScalableFont;
class CScanlineSpan;

class CResourceObject_DynamicTexture : public CResourceObject_Texture
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CResourceObject_DynamicTexture(const CString& resourceName);
    ~CResourceObject_DynamicTexture() override;

    void SetCanvasSize(float width, float height);
    float GetCanvasWidth() const { return CanvasWidth; }
    float GetCanvasHeight() const { return CanvasHeight; }
    void SetOrigin(float x, float y);
    float GetOriginX() const { return OriginX; }
    float GetOriginY() const { return OriginY; }
    // Paints every path opaque black, whatever its settings.
    void SetMonochrome(bool monochrome) { Monochrome = monochrome; }
    bool IsMonochrome() const { return Monochrome; }
    void SetFontSize(float size) { FontSize = size; }
    float GetFontSize() const { return FontSize; }
    void SetFont(CResourceObject_ScalableFont* font);
    CResourceObject_ScalableFont* GetFont() const;

    // Canvas units to texels (K) and the shift by the origin (O); a point goes through T, then O, then K.
    agg::trans_affine GetScalingTransform() const;
    agg::trans_affine GetOriginTransform() const;

    // A new single level of width x height x bytesPerPixel bytes (RGBA8888 for 4, RGB888 otherwise), not cleared.
    virtual void Resize(unsigned int width, unsigned int height, unsigned int bytesPerPixel);
    // Level 0 changed: it is sent again on next use.
    virtual void Refresh();
    // Nothing outside the image or without pixels.
    virtual void BlendPixel(unsigned int x, unsigned int y, const CColor& color);
    // Red, green and blue mixed by the colour's alpha; the pixel's alpha is kept.
    virtual void BlendPixelUnchecked(unsigned int x, unsigned int y, const CColor& color);

    void Invalidate() override;
    bool ForceResidentImageData() const override { return true; }

    // Redraws the image at the new size; the canvas settings go back to those of a new canvas.
    void ScaleImage(unsigned int width, unsigned int height);
    // White pixels along the edges of a list of spans.
    void WriteScanlines(const std::vector<CScanlineSpan>& spans);

    void DrawPath(const agg::trans_affine& transform, const C2DVectorGraphicsPath& path);
    void DrawPath(const C2DVector& position, const C2DVectorGraphicsPath& path);
    void FillPath(const agg::trans_affine& transform, const C2DVectorGraphicsPath& path);
    void FillPath(const C2DVector& position, const C2DVectorGraphicsPath& path);
    // Corners of a non-zero radius are quadratic curves.
    void DrawRectangle(const agg::trans_affine& transform, float x, float y, float width, float height, float radius);
    void FillRectangle(const agg::trans_affine& transform, float x, float y, float width, float height, float radius);
    void DrawEllipse(const agg::trans_affine& transform, float radiusX, float radiusY);
    void FillEllipse(const agg::trans_affine& transform, float radiusX, float radiusY);
    void DrawCircle(const C2DVector& center, float radius);
    void FillCircle(const C2DVector& center, float radius);
    // Text outlines of the canvas's font with the baseline on y = 0 of the transform; nothing without a font.
    void DrawText(const agg::trans_affine& transform, const CString& text);
    void DrawText(const C2DVector& position, const CString& text);
    void FillText(const agg::trans_affine& transform, const CString& text);
    void FillText(const C2DVector& position, const CString& text);
    // The whole canvas from (0, 0) with the fill settings.
    void FillAll();
    // Copies the source's image (source texels mapped to destination texels by transform) into the rectangle given
    // in texels, alpha included.
    void DrawImage(const agg::trans_affine& transform, float x, float y, float width, float height,
                   CResourceObject_Texture* source);

    void RenderPath(const C2DVectorGraphicsPath& path, const C2DVectorGraphicsDrawSettings& settings, bool stroke,
                    const agg::trans_affine& transform);
    static void BuildPath(agg::path_storage& storage, const C2DVectorGraphicsPath& path);
    // Discards any outline gathered so far.
    void ClearCurrentPath();

    C2DVectorGraphicsDrawSettings FillSettings;
    C2DVectorGraphicsDrawSettings LineSettings;

private:
    // Level 0 when it can be drawn into as RGBA8888, else null with a report.
    unsigned char* GetDrawableImage(const char* operation);
    void RenderText(const agg::trans_affine& transform, const CString& text, bool stroke);

    CSmartPointer<CResourceObject_ScalableFont> Font;
    float FontSize = 16.0f;
    std::unique_ptr<CAGGInterface> AGGInterface;
    float CanvasWidth = 100.0f;
    float CanvasHeight = 100.0f;
    float OriginX = 0.0f;
    float OriginY = 0.0f;
    bool Monochrome = false;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_DynamicTexture)
