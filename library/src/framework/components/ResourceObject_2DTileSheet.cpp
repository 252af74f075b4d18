/*
 * Cuts a texture into equal tiles, numbered row by row from 0, and turns a tile number into
 * texture coordinates. The tile size in U and V is the source of everything else: the setters end
 * in UpdateTileCount, which derives the columns, the tile count and the length of the flag list.
 */
#include "framework/components/ResourceObject_2DTileSheet.h"

#include "framework/core/LogOutput.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/FileReaders/FileReader_2DTileSheet.h"

#include <cmath>

// The class record is built by the central registration unit.

void CResourceObject_2DTileSheet::SetTexture(CResourceObject_Texture* texture)
{
    // A new texture resets the tiles to 64 x 64 pixels, so another size must be set after it. With
    // null, the old size and count stay.
    Texture = texture;
    SetTileUVPixelSize(C2DIntVector(64, 64));
}

void CResourceObject_2DTileSheet::SetTileUVPixelSize(const C2DIntVector& pixels)
{
    if (!Texture.Get())
        return;
    // On a 256 x 128 texture, 64 x 64 pixels give U = 0.25 and V = 0.5: 4 columns, 2 rows, 8
    // tiles.
    U = static_cast<float>(pixels.X) / static_cast<float>(Texture->GetWidth());
    V = static_cast<float>(pixels.Y) / static_cast<float>(Texture->GetHeight());
    UpdateTileCount();
}

void CResourceObject_2DTileSheet::SetTileUVSize(const C2DVector& size)
{
    U = size.X;
    V = size.Y;
    UpdateTileCount();
}

void CResourceObject_2DTileSheet::UpdateTileCount()
{
    TileCount = 0;
    Columns = 0;
    // A size of 0, negative or not finite cuts no tiles; a tiny one would ask for billions.
    if (std::isfinite(U) && std::isfinite(V) && U > 0.0f && V > 0.0f)
    {
        // Rounding down drops a partial tile at the edge: U = 0.3 gives 3 columns. The product is
        // compared as a double, before a huge count could overflow an unsigned int.
        const double columns = std::floor(1.0 / static_cast<double>(U));
        const double rows = std::floor(1.0 / static_cast<double>(V));
        if (columns * rows > MaxTiles)
            CLogOutput::Printf("WARNING: tile sheet %s: %.0f x %.0f tiles is more than %u; it has none\n",
                               GetResourceName().c_str(), columns, rows, MaxTiles);
        else
        {
            Columns = static_cast<unsigned int>(columns);
            TileCount = Columns * static_cast<unsigned int>(rows);
        }
    }
    // Flags stay with the tile number, not with the place in the image, when the column count
    // changes.
    Flags.resize(TileCount, 0);
}

C2DVector CResourceObject_2DTileSheet::GetTileUVPixelSize() const
{
    if (!Texture.Get())
        return C2DVector(64.0f, 64.0f);
    return C2DVector(U * static_cast<float>(Texture->GetWidth()), V * static_cast<float>(Texture->GetHeight()));
}

C2DVector CResourceObject_2DTileSheet::GetTileUVPos(unsigned int tile) const
{
    if (tile >= TileCount || Columns == 0)
        return C2DVector(0.0f, 0.0f);
    // With 4 columns, U = 0.25 and V = 0.5, tile 5 is column 1 of row 1, at (0.25, 0.5).
    return C2DVector(U * static_cast<float>(tile % Columns), V * static_cast<float>(tile / Columns));
}

void CResourceObject_2DTileSheet::SetTileFlags(unsigned int tile, unsigned short flags)
{
    if (tile < Flags.size())
        Flags[tile] = flags;
}

unsigned short CResourceObject_2DTileSheet::GetTileFlags(unsigned int tile) const
{
    return tile < Flags.size() ? Flags[tile] : 0;
}

bool CResourceObject_2DTileSheet::WriteToFile(const CFile& file) const
{
    return CFileReader_2DTileSheet::WriteFile(file, *this);
}
