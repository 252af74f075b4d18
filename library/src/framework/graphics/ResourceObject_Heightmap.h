#pragma once
// A regular grid of float heights with a horizontal spacing between grid points and a vertical scale for world
// heights. World positions (x, y in the ground plane) map to grid coordinates divided by the spacing. Heights returned
// are the stored values; only the bounds and the normals apply the vertical scale.

#include "framework/core/ResourceObject.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/math/Box.h"
#include "framework/math/Vector.h"

class CResourceObject_Heightmap : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    // Empty: no grid, scales and heights 0.
    explicit CResourceObject_Heightmap(const CString& resourceName);
    // The texture's size as the grid, each height the mean of a pixel's red, green and blue (0 to 1); both scales 1,
    // the minimum the smallest height read. Keeps the texture alive.
    CResourceObject_Heightmap(const CString& resourceName, CResourceObject_Texture& texture);
    ~CResourceObject_Heightmap() override;
    CResourceObject_Heightmap(const CResourceObject_Heightmap&) = delete;
    CResourceObject_Heightmap& operator=(const CResourceObject_Heightmap&) = delete;

    // The stored height, the grid point clamped into the grid; 0 for an empty grid.
    float GetHeight(int x, int y) const;
    // Interpolated over the cell's two triangles; 0 at or beyond the far edges.
    float GetHeight(const C3DVector& position) const;
    // Ignored outside the grid; stores max(height, 0) and tracks the bounds with the height as given.
    void SetHeight(unsigned int x, unsigned int y, float height);
    // The mean of the size x size points from (x - size / 2, y - size / 2) that lie inside the grid; 0 when none does.
    float GetAverageHeight(unsigned int x, unsigned int y, unsigned int size) const;
    // Old heights kept where they existed, new points 0.
    void Resize(unsigned int width, unsigned int height);
    // From the origin to (width x spacing, height x spacing, maximum height x vertical scale).
    C3DBox GetBounds() const;
    // The mean of the four face normals around the point (not normalised again); the stored one once generated.
    C3DVector GetNormal(int x, int y) const;
    // Interpolated and normalised; (0, 0, 1) at or beyond the far edges.
    C3DVector GetNormal(const C3DVector& position) const;
    void GenerateNormals();
    void FreeNormals();
    bool WriteToFile(const CFile& file) const override;

    unsigned int GetWidth() const { return Width; }
    unsigned int GetHeight() const { return Height; }
    float GetHorizontalScale() const { return HorizontalScale; }
    float GetVerticalScale() const { return VerticalScale; }
    void SetHorizontalScale(float scale) { HorizontalScale = scale; }
    void SetVerticalScale(float scale) { VerticalScale = scale; }
    float GetMaxHeight() const { return MaxHeight; }
    float GetMinHeight() const { return MinHeight; }
    unsigned int GetChangeCount() const { return ChangeCount; }
    // The readers add to it when they finish.
    void AddChanges(unsigned int count) { ChangeCount += count; }
    CResourceObject_Texture* GetSourceTexture() const { return SourceTexture.Get(); }

private:
    float HeightAt(unsigned int x, unsigned int y) const { return Heights[static_cast<size_t>(y) * Width + x]; }
    C3DVector ComputeNormal(int x, int y) const;

    CSmartPointer<CResourceObject_Texture> SourceTexture;
    float* Heights = nullptr;
    unsigned int Width = 0;
    unsigned int Height = 0;
    float HorizontalScale = 0.0f;
    float VerticalScale = 0.0f;
    float MaxHeight = 0.0f;
    float MinHeight = 0.0f;
    unsigned int ChangeCount = 0;
    C3DVector* Normals = nullptr;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_Heightmap)
