#pragma once
// Builds a level of rooms joined by doors inside a 2D tile map. Room templates (small tile maps with doors on their
// edges) come from a room-generator file ("tlgen"); starting from a door near the middle of the map, templates are
// pasted door to door, breadth first, until no waiting door takes another room, and every cell left empty gets the
// background tile. The random choices follow the C library's rand(), so a seeded run places the same rooms.

#include "framework/components/ResourceObject_2DTileMap.h"
#include "framework/core/BaseString.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"

#include <list>
#include <vector>

class CXmlElement;

enum EDoorDirection
{
    EDoorDirection_Left = 0,
    EDoorDirection_Right = 1,
    EDoorDirection_Up = 2,
    EDoorDirection_Down = 3,
    EDoorDirection_Unknown = 4,
};

class CEnumClass_EDoorDirection
{
public:
    // Without regard to case; any text other than the four sides is unknown.
    static EDoorDirection GetEnumFromString(const CString& text);
    static EDoorDirection GetEnumFromString(const CWString& text);
    static const char* GetString(EDoorDirection direction);
    // Left and right, up and down swap; unknown has no opposite and stays unknown.
    static EDoorDirection GetOpposite(EDoorDirection direction);
};

class CDungeonGenerationData
{
public:
    // Cells are columns (x, 0 at the left) and rows (y, 0 at the top).
    class CDoor
    {
    public:
        int X = 0;
        int Y = 0;
        int W = 0;
        int H = 0;
        EDoorDirection Direction = EDoorDirection_Unknown;
        // Something the level builder may place at the door; shared by copies.
        CSmartPointer<CResourceObject_ObjectTemplate> ObjectTemplate;
        // Positions in the placed-room list; -1 for none.
        int ConnectedRoom = -1;
        int OwnerRoom = -1;
        int IndexInRoom = -1;
    };

    class CRoom
    {
    public:
        // Appends (column + X, row + Y) for each cell of the room's map, rows outer, whose sheet exists and whose tile
        // does not block (flag bit 1).
        void GetUnblockedTiles(std::vector<C2DVector>& tiles) const;

        std::vector<CDoor> Doors;
        // Shared between a template and every room placed from it; null when the file named none, it did not load or it
    // takes no cell.
        CSmartPointer<CResourceObject_2DTileMap> TileMap;
        // Where the room's cell (0, 0) went on the target map.
        int X = 0;
        int Y = 0;
        int Priority = 10;
    };

    using CDoorQueue = std::list<CDoor>;

    // What one file may add; the rest is reported and left out.
    static constexpr size_t MaxRoomTemplates = 4096;
    static constexpr size_t MaxDoorsPerRoom = 256;
    // Door cells and sizes from a file are kept within this distance of a template's origin.
    static constexpr int MaxDoorCoordinate = 1 << 20;

    CDungeonGenerationData();
    virtual ~CDungeonGenerationData() = default;

    // Reads the children of the file's root element: appends "Room" templates, replaces the start door and background
    // when their elements appear. A template whose map has no tile that takes a cell keeps its place in the list
    // without its map (it is never placed), and a background index outside 0 to 255 keeps the one before: both are
    // reported.
    virtual void ReadFromXML(const CXmlElement& element);

    // Generates into the map (sized by the caller) and appends the placed rooms to the list; door links are positions
    // in that list. At most width x height rooms are placed.
    void GenerateMap(CResourceObject_2DTileMap& map, std::vector<CRoom>& rooms);
    // Finds, places and records one room for the door; first is true only for the start door. A door facing unknown
    // has no opposite side to match and gets nothing (and draws nothing).
    void CreateRoomForDoor(CDoor& door, CResourceObject_2DTileMap& map, CDoorQueue& queue, std::vector<CRoom>& rooms,
                           bool first);
    // Whether the template may go with its cell (0, 0) at (x, y), joined through its side facing dir.
    bool CanPasteMap(const CResourceObject_2DTileMap& map, const CRoom& room, long long x, long long y,
                     EDoorDirection dir, const CDoorQueue& queue) const;
    // The room's unblocked tiles, every entry of the list then scaled component-wise (so pass it in empty).
    static void GetUnblockedTiles(const CRoom& room, std::vector<C2DVector>& tiles, const C2DVector& scale);

    std::vector<CRoom> RoomTemplates;
    // Fractions of the map's width and height within which the start door falls; kept to [0, 1] when used.
    float RangeX = 0.5f;
    float RangeY = 0.5f;
    CDoor StartDoor;
    unsigned int BackgroundSheet = 0;
    unsigned int BackgroundTile = 0;

private:
    // True when a room was placed.
    bool PlaceRoomForDoor(const CDoor& door, CResourceObject_2DTileMap& map, CDoorQueue& queue,
                          std::vector<CRoom>& rooms, bool first);
};
