/*
 * Builds a random dungeon by pasting room templates into a tile map and joining them at their
 * doors. ReadFromXML fills in the templates, the start door and the background tile. GenerateMap
 * then draws a start position, places a first room and works through a queue of open doors; a room
 * that fits is appended to the output list and puts its own doors in the queue. Cells left empty
 * at the end receive the background tile. Rooms and doors refer to each other by index in the
 * output list, so its order must hold during generation.
 */
#include "framework/components/DungeonGenerationData.h"

#include "framework/core/EnumText.h"
#include "framework/core/LogOutput.h"
#include "framework/core/ResourceManager.h"
#include "framework/io/File.h"
#include "framework/io/XmlElement.h"
#include "framework/math/MathDefines.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

// [SECTION] Door directions
// [SECTION] Reading the room-generator file
// [SECTION] Generation
// [SECTION] Unblocked tiles

namespace
{
// Indexed by the direction's value, so the order must match the enum; entry 4 also serves as the
// name for values out of range.
const CString DirectionNames[] = {"left", "right", "up", "down", "unknown"};

// A fraction of the map's size: NaN and values outside [0, 1] would put the start door off the map or, below 0, make
// the draw's modulus 0.
float Fraction(float value) { return std::isnan(value) ? 0.0f : std::min(std::max(value, 0.0f), 1.0f); }

float ReadFraction(const CXmlElement& element, const char* name)
{
    const float value = element.getFloatAttribute(name, 0.0f);
    const float kept = Fraction(value);
    // A NaN equals nothing, not even itself, so this form of the test gives a warning for it too,
    // where a plain "differs by more than" test would stay silent.
    if (!(kept == value))
        CLogOutput::Printf("WARNING: CDungeonGenerationData: StartDoor %s %g is not a fraction; %g is used.\n", name,
                           static_cast<double>(value), static_cast<double>(kept));
    return kept;
}

int ReadDoorValue(const CXmlElement& element, const char* name, int low)
{
    const int value = element.getIntAttribute(name, 0);
    // The lower limit depends on the caller: positions may be negative, while widths and heights
    // start at 0.
    const int kept = std::min(std::max(value, low), CDungeonGenerationData::MaxDoorCoordinate);
    if (kept != value)
        CLogOutput::Printf("WARNING: CDungeonGenerationData: door %s %d is out of range; %d is used.\n", name, value,
                           kept);
    return kept;
}

void ReadDoorCells(const CXmlElement& element, CDungeonGenerationData::CDoor& door)
{
    door.X = ReadDoorValue(element, "x", -CDungeonGenerationData::MaxDoorCoordinate);
    door.Y = ReadDoorValue(element, "y", -CDungeonGenerationData::MaxDoorCoordinate);
    door.W = ReadDoorValue(element, "w", 0);
    door.H = ReadDoorValue(element, "h", 0);
    // A door without the attribute is looked up as "unknown", the value that makes ReadFromXML
    // work out a room door's side from the template's edges.
    door.Direction =
        CEnumClass_EDoorDirection::GetEnumFromString(element.getStringAttribute("direction", CString("unknown")));
}

// Whether a paste of the template takes at least one cell. One that takes none leaves the map as it was, so the rooms
// it brings could be placed over and over, their doors queueing more, until one room stood on every cell.
bool TakesACell(const CResourceObject_2DTileMap& map)
{
    for (unsigned int y = 0; y < map.GetHeight(); ++y)
        for (unsigned int x = 0; x < map.GetWidth(); ++x)
            if (map.GetTile(x, y).TileIndex != 0)
                return true;
    return false;
}

// A background sheet or tile index: each is stored in an 8-bit field of a cell.
unsigned int ReadBackgroundValue(const CXmlElement& element, const char* name, unsigned int current)
{
    // Unlike a door value, a bad index is not clamped; the earlier one stays. A missing attribute
    // reads as 0, which is accepted.
    const int value = element.getIntAttribute(name, 0);
    if (value >= 0 && value <= 255)
        return static_cast<unsigned int>(value);
    CLogOutput::Printf("WARNING: CDungeonGenerationData: Background %s %d is outside 0 to 255; it stays %u.\n", name,
                       value, current);
    return current;
}

// A door with no direction in the file takes the side of the template it lies on; left wins over up in a corner.
EDoorDirection DirectionFromEdge(const CDungeonGenerationData::CDoor& door, long long width, long long height)
{
    // In a template 10 cells wide, a door at x = 9 faces right. A door away from all edges stays
    // unknown, and since no search asks for that direction, no room is ever joined to it.
    if (door.X == 0)
        return EDoorDirection_Left;
    if (door.X == width - 1)
        return EDoorDirection_Right;
    if (door.Y == 0)
        return EDoorDirection_Up;
    if (door.Y == height - 1)
        return EDoorDirection_Down;
    return EDoorDirection_Unknown;
}

struct CCellRect
{
    long long X0, Y0, X1, Y1; // inclusive

