#pragma once
// A 2D tile map: height rows of width cells, indexed [y][x], each naming one of the map's tile sheets and a tile of
// it. The map keeps its sheets alive and tells its change listeners when its sheets change or an area is pasted.

#include "framework/core/ResourceObject.h"
#include "framework/components/ResourceObject_2DTileSheet.h"
#include "framework/core/SharedObject.h"

#include <vector>

class CResourceObject_2DTileMap;

class CTileMapChangeListener
{
public:
    virtual ~CTileMapChangeListener() = default;
    virtual void OnTileMapChange(CResourceObject_2DTileMap* map) = 0;
};

class CResourceObject_2DTileMap : public CResourceObject
{
public:
    DECLARE_OBJECT_CLASS()

    // One cell: sheet index 0 marks a cell without a tile when pasting.
    struct CTile
    {
        unsigned char SheetIndex = 0;
        unsigned char TileIndex = 0;
        unsigned short Flags = 0;

        bool operator==(const CTile& o) const
        {
            return SheetIndex == o.SheetIndex && TileIndex == o.TileIndex && Flags == o.Flags;
        }
        bool operator!=(const CTile& o) const { return !(*this == o); }
    };

    static const CTile EmptyTile;

    explicit CResourceObject_2DTileMap(const CString& resourceName) : CResourceObject(resourceName) {}

    // Kept cells keep their values, new ones are empty. No notification.
    void SetSize(unsigned int width, unsigned int height);
    unsigned int GetWidth() const { return Tiles.empty() ? 0 : static_cast<unsigned int>(Tiles[0].size()); }
    unsigned int GetHeight() const { return static_cast<unsigned int>(Tiles.size()); }
    // Outside the map: reported, and a placeholder cell of the map, empty again on every such call.
    CTile& GetTile(unsigned int x, unsigned int y);
    const CTile& GetTile(unsigned int x, unsigned int y) const;
    // Nothing outside the map. No notification.
    void SetTile(unsigned int x, unsigned int y, const CTile& tile);
    // Every cell to that sheet and tile (8 bits each), flags 0. No notification.
    void Clear(unsigned int sheetIndex, unsigned int tileIndex);

    // Null beyond the list.
    CResourceObject_2DTileSheet* GetTileSheet(unsigned int index) const;
    // The number of sheet slots, empty ones included.
    unsigned int GetNumTileSheets() const { return static_cast<unsigned int>(TileSheets.size()); }
    // Grows the list with empty entries; notifies when the entry changes.
    void SetTileSheet(unsigned int index, CResourceObject_2DTileSheet* sheet);

    // The area into the target (resized to width x height), then the target notifies.
    void CopyMap(unsigned int x, unsigned int y, unsigned int width, unsigned int height,
                 CResourceObject_2DTileMap& target);
    // The source's cells with a sheet index other than 0, placed at (x, y) where they fall inside, then notifies.
    void PasteMap(unsigned int x, unsigned int y, const CResourceObject_2DTileMap& source);
    bool operator==(const CResourceObject_2DTileMap& other) const;

    // Registering twice keeps one entry. Listeners are not owned.
    void RegisterChangeListener(CTileMapChangeListener* listener);
    void UnregisterChangeListener(CTileMapChangeListener* listener);
    // Each listener registered when the call starts and still registered when its turn comes is called once; a
    // listener may delete the map.
    void NotifyListeners();

    bool WriteToFile(const CFile& file) const override;

private:
    std::vector<std::vector<CTile>> Tiles;
    std::vector<CSmartPointer<CResourceObject_2DTileSheet>> TileSheets;
    std::vector<CTileMapChangeListener*> Listeners;
    mutable CTile Placeholder;
};

DECLARE_OBJECT_CLASS_RECORD(CResourceObject_2DTileMap)
