#pragma once
// A tile sheet: one texture cut into a grid of equal tiles, numbered row by row, each with 16 bits of flags. The
// tile size is kept in texture coordinates (u, v): 1 / u columns and 1 / v rows, each truncated.

#include "framework/core/ResourceObject.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/math/Vector.h"

#include <vector>

class CResourceObject_2DTileSheet : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    // The most tiles a sheet holds; a larger count from a tile size is refused.
    static const unsigned int MaxTiles = 65536;

    explicit CResourceObject_2DTileSheet(const CString& resourceName) : CResourceObject(resourceName) {}

    // Holds the texture (the sheet keeps it alive), then cuts it into 64 x 64 pixel tiles.
    void SetTexture(CResourceObject_Texture* texture);
    CResourceObject_Texture* GetTexture() const { return Texture.Get(); }
    // Only with a texture: the tile size is the pixel size over the texture's size.
    void SetTileUVPixelSize(const C2DIntVector& pixels);
    void SetTileUVSize(const C2DVector& size);
    C2DVector GetTileUVSize() const { return C2DVector(U, V); }
    // The tile size in pixels; (64, 64) without a texture.
    C2DVector GetTileUVPixelSize() const;
    // The texture coordinates of the tile's corner; (0, 0) beyond the last tile.
    C2DVector GetTileUVPos(unsigned int tile) const;
    // Ignored, or 0, beyond the last tile.
    void SetTileFlags(unsigned int tile, unsigned short flags);
    unsigned short GetTileFlags(unsigned int tile) const;
    unsigned int GetTileCount() const { return TileCount; }
    unsigned int GetColumns() const { return Columns; }
    bool WriteToFile(const CFile& file) const override;

private:
    // Columns, rows and the count from u and v; the flags follow the count.
    void UpdateTileCount();

    CSmartPointer<CResourceObject_Texture> Texture;
    float U = 0.0f;
    float V = 0.0f;
    unsigned int TileCount = 0;
    unsigned int Columns = 0;
    std::vector<unsigned short> Flags;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_2DTileSheet)