    // Because the ends are inclusive, columns 0 to 4 and 4 to 8 overlap, while 0 to 3 and 4 to 8
    // only touch.
    bool Overlaps(const CCellRect& o) const { return X0 <= o.X1 && o.X0 <= X1 && Y0 <= o.Y1 && o.Y0 <= Y1; }
};

// The cells a waiting door keeps free: its own, two more on its open side and one more across it.
CCellRect ReservedCells(const CDungeonGenerationData::CDoor& door)
{
    // Widened before the sums, because a queued door's position may have been clamped to the
    // limits of int.
    const long long x = door.X, y = door.Y, w = door.W, h = door.H;
    switch (door.Direction)
    {
    case EDoorDirection_Left:
        // A left door at (10, 5) with w = 1 and h = 2 reserves columns 8 to 10 and rows 4 to 7:
        // two columns in front of it and one row above and below.
        return {x - 2, y - 1, x + w - 1, y + h};
    case EDoorDirection_Right:
        return {x, y - 1, x + w + 1, y + h};
    case EDoorDirection_Up:
        return {x - 1, y - 2, x + w, y + h - 1};
    case EDoorDirection_Down:
        return {x - 1, y, x + w, y + h + 1};
    default:
        return {x, y, x + w, y + h};
    }
}
} // namespace

// [SECTION] Door directions

IMPLEMENT_ENUM_FROM_STRING(EDoorDirection, DirectionNames)

const char* CEnumClass_EDoorDirection::GetString(EDoorDirection direction)
{
    // The unsigned cast turns a negative value into a large one, so a single comparison sends it
    // to "unknown" as well.
    const unsigned int index = static_cast<unsigned int>(direction);
    return DirectionNames[index < 4 ? index : 4].c_str();
}

// Gives the side that a room must have a door on to join this one. Unknown has no opposite, and
// PlaceRoomForDoor relies on that to turn such doors away.
EDoorDirection CEnumClass_EDoorDirection::GetOpposite(EDoorDirection direction)
{
    switch (direction)
    {
    case EDoorDirection_Left:
        return EDoorDirection_Right;
    case EDoorDirection_Right:
        return EDoorDirection_Left;
    case EDoorDirection_Up:
        return EDoorDirection_Down;
    case EDoorDirection_Down:
        return EDoorDirection_Up;
    default:
        return EDoorDirection_Unknown;
    }
}

// [SECTION] Reading the room-generator file

CDungeonGenerationData::CDungeonGenerationData()
{
    // By default the start door opens upwards, so the first room goes above it and needs a door
    // facing down.
    StartDoor.W = 2;
    StartDoor.H = 1;
    StartDoor.Direction = EDoorDirection_Up;
}

