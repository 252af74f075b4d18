/*
 * Holds a grid of cells as a vector of rows, with shared pointers to the sheets the cells refer to
 * by index. Cell edits are silent, so code that makes a batch of them calls NotifyListeners once
 * at the end, while changing a sheet, copying and pasting notify by themselves. Copy and paste
 * clip at the edges of both maps and read from a snapshot when a map is its own partner.
 */
#include "framework/components/ResourceObject_2DTileMap.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/ResourceObject_2DTileSheet.h"
#include "framework/io/FileReaders/FileReader_2DTileMap.h"

#include <algorithm>

// The class record is built by the central registration unit.

const CResourceObject_2DTileMap::CTile CResourceObject_2DTileMap::EmptyTile;

void CResourceObject_2DTileMap::SetSize(unsigned int width, unsigned int height)
{
    // Rows are added or dropped first, so the loop also gives new rows their width and the grid
    // stays rectangular. Going from 2 x 2 to 3 x 3 keeps four cells and adds five empty ones. With
    // a height of 0 no row is left, and GetWidth then gives 0 whatever width was asked for.
    Tiles.resize(height);
    for (std::vector<CTile>& row : Tiles)
        row.resize(width);
}

const CResourceObject_2DTileMap::CTile& CResourceObject_2DTileMap::GetTile(unsigned int x, unsigned int y) const
{
    // The row must be checked first, since the column test reads Tiles[y].
    if (y >= Tiles.size())
    {
        RQWarning(false, "Tiles.size()>y", __FILE__, __LINE__, "Assert!");
        RQDebugBreak();
    }
    else if (x >= Tiles[y].size())
    {
        RQWarning(false, "Tiles[y].size()>x", __FILE__, __LINE__, "Assert!");
        RQDebugBreak();
    }
    else
        return Tiles[y][x];
    // Whatever an earlier caller wrote into it is gone.
    Placeholder = EmptyTile;
    return Placeholder;
}

CResourceObject_2DTileMap::CTile& CResourceObject_2DTileMap::GetTile(unsigned int x, unsigned int y)
{
    // Casting the const away is allowed because the result is either a cell of this non-const map
    // or the mutable placeholder, never EmptyTile. A reference into the grid does not survive a
    // SetSize that reallocates the rows.
    return const_cast<CTile&>(static_cast<const CResourceObject_2DTileMap*>(this)->GetTile(x, y));
}

void CResourceObject_2DTileMap::SetTile(unsigned int x, unsigned int y, const CTile& tile)
{
    if (y < Tiles.size() && x < Tiles[y].size())
        Tiles[y][x] = tile;
}

void CResourceObject_2DTileMap::Clear(unsigned int sheetIndex, unsigned int tileIndex)
{
    CTile tile;
    // Only the low 8 bits are kept: sheet 257 is stored as 1.
    tile.SheetIndex = static_cast<unsigned char>(sheetIndex);
    tile.TileIndex = static_cast<unsigned char>(tileIndex);
    for (std::vector<CTile>& row : Tiles)
        std::fill(row.begin(), row.end(), tile);
}

CResourceObject_2DTileSheet* CResourceObject_2DTileMap::GetTileSheet(unsigned int index) const
{
    return index < TileSheets.size() ? TileSheets[index].Get() : nullptr;
}

void CResourceObject_2DTileMap::SetTileSheet(unsigned int index, CResourceObject_2DTileSheet* sheet)
{
    if (index >= TileSheets.size())
        TileSheets.resize(static_cast<size_t>(index) + 1);
    // Slots added above are null, so putting null at index 3 of an empty list leaves four slots
    // and sends no notification.
    if (TileSheets[index].Get() == sheet)
        return;
    TileSheets[index] = sheet;
    NotifyListeners();
}