void CDungeonGenerationData::ReadFromXML(const CXmlElement& element)
{
    // Remembers that the warning has been given, so a file with many surplus rooms logs it once.
    bool templatesDropped = false;
    for (const CXmlElement* child = element.getFirstChild(); child; child = child->getNextElement())
    {
        if (child->isTextElement())
            continue;
        if (child->hasTagName("Room"))
        {
            if (RoomTemplates.size() >= MaxRoomTemplates)
            {
                if (!templatesDropped)
                    CLogOutput::Printf("WARNING: CDungeonGenerationData: more than %zu rooms; the rest are left out.\n",
                                       MaxRoomTemplates);
                templatesDropped = true;
                // Reading goes on instead of stopping, because a StartDoor or Background element
                // may still follow the surplus rooms.
                continue;
            }
            CRoom room;
            const CString path = child->getStringAttribute("resource", CString::EmptyString);
            if (!path.empty())
                room.TileMap = dynamic_cast<CResourceObject_2DTileMap*>(CResourceObject::ResourceManager.GetResource(
                    CFile(path), Class_CResourceObject_2DTileMap, false));
            // The default of 10 equals the first threshold in PlaceRoomForDoor, so a room without
            // a priority is considered from the first pass on.
            room.Priority = child->getIntAttribute("priority", 10);
            for (const CXmlElement* doorElement = child->getFirstChild(); doorElement;
                 doorElement = doorElement->getNextElement())
            {
                if (doorElement->isTextElement() || !doorElement->hasTagName("Door"))
                    continue;
                if (room.Doors.size() >= MaxDoorsPerRoom)
                {
                    CLogOutput::Printf("WARNING: CDungeonGenerationData: a room has more than %zu doors; the rest are "
                                       "left out.\n",
                                       MaxDoorsPerRoom);
                    break;
                }
                CDoor door;
                ReadDoorCells(*doorElement, door);
                const CString doorPath = doorElement->getStringAttribute("resource", CString::EmptyString);
                if (!doorPath.empty())
                    door.ObjectTemplate = dynamic_cast<CResourceObject_ObjectTemplate*>(
                        CResourceObject::ResourceManager.GetResource(CFile(doorPath),
                                                                     Class_CResourceObject_ObjectTemplate, false));
                room.Doors.push_back(door);
            }
            if (const CResourceObject_2DTileMap* map = room.TileMap.Get())
            {
                // This has to wait until the tile map is known, since the edges depend on its
                // size. Directions given in the file are left as they are.
                for (CDoor& door : room.Doors)
                    if (door.Direction == EDoorDirection_Unknown)
                        door.Direction = DirectionFromEdge(door, map->GetWidth(), map->GetHeight());
                if (!TakesACell(*map))
                {
                    CLogOutput::Printf("WARNING: CDungeonGenerationData: room '%s' has no tile that takes a cell; it "
                                       "is never placed.\n",
                                       path.c_str());
                    // Dropping the map is what excludes the room: PlaceRoomForDoor passes over
                    // templates without one.
                    room.TileMap = nullptr;
                }
            }
            // Kept even without a map, so the file's order stays; such a template is never placed.
            RoomTemplates.push_back(room);
        }
        else if (child->hasTagName("StartDoor"))
        {
            // The element replaces all the cells and the direction set by the constructor, so a
            // size it leaves out becomes 0. The x and y read here are overwritten by GenerateMap,
            // which computes the position from the two ranges.
            ReadDoorCells(*child, StartDoor);
            RangeX = ReadFraction(*child, "range_x");
            RangeY = ReadFraction(*child, "range_y");
        }
        else if (child->hasTagName("Background"))
        {
            BackgroundSheet = ReadBackgroundValue(*child, "sheet", BackgroundSheet);
            BackgroundTile = ReadBackgroundValue(*child, "tile", BackgroundTile);
        }
    }
}

// [SECTION] Generation

void CDungeonGenerationData::GenerateMap(CResourceObject_2DTileMap& map, std::vector<CRoom>& rooms)
{
    // A change listener told of a paste may delete the map: generation then stops.
    const CWeakPointer<CResourceObject_2DTileMap> alive(&map);
    CDoorQueue queue;
    // Clearing comes before any placement, because CanPasteMap treats a non-zero tile index as
    // taken.
    map.Clear(0, 0);

    const unsigned int width = map.GetWidth(), height = map.GetHeight();
    // Limited again here, so that the modulus below is at least 1 whatever the two members hold.
    const float rangeX = Fraction(RangeX), rangeY = Fraction(RangeY);
    // The + 1 makes the upper end reachable and keeps the modulus above 0. With width 100 and
    // range 0.5 the draw is 0 to 50.
    const long long a = std::rand() % (static_cast<long long>(static_cast<float>(width) * rangeX) + 1);
    const long long b = std::rand() % (static_cast<long long>(static_cast<float>(height) * rangeY) + 1);
    // Adds half of the unused width as a margin, which centres the range: in the same example the
    // margin is 25, so the door lands between 25 and 75.
    StartDoor.X = ClampToInt(static_cast<long long>(static_cast<float>(a) +
                                                    static_cast<float>(width) * (1.0f - rangeX) * 0.5f));
    StartDoor.Y = ClampToInt(static_cast<long long>(static_cast<float>(b) +
                                                    (1.0f - rangeY) * static_cast<float>(height) * 0.5f));

    // Templates without cells take no room on the map and could be placed forever: one room per cell at most.
    const unsigned long long maxRooms = static_cast<unsigned long long>(width) * height;
    CDoor start = StartDoor;
    // Passing true for first queues all doors of the first room, including the one matched to the
    // start door, since no room stands behind it.
    unsigned long long placed = PlaceRoomForDoor(start, map, queue, rooms, true) ? 1 : 0;
    // Doors are served in the order they were queued, so the dungeon grows outwards evenly instead
    // of following one corridor to its end.
    while (!queue.empty() && alive.Get() && placed < maxRooms)
    {
        // The door must leave the queue before the placement. Its own reserved cells lie where the
        // new room has to go, so CanPasteMap would otherwise refuse every candidate that covers
        // cells. A door for which nothing fits is not queued again.
        CDoor door = queue.front();
        queue.pop_front();
        if (PlaceRoomForDoor(door, map, queue, rooms, false))
            ++placed;
    }
    if (!alive.Get())
        return;

    for (unsigned int y = 0; y < map.GetHeight(); ++y)
        for (unsigned int x = 0; x < map.GetWidth(); ++x)
        {
            CResourceObject_2DTileMap::CTile& cell = map.GetTile(x, y);
            // Both indices must be 0 here, whereas CanPasteMap looks at the tile index alone. A
            // cell with tile 0 on another sheet therefore counts as free for pasting but gets no
            // background.
            if (cell.SheetIndex == 0 && cell.TileIndex == 0)
            {
                cell.SheetIndex = static_cast<unsigned char>(BackgroundSheet);
                cell.TileIndex = static_cast<unsigned char>(BackgroundTile);
                cell.Flags = 0;
            }
        }
}

void CDungeonGenerationData::CreateRoomForDoor(CDoor& door, CResourceObject_2DTileMap& map, CDoorQueue& queue,
                                               std::vector<CRoom>& rooms, bool first)
{
    // The result is dropped, so a caller can tell that a room was placed only by the growth of
    // rooms.
    PlaceRoomForDoor(door, map, queue, rooms, first);
}