void CResourceObject_2DTileMap::CopyMap(unsigned int x, unsigned int y, unsigned int width, unsigned int height,
                                        CResourceObject_2DTileMap& target)
{
    // An empty map leaves the target as it is, neither resized nor notified.
    if (Tiles.empty())
        return;
    // When the target is this map, its rows are read from a copy taken before it is resized.
    std::vector<std::vector<CTile>> snapshot;
    if (&target == this)
        snapshot = Tiles;
    const std::vector<std::vector<CTile>>& source = &target == this ? snapshot : Tiles;
    target.SetSize(width, height);
    // Copying 4 x 4 cells from (3, 3) of a 5 x 5 map writes 2 x 2 of them; the target's other
    // cells keep what SetSize left there. Sheets are not copied, so the copied indices refer to
    // the target's own sheet list.
    for (size_t i = 0; i < height && y + i < source.size(); ++i)
    {
        const std::vector<CTile>& row = source[y + i];
        for (size_t j = 0; j < width && x + j < row.size(); ++j)
            target.SetTile(static_cast<unsigned int>(j), static_cast<unsigned int>(i), row[x + j]);
    }
    target.NotifyListeners();
}

void CResourceObject_2DTileMap::PasteMap(unsigned int x, unsigned int y, const CResourceObject_2DTileMap& source)
{
    if (Tiles.empty() || source.Tiles.empty())
        return;
    // A paste that starts below the last row changes no cell but still notifies.
    if (y < Tiles.size())
    {
        // Pasting a map into itself reads from a copy of its rows.
        std::vector<std::vector<CTile>> snapshot;
        if (&source == this)
            snapshot = Tiles;
        const std::vector<std::vector<CTile>>& pasted = &source == this ? snapshot : source.Tiles;
        // Sheet index 0 is see-through: a row with sheets 1, 0, 2 pasted over 5, 5, 5 gives 1, 5,
        // 2.
        for (size_t i = 0; i < pasted.size() && y + i < Tiles.size(); ++i)
            for (size_t j = 0; j < pasted[i].size() && x + j < Tiles[y + i].size(); ++j)
                if (pasted[i][j].SheetIndex != 0)
                    SetTile(static_cast<unsigned int>(x + j), static_cast<unsigned int>(y + i), pasted[i][j]);
    }
    NotifyListeners();
}

bool CResourceObject_2DTileMap::operator==(const CResourceObject_2DTileMap& other) const
{
    if (Tiles.size() != other.Tiles.size())
        return false;
    // Tiles[0] below needs at least one row. Sheets and listeners take no part in the comparison.
    if (Tiles.empty())
        return true;
    if (Tiles[0].size() != other.Tiles[0].size())
        return false;
    return Tiles == other.Tiles;
}

void CResourceObject_2DTileMap::RegisterChangeListener(CTileMapChangeListener* listener)
{
    if (std::find(Listeners.begin(), Listeners.end(), listener) == Listeners.end())
        Listeners.push_back(listener);
}

void CResourceObject_2DTileMap::UnregisterChangeListener(CTileMapChangeListener* listener)
{
    Listeners.erase(std::remove(Listeners.begin(), Listeners.end(), listener), Listeners.end());
}

void CResourceObject_2DTileMap::NotifyListeners()
{
    // A listener may unregister others, or delete the map: the list is copied and the map watched.
    const std::vector<CTileMapChangeListener*> listeners = Listeners;
    CWeakPointer<CResourceObject_2DTileMap> alive(this);
    for (CTileMapChangeListener* listener : listeners)
    {
        // This test has to come before the search, because Listeners is gone once the map is
        // deleted.
        if (!alive.Get())
            return;
        // If A unregisters C during its call, C is skipped. A listener added during the round is
        // not in the copy and waits for the next one.
        if (std::find(Listeners.begin(), Listeners.end(), listener) != Listeners.end())
            listener->OnTileMapChange(this);
    }
}

bool CResourceObject_2DTileMap::WriteToFile(const CFile& file) const
{
    return CFileReader_2DTileMap::WriteFile(file, *this);
}