bool CDungeonGenerationData::PlaceRoomForDoor(const CDoor& door, CResourceObject_2DTileMap& map, CDoorQueue& queue,
                                              std::vector<CRoom>& rooms, bool first)
{
    // A room placed to the left of a left door has to meet it with a right door, and so on for the
    // other sides.
    const EDoorDirection needed = CEnumClass_EDoorDirection::GetOpposite(door.Direction);
    if (needed == EDoorDirection_Unknown)
        return false;

    const size_t count = RoomTemplates.size();
    bool found = false;
    size_t chosen = 0, match = 0;
    long long placeX = 0, placeY = 0;
    // Each pass admits templates whose priority is at least the threshold, so higher priorities
    // get the first chance. Priority 3 joins in on the eighth pass, values above 10 act like 10,
    // and a negative priority is never admitted.
    for (int threshold = 10; threshold >= 0 && !found; --threshold)
    {
        // One draw per pass, templates or not, so the sequence of draws does not depend on what fits.
        const unsigned int draw = static_cast<unsigned int>(std::rand());
        if (count == 0)
            continue;
        // Picks where the search starts, always below count. With three templates the remainder
        // runs from 0 to 2000: up to 999 starts at template 0, up to 1999 at template 1, and 2000
        // at template 2. With one template the modulus is 1 and the start is 0.
        const size_t startIndex = (draw % static_cast<unsigned int>(1000 * count - 999)) / 1000;
        for (size_t visited = 0; visited < count && !found; ++visited)
        {
            // Wraps round, so a pass visits each template at most once whatever the start.
            const size_t index = (startIndex + visited) % count;
            const CRoom& candidate = RoomTemplates[index];
            const CResourceObject_2DTileMap* cells = candidate.TileMap.Get();
            if (!cells || candidate.Priority < threshold)
                continue;
            // Only the first door facing the needed way is tried; further doors on the same side
            // are not considered for this join.
            size_t doorIndex = 0;
            while (doorIndex < candidate.Doors.size() && candidate.Doors[doorIndex].Direction != needed)
                ++doorIndex;
            if (doorIndex == candidate.Doors.size())
                continue;
            const CDoor& joined = candidate.Doors[doorIndex];
            const long long width = cells->GetWidth(), height = cells->GetHeight();
            long long x = 0, y = 0;
            // Sets the room's edge against the door and lines up the two doors along that edge.
            // For a right door at (10, 5) and a joined door at (0, 2), the room starts at (11, 3),
            // which puts its door at (11, 5), right beside the other.
            switch (door.Direction)
            {
            case EDoorDirection_Left:
                x = door.X - width;
                y = static_cast<long long>(door.Y) - joined.Y;
                break;
            case EDoorDirection_Right:
                x = static_cast<long long>(door.X) + 1;
                y = static_cast<long long>(door.Y) - joined.Y;
                break;
            case EDoorDirection_Up:
                x = static_cast<long long>(door.X) - joined.X;
                y = door.Y - height;
                break;
            // Only down can arrive here, because a door of unknown direction was turned away at
            // the top.
            default:
                x = static_cast<long long>(door.X) - joined.X;
                y = static_cast<long long>(door.Y) + 1;
                break;
            }
            // A candidate that passes has x and y of at least 0, so the unsigned casts at the
            // paste keep their values. It also has a tile map, which the paste dereferences.
            if (CanPasteMap(map, candidate, x, y, needed, queue))
            {
                found = true;
                chosen = index;
                match = doorIndex;
                placeX = x;
                placeY = y;
            }
        }
    }
    if (!found)
        return false;

    // A copy: the paste notifies listeners, which must not be able to pull the template from under the bookkeeping.
    const CRoom room = RoomTemplates[chosen];
    map.PasteMap(static_cast<unsigned int>(placeX), static_cast<unsigned int>(placeY), *room.TileMap);

    // The index that the new room will have once it is appended below; the queued doors and the
    // neighbour's link both use it, so nothing may be added to rooms in between.
    const int roomIndex = static_cast<int>(std::min<size_t>(rooms.size(), INT_MAX));
    for (size_t i = 0; i < room.Doors.size(); ++i)
    {
        // The joined door is already in use and must not attract another room.
        if (i == match && !first)
            continue;
        const CDoor& own = room.Doors[i];
        CDoor waiting;
        // Queued doors hold map coordinates, while the doors stored with a placed room stay
        // relative to the room's corner.
        waiting.X = ClampToInt(placeX + own.X);
        waiting.Y = ClampToInt(placeY + own.Y);
        waiting.W = own.W;
        waiting.H = own.H;
        waiting.Direction = own.Direction;
        waiting.OwnerRoom = roomIndex;
        waiting.IndexInRoom = static_cast<int>(i);
        queue.push_back(waiting);
    }
    // Links the neighbour's door to the new room. This comes before push_back, which may move the
    // list's storage and leave the reference to the owner's doors dangling. Without a listed owner
    // there is nothing to link.
    if (door.OwnerRoom >= 0 && static_cast<size_t>(door.OwnerRoom) < rooms.size())
    {
        std::vector<CDoor>& ownerDoors = rooms[static_cast<size_t>(door.OwnerRoom)].Doors;
        if (door.IndexInRoom >= 0 && static_cast<size_t>(door.IndexInRoom) < ownerDoors.size())
            ownerDoors[static_cast<size_t>(door.IndexInRoom)].ConnectedRoom = roomIndex;
    }
    rooms.push_back(room);
    CRoom& placedRoom = rooms.back();
    placedRoom.X = ClampToInt(placeX);
    placedRoom.Y = ClampToInt(placeY);
    // The other half of the link: the joined door names the room that the waiting door belonged
    // to.
    placedRoom.Doors[match].ConnectedRoom = door.OwnerRoom;
    return true;
}

// Here x and y are the corner where the template itself would go. The rectangle is first widened
// for the room's other doors and then tested against the map's edges, the waiting doors and the
// cells already taken.
bool CDungeonGenerationData::CanPasteMap(const CResourceObject_2DTileMap& map, const CRoom& room, long long x,
                                         long long y, EDoorDirection dir, const CDoorQueue& queue) const
{
    const CResourceObject_2DTileMap* cells = room.TileMap.Get();
    if (!cells)
        return false;
    long long width = cells->GetWidth(), height = cells->GetHeight();
    // Sides with a door, other than the joined one, keep two cells free for the rooms that will join there.
    bool doorSide[4] = {false, false, false, false};
    // The limit of 4 keeps an unknown direction from indexing past the array. Several doors on one
    // side still widen it only once.
    for (const CDoor& door : room.Doors)
        if (door.Direction != dir && static_cast<unsigned int>(door.Direction) < 4)
            doorSide[door.Direction] = true;
    // Space on the left or top also moves the corner, while right and bottom only add size. A 6 by
    // 5 room at (10, 10) with free doors left and down covers columns 8 to 15 and rows 10 to 16.
    if (doorSide[EDoorDirection_Left])
    {
        width += 2;
        x -= 2;
    }
    if (doorSide[EDoorDirection_Right])
        width += 2;
    if (doorSide[EDoorDirection_Up])
    {
        height += 2;
        y -= 2;
    }
    if (doorSide[EDoorDirection_Down])
        height += 2;

    // The last column and row stay outside every footprint.
    if (x < 0 || y < 0 || x + width >= static_cast<long long>(map.GetWidth()) ||
        y + height >= static_cast<long long>(map.GetHeight()))
        return false;
    if (width <= 0 || height <= 0)
        return true;

    const CCellRect footprint{x, y, x + width - 1, y + height - 1};
    // Keeps a room from closing off a door that is still waiting, even if the cells in front of it
    // are empty.
    for (const CDoor& waiting : queue)
        if (footprint.Overlaps(ReservedCells(waiting)))
            return false;
    // The widened strips are checked along with the room, so the space in front of its doors must
    // be empty too. The bounds test above keeps these coordinates inside the map.
    for (long long row = footprint.Y0; row <= footprint.Y1; ++row)
        for (long long column = footprint.X0; column <= footprint.X1; ++column)
            if (map.GetTile(static_cast<unsigned int>(column), static_cast<unsigned int>(row)).TileIndex != 0)
                return false;
    return true;
}

// [SECTION] Unblocked tiles

void CDungeonGenerationData::CRoom::GetUnblockedTiles(std::vector<C2DVector>& tiles) const
{
    const CResourceObject_2DTileMap* cells = TileMap.Get();
    if (!cells)
        return;
    // Appends to the list without clearing it.
    for (unsigned int row = 0; row < cells->GetHeight(); ++row)
        for (unsigned int column = 0; column < cells->GetWidth(); ++column)
        {
            const CResourceObject_2DTileMap::CTile& cell = cells->GetTile(column, row);
            const CResourceObject_2DTileSheet* sheet = cells->GetTileSheet(cell.SheetIndex);
            // Bit 0 of a tile's flags marks it as blocked, and cells without a sheet are left out.
            // The result is in map cells: column 3 of a room at X = 12 gives 15.
            if (sheet && (sheet->GetTileFlags(cell.TileIndex) & 1) == 0)
                tiles.push_back(C2DVector(static_cast<float>(static_cast<long long>(column) + X),
                                          static_cast<float>(static_cast<long long>(row) + Y)));
        }
}

void CDungeonGenerationData::GetUnblockedTiles(const CRoom& room, std::vector<C2DVector>& tiles,
                                               const C2DVector& scale)
{
    room.GetUnblockedTiles(tiles);
    // The scaling runs over the whole list, including entries from before the call, so the caller
    // should pass an empty one.
    for (C2DVector& tile : tiles)
        tile = tile * scale;
}
