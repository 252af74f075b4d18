// The dungeon generator: reading the room-generator file, where a template may go, how rooms are chosen, placed and
// linked, the background fill, the bound on rooms, and the unblocked tiles of a placed room.

#include "framework/components/DungeonGenerationData.h"

#include "framework/components/ResourceObject_2DTileMap.h"
#include "framework/components/ResourceObject_2DTileSheet.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "support/LogLines.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using CTile = CResourceObject_2DTileMap::CTile;
using CDoor = CDungeonGenerationData::CDoor;
using CRoom = CDungeonGenerationData::CRoom;

// Tile index 0 is left out of these constants on purpose: placement takes a cell with index 0 as
// free, so a template cell that should count needs 1 or more.
const unsigned char FloorTile = 1;
const unsigned char WallTile = 2;

// The sheet comes first, then the tile. Both are plain numbers, so swapping them compiles and
// quietly gives another cell.
CTile Cell(unsigned char sheet, unsigned char tile, unsigned short flags = 0)
{
    CTile cell;
    cell.SheetIndex = sheet;
    cell.TileIndex = tile;
    cell.Flags = flags;
    return cell;
}

// Width and height default to 1 here, while a door read from a file without w and h gets 0 for
// both. ConnectedRoom keeps the value the type gives it.
CDoor Door(int x, int y, EDoorDirection direction, int w = 1, int h = 1)
{
    CDoor door;
    door.X = x;
    door.Y = y;
    door.W = w;
    door.H = h;
    door.Direction = direction;
    return door;
}

// The draw that follows n draws after seeding: what rand() gives next once exactly n draws were taken.
int DrawAfter(unsigned int seed, int n)
{
    // This reseeds the one generator the whole program shares. A test must store its own next
    // rand() before calling this, or it would compare the reference sequence with itself.
    std::srand(seed);
    for (int i = 0; i < n; ++i)
        std::rand();
    return std::rand();
}

// Fixture that gives the tests a tile sheet, registered template maps and the log of the last
// read. Maps must be made with RoomMap before Read runs, because reading looks them up by name and
// uses their size and cells.
class DungeonGenerationTest : public testing::Test
{
protected:
    DungeonGenerationTest()
    {
        // Eight 64-pixel tiles; tile 2 blocks.
        Sheet = new CResourceObject_2DTileSheet("tiles.tlsh");
        Sheet->SetTexture(new CResourceObject_Texture("tiles", 256, 128, PF_RGBA8888));
        // A non-zero flag on the sheet is what makes a tile blocked for GetUnblockedTiles. The
        // other tiles keep their default flags and count as unblocked.
        Sheet->SetTileFlags(WallTile, 1);
    }

    // A template map registered under the file's resource name, so a room file naming the path finds it. Rows of
    // '#' (wall), 'o' (floor) and '.' (nothing).
    CResourceObject_2DTileMap* RoomMap(const std::string& path, const std::vector<std::string>& rows)
    {
        auto* map = new CResourceObject_2DTileMap(CResourceObject::GetResourceNameForFile(CFile(path.c_str())));
        // The fixture holds a reference for its whole life, so the raw pointer handed back stays
        // valid until the test ends.
        Held.push_back(map);
        // The first row sets the width, so the other rows must be equally long. An empty list
        // gives a map of 0 x 0 without touching rows[0].
        map->SetSize(rows.empty() ? 0u : static_cast<unsigned int>(rows[0].size()),
                     static_cast<unsigned int>(rows.size()));
        // Slot 1 matches the sheet index that the cells below are given; without it their tile
        // flags could not be looked up.
        map->SetTileSheet(1, Sheet.Get());
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x)
                if (rows[y][x] != '.')
                    map->SetTile(static_cast<unsigned int>(x), static_cast<unsigned int>(y),
                                 Cell(1, rows[y][x] == '#' ? WallTile : FloorTile));
        CResourceObject::ResourceManager.RegisterResource(*map);
        return map;
    }

    // Reads the file's text; what was logged goes to Log.
    void Read(CDungeonGenerationData& data, const std::string& text)
    {
        // Created before the parsing starts, so that warnings logged while the file is read are
        // collected.
        CLogLines lines;
        CaptureStdoutOf([&] {
            CXmlDocument document(CString(text.c_str()), CCryptoEncoder());
            // The root element is owned here and is declared after the document, so it is
            // destroyed first.
            std::unique_ptr<CXmlElement> root(document.getDocumentElement(false));
            // A failed ASSERT only returns from this lambda. The test is marked as failed but goes
            // on after Read, with data left as it was.
            ASSERT_TRUE(root);
            data.ReadFromXML(*root);
        });
        // Replaces the text of the read before, so a test that reads twice sees just the later
        // messages.
        Log = lines.Text;
    }

    CTempWorkingFolder Folder;
    CSmartPointer<CResourceObject_2DTileSheet> Sheet;
    std::vector<CSmartPointer<CResourceObject_2DTileMap>> Held;
    std::string Log;
};

// Counts change notices and leaves the map alone, so the count can be compared with the number of
// pasted rooms.
class CCountingListener : public CTileMapChangeListener
{
public:
    void OnTileMapChange(CResourceObject_2DTileMap*) override { ++Calls; }
    int Calls = 0;
};

// A 3 x 3 room with a door in the middle of each side.
const std::vector<std::string> Cross = {"#o#", "ooo", "#o#"};
// No direction is given, so each door takes the side of its edge in the 3 x 3 map: (1,0) up, (0,1)
// left, (2,1) right and (1,2) down. None lies on a corner, where two edges would compete.
const char CrossDoors[] = "<Door x='1' y='0' w='1' h='1'/><Door x='0' y='1' w='1' h='1'/>"
                          "<Door x='2' y='1' w='1' h='1'/><Door x='1' y='2' w='1' h='1'/>";
} // namespace

// Covers the conversion between names and directions. The whole name has to match: "lef" is too
// short and "lefty" too long, and both give the unknown direction, as does the empty text.
TEST(DoorDirection, NamesCompareWithoutCaseAndOnlyTheFourSidesHaveOpposites)
{
    const struct
    {
        const char* text;
        EDoorDirection direction;
    } cases[] = {{"left", EDoorDirection_Left},       {"RIGHT", EDoorDirection_Right}, {"Up", EDoorDirection_Up},
                 {"dOwN", EDoorDirection_Down},       {"lef", EDoorDirection_Unknown}, {"lefty", EDoorDirection_Unknown},
                 {"unknown", EDoorDirection_Unknown}, {"", EDoorDirection_Unknown}};
    for (const auto& c : cases)
        EXPECT_EQ(CEnumClass_EDoorDirection::GetEnumFromString(CString(c.text)), c.direction) << c.text;
    EXPECT_EQ(CEnumClass_EDoorDirection::GetEnumFromString(CWString(L"Down")), EDoorDirection_Down);
    EXPECT_STREQ(CEnumClass_EDoorDirection::GetString(EDoorDirection_Up), "up");
    // The value 9 belongs to no direction; the lookup has to answer with a usable name instead of
    // reading past its names.
    EXPECT_STREQ(CEnumClass_EDoorDirection::GetString(static_cast<EDoorDirection>(9)), "unknown");
    EXPECT_EQ(CEnumClass_EDoorDirection::GetOpposite(EDoorDirection_Left), EDoorDirection_Right);
    EXPECT_EQ(CEnumClass_EDoorDirection::GetOpposite(EDoorDirection_Down), EDoorDirection_Up);
    EXPECT_EQ(CEnumClass_EDoorDirection::GetOpposite(EDoorDirection_Unknown), EDoorDirection_Unknown);
}

// The map is 4 x 3, so the edges are column 0, column 3, row 0 and row 2. On a corner the left or
// right edge wins over the upper one: (0,0) becomes left and (3,0) right, while (1,0) becomes up.
TEST_F(DungeonGenerationTest, DoorsWithoutDirectionTakeTheEdgeTheyLieOnLeftFirst)
{
    // Registered before the read, since the edge a door lies on can only be told from the map's
    // width and height.
    RoomMap("resources/rooms/wide.tlmp", {"oooo", "oooo", "oooo"});
    CDungeonGenerationData data;
    Read(data, "<Generator><Room resource='resources/rooms/wide.tlmp' priority='4'>"
               "<Door x='0' y='1'/><Door x='0' y='0'/><Door x='1' y='1'/><Door x='3' y='0'/><Door x='1' y='0'/>"
               "<Door x='2' y='2'/><Door x='0' y='1' direction='down'/><Door x='1' y='1' direction='sideways'/>"
               "<Other/></Room>"
               "<Room resource='resources/rooms/missing.tlmp'><Door x='0' y='0'/></Room><Room/></Generator>");
    // A room whose map cannot be found and a room without attributes both still take a place in
    // the list.
    ASSERT_EQ(data.RoomTemplates.size(), 3u);
    const CRoom& room = data.RoomTemplates[0];
    EXPECT_EQ(room.Priority, 4);
    // In the file's order. The sixth door, (2,2), lies on the last row; the seventh lies on the
    // left edge but names 'down', and the name wins. The two at (1,1) touch no edge, so a missing
    // and an unreadable direction both end as unknown.
    const EDoorDirection expected[] = {EDoorDirection_Left, EDoorDirection_Left,  EDoorDirection_Unknown,
                                       EDoorDirection_Right, EDoorDirection_Up,   EDoorDirection_Down,
                                       EDoorDirection_Down, EDoorDirection_Unknown};
    ASSERT_EQ(room.Doors.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(room.Doors[i].Direction, expected[i]) << i;
    // Missing w and h are read as 0, not as one cell.
    EXPECT_EQ(room.Doors[0].W, 0);
    EXPECT_EQ(room.Doors[0].H, 0);
    // Templates whose map is missing stay in the file's order with their doors as read, and default priority.
    EXPECT_FALSE(data.RoomTemplates[1].TileMap.Get());
    // The door at (0,0) would be left in a room with a map. Without one there is no edge to
    // compare with, so it stays unknown.
    EXPECT_EQ(data.RoomTemplates[1].Doors[0].Direction, EDoorDirection_Unknown);
    EXPECT_EQ(data.RoomTemplates[2].Priority, 10);
}

// Defaults hold for a file without a StartDoor element. Once the element is there, each attribute
// it leaves out is read as 0 and does not fall back to the default.
TEST_F(DungeonGenerationTest, TheStartDoorKeepsItsDefaultsUnlessTheFileHasOne)
{
    CDungeonGenerationData data;
    Read(data, "<Generator><Background sheet='3' tile='7'/></Generator>");
    EXPECT_EQ(data.StartDoor.W, 2);
    EXPECT_EQ(data.StartDoor.H, 1);
    EXPECT_EQ(data.StartDoor.Direction, EDoorDirection_Up);
    EXPECT_EQ(data.RangeX, 0.5f);
    EXPECT_EQ(data.RangeY, 0.5f);
    EXPECT_EQ(data.BackgroundSheet, 3u);
    EXPECT_EQ(data.BackgroundTile, 7u);

    // The same object is read again, so the values checked above are what this element overwrites:
    // h goes from 1 to 0 and both ranges from 0.5 to 0.
    Read(data, "<Generator><StartDoor w='1' direction='Left'/></Generator>");
    EXPECT_EQ(data.StartDoor.W, 1);
    EXPECT_EQ(data.StartDoor.H, 0);
    EXPECT_EQ(data.StartDoor.Direction, EDoorDirection_Left);
    EXPECT_EQ(data.RangeX, 0.0f);
    EXPECT_EQ(data.RangeY, 0.0f);
}

// Each case pairs a file text with the start of the warning it must cause and a check of the value
// that was kept. A bad value is pulled to the nearest bound or dropped, and the rest of the file
// still counts.
TEST_F(DungeonGenerationTest, OutOfRangeValuesFromTheFileAreReportedAndKeptInBounds)
{
    std::string manyDoors;
    // Three doors above the limit; the surplus is dropped and the doors up to the limit stay.
    for (size_t i = 0; i < CDungeonGenerationData::MaxDoorsPerRoom + 3; ++i)
        manyDoors += "<Door x='0' y='0' direction='up'/>";
    const struct
    {
        std::string text;
        std::string logged;
        std::function<void(const CDungeonGenerationData&)> check;
    } cases[] = {
        {"<g><StartDoor range_x='-0.25' range_y='0.5'/></g>", "WARNING: CDungeonGenerationData: StartDoor range_x",
         [](const CDungeonGenerationData& d) {
             // Only the bad value changes: -0.25 is raised to 0, while range_y, being within 0 to
             // 1, is kept as read.
             EXPECT_EQ(d.RangeX, 0.0f);
             EXPECT_EQ(d.RangeY, 0.5f);
         }},
        {"<g><StartDoor range_x='0.5' range_y='40'/></g>", "WARNING: CDungeonGenerationData: StartDoor range_y",
         [](const CDungeonGenerationData& d) { EXPECT_EQ(d.RangeY, 1.0f); }},
        {"<g><StartDoor x='2147483647' y='-2147483648' w='-3' h='5'/></g>", "WARNING: CDungeonGenerationData: door",
         [](const CDungeonGenerationData& d) {
             // The extreme int values are cut to the same distance on both sides of zero, so that
             // later sums with door positions have room. The negative width becomes 0 and the
             // height 5 passes unchanged.
             EXPECT_EQ(d.StartDoor.X, CDungeonGenerationData::MaxDoorCoordinate);
             EXPECT_EQ(d.StartDoor.Y, -CDungeonGenerationData::MaxDoorCoordinate);
             EXPECT_EQ(d.StartDoor.W, 0);
             EXPECT_EQ(d.StartDoor.H, 5);
         }},
        {"<g><Room>" + manyDoors + "</Room></g>", "WARNING: CDungeonGenerationData: a room has more than",
         [](const CDungeonGenerationData& d) {
             EXPECT_EQ(d.RoomTemplates.at(0).Doors.size(), CDungeonGenerationData::MaxDoorsPerRoom);
         }},
    };
    for (const auto& c : cases)
    {
        // A fresh object for each case, so no value or room from the case before can satisfy the
        // check.
        CDungeonGenerationData data;
        Read(data, c.text);
        EXPECT_NE(Log.find(c.logged), std::string::npos) << c.text << "\n" << Log;
        c.check(data);
    }

    // Background indices go into a cell's 8-bit fields: others keep the value before.
    {
        CDungeonGenerationData data;
        // The second element is wrong in both values: 256 is one above and -1 one below what 8
        // bits hold. The result must be 3 and 4 from the first element, not a wrapped 0 and 255.
        Read(data, "<g><Background sheet='3' tile='4'/><Background sheet='256' tile='-1'/></g>");
        EXPECT_EQ(data.BackgroundSheet, 3u);
        EXPECT_EQ(data.BackgroundTile, 4u);
        EXPECT_NE(Log.find("WARNING: CDungeonGenerationData: Background sheet 256 is outside 0 to 255; it stays 3."),
                  std::string::npos)
            << Log;
        EXPECT_NE(Log.find("WARNING: CDungeonGenerationData: Background tile -1 is outside 0 to 255; it stays 4."),
                  std::string::npos)
            << Log;
    }

    std::string manyRooms = "<g>";
    for (size_t i = 0; i < CDungeonGenerationData::MaxRoomTemplates + 2; ++i)
        manyRooms += "<Room/>";
    CDungeonGenerationData data;
    Read(data, manyRooms + "</g>");
    EXPECT_EQ(data.RoomTemplates.size(), CDungeonGenerationData::MaxRoomTemplates);
    // Two rooms are above the limit but the warning comes once, so a huge file cannot flood the
    // log.
    EXPECT_EQ(CountOccurrences(Log, "WARNING: CDungeonGenerationData: more than"), 1u) << Log;
}

// Exercises CanPasteMap with a 2 x 2 room on a 10 x 8 map. The direction argument names the side
// of the room's door that is being joined; doors on that side ask for no free space beyond them.
TEST_F(DungeonGenerationTest, AFootprintStaysOffTheLastColumnAndRowAndOffOccupiedCells)
{
    CRoom room;
    room.TileMap = RoomMap("resources/rooms/small.tlmp", {"oo", "oo"});
    room.Doors = {Door(0, 1, EDoorDirection_Down)};
    CResourceObject_2DTileMap map("target");
    map.SetSize(10, 8);
    CDungeonGenerationData data;
    const CDungeonGenerationData::CDoorQueue none;
    EXPECT_TRUE(data.CanPasteMap(map, room, 0, 0, EDoorDirection_Down, none));
    // The furthest place that fits: columns 7 to 8 and rows 5 to 6, which leaves column 9 and row
    // 7 free. One step further right or down, tried next, would use them.
    EXPECT_TRUE(data.CanPasteMap(map, room, 7, 5, EDoorDirection_Down, none));
    EXPECT_FALSE(data.CanPasteMap(map, room, 8, 0, EDoorDirection_Down, none));
    EXPECT_FALSE(data.CanPasteMap(map, room, 0, 6, EDoorDirection_Down, none));
    EXPECT_FALSE(data.CanPasteMap(map, room, -1, 0, EDoorDirection_Down, none));

    // A door on another side keeps two cells free beyond it.
    room.Doors.push_back(Door(0, 0, EDoorDirection_Left));
    // The left door would stand in column 1 and need columns 0 and -1, and the latter is off the
    // map. From column 2 it needs columns 1 and 0, which exist.
    EXPECT_FALSE(data.CanPasteMap(map, room, 1, 0, EDoorDirection_Down, none));
    EXPECT_TRUE(data.CanPasteMap(map, room, 2, 0, EDoorDirection_Down, none));
    // With the left door as the joined one its space is no longer asked for. The down door at row
    // 1 now needs rows 2 and 3, which are free.
    EXPECT_TRUE(data.CanPasteMap(map, room, 1, 0, EDoorDirection_Left, none));

    // A cell is taken by its tile index alone: a sheet without a tile leaves it free.
    map.SetTile(3, 3, Cell(4, 0));
    // At (3,2) the room covers columns 3 to 4 and rows 2 to 3, so the cell just set lies under it.
    // The next cell, with a tile but sheet 0, lies under it too and does block.
    EXPECT_TRUE(data.CanPasteMap(map, room, 3, 2, EDoorDirection_Left, none));
    map.SetTile(4, 3, Cell(0, 9));
    EXPECT_FALSE(data.CanPasteMap(map, room, 3, 2, EDoorDirection_Left, none));
}

// A waiting door reserves its own cell, two cells ahead and one to each side, so that a later room
// can still be joined there. A one-cell room is used as a probe: whether it fits at a place tells
// whether that single cell is reserved.
TEST_F(DungeonGenerationTest, AWaitingDoorKeepsTheCellsInFrontOfItFreeEvenWhenTheyAreEmpty)
{
    CRoom cell;
    cell.TileMap = RoomMap("resources/rooms/one.tlmp", {"o"});
    // The probe's door faces down and Down is passed as the joined side, so the probe needs no
    // space of its own and only the queue can refuse it.
    cell.Doors = {Door(0, 0, EDoorDirection_Down)};
    CResourceObject_2DTileMap map("target");
    map.SetSize(12, 12);
    CDungeonGenerationData data;
    // Inclusive columns and rows a one-cell door at (5, 5) keeps free.
    const struct
    {
        EDoorDirection direction;
        int x0, y0, x1, y1;
    } cases[] = {{EDoorDirection_Left, 3, 4, 5, 6},
                 {EDoorDirection_Right, 5, 4, 7, 6},
                 {EDoorDirection_Up, 4, 3, 6, 5},
                 {EDoorDirection_Down, 4, 5, 6, 7},
                 {EDoorDirection_Unknown, 5, 5, 6, 6}};
    for (const auto& c : cases)
    {
        const CDungeonGenerationData::CDoorQueue queue = {Door(5, 5, c.direction)};
        auto fits = [&](int x, int y) { return data.CanPasteMap(map, cell, x, y, EDoorDirection_Down, queue); };
        const char* name = CEnumClass_EDoorDirection::GetString(c.direction);
        // Two opposite corners of the area must be refused and the cells one step outside each
        // side must be accepted, which pins all four borders. For the left door these are columns
        // 3 to 5 and rows 4 to 6.
        EXPECT_FALSE(fits(c.x0, c.y0)) << name;
        EXPECT_FALSE(fits(c.x1, c.y1)) << name;
        EXPECT_TRUE(fits(c.x0 - 1, c.y0)) << name;
        EXPECT_TRUE(fits(c.x1 + 1, c.y1)) << name;
        EXPECT_TRUE(fits(c.x0, c.y0 - 1)) << name;
        EXPECT_TRUE(fits(c.x1, c.y1 + 1)) << name;
    }
}

TEST_F(DungeonGenerationTest, WithoutRangesTheStartDoorSitsAtTheCentreAndAnEmptySetLeavesOnlyBackground)
{
    CDungeonGenerationData data;
    // The ranges are left out and so read as 0, which takes the random offset away: 15 / 2 gives
    // column 7 and 9 / 2 gives row 4.
    Read(data, "<g><StartDoor w='1' h='1' direction='up'/><Background sheet='2' tile='3'/></g>");
    CResourceObject_2DTileMap map("target");
    map.SetSize(15, 9);
    // A leftover cell with flags. It must be gone afterwards, since the check below expects the
    // background with flags 0 in each cell.
    map.SetTile(4, 4, Cell(1, 1, 7));
    std::vector<CRoom> rooms;
    std::srand(11);
    data.GenerateMap(map, rooms);
    EXPECT_EQ(data.StartDoor.X, 7);
    EXPECT_EQ(data.StartDoor.Y, 4);
    EXPECT_TRUE(rooms.empty());
    for (unsigned int y = 0; y < 9; ++y)
        for (unsigned int x = 0; x < 15; ++x)
            EXPECT_EQ(map.GetTile(x, y), Cell(2, 3, 0));
    // Two draws for the start door, then one per threshold pass (eleven).
    const int next = std::rand();
    // The number of draws is part of what is tested, as it decides which dungeon a seed gives. The
    // eleven passes are the thresholds 10 down to 0, and each draws even with no template to
    // choose from.
    EXPECT_EQ(next, DrawAfter(11, 13));

    // Ranges set by code outside [0, 1] (here one that would make the first draw's modulus 0) count as 0 and 1.
    data.RangeX = -0.1f;
    data.RangeY = 7.0f;
    map.SetSize(10, 9);
    data.GenerateMap(map, rooms);
    EXPECT_EQ(data.StartDoor.X, 5);
    EXPECT_GE(data.StartDoor.Y, 0);
    EXPECT_LE(data.StartDoor.Y, 9);
}

TEST_F(DungeonGenerationTest, ADoorFacingNowhereGetsNoRoomAndDrawsNothing)
{
    RoomMap("resources/rooms/cross.tlmp", Cross);
    CDungeonGenerationData data;
    Read(data, std::string("<g><Room resource='resources/rooms/cross.tlmp'>") + CrossDoors +
                   "</Room><StartDoor direction='sideways'/></g>");
    CResourceObject_2DTileMap map("target");
    map.SetSize(20, 20);
    std::vector<CRoom> rooms;
    std::srand(5);
    data.GenerateMap(map, rooms);
    EXPECT_TRUE(rooms.empty());
    const int next = std::rand();
    // Just the two draws for the start door's position. A door with a usable side would have added
    // eleven for its passes.
    EXPECT_EQ(next, DrawAfter(5, 2));
}

// A pass admits templates whose priority reaches its threshold, starting at 10 and going down. A
// lower template gets its turn only after the passes above it have placed nothing.
TEST_F(DungeonGenerationTest, ThePassesPreferHighPriorityAndFallToLowerOnesOnlyWhenNothingFits)
{
    CResourceObject_2DTileMap* low = RoomMap("resources/rooms/low.tlmp", {"ooo", "ooo", "ooo"});
    CResourceObject_2DTileMap* high = RoomMap("resources/rooms/high.tlmp", {"ooo", "ooo", "ooo"});
    RoomMap("resources/rooms/huge.tlmp", std::vector<std::string>(3, std::string(40, 'o')));
    const std::string start = "<StartDoor w='1' h='1' direction='up'/>";
    const std::string lowRoom = "<Room resource='resources/rooms/low.tlmp' priority='5'><Door x='1' y='2'/></Room>";
    for (unsigned int seed : {1u, 2u, 3u, 4u})
    {
        CDungeonGenerationData data;
        // The low room comes first in the file, so a choice by order would pick it. The second
        // room has no priority and gets the default of 10.
        Read(data, "<g>" + start + lowRoom +
                       "<Room resource='resources/rooms/high.tlmp'><Door x='1' y='2'/></Room></g>");
        CResourceObject_2DTileMap map("target");
        map.SetSize(20, 20);
        std::vector<CRoom> rooms;
        std::srand(seed);
        data.GenerateMap(map, rooms);
        ASSERT_FALSE(rooms.empty());
        EXPECT_EQ(rooms[0].TileMap.Get(), high) << seed;
        // The start door (10, 10) faces up: the room sits above it, joined through its door at (1, 2).
        EXPECT_EQ(rooms[0].X, 9);
        EXPECT_EQ(rooms[0].Y, 7);
    }

    // The priority-10 template is too wide for the map: passes 10 down to 5 run (six draws) before the low one fits.
    CDungeonGenerationData data;
    Read(data, "<g>" + start + lowRoom + "<Room resource='resources/rooms/huge.tlmp'><Door x='1' y='2'/></Room></g>");
    CResourceObject_2DTileMap map("target");
    map.SetSize(20, 20);
    std::vector<CRoom> rooms;
    std::srand(9);
    data.GenerateMap(map, rooms);
    // No second room can follow: the placed room's door faces down and would need a partner with a
    // door facing up, but both templates only have a door on their bottom edge.
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].TileMap.Get(), low);
    // The room's one door, the joined one, waits too (first room), and gets nothing: 11 more draws.
    const int next = std::rand();
    EXPECT_EQ(next, DrawAfter(9, 2 + 6 + 11));
}

// Checks the finished dungeon as a whole for several seeds, without fixing a layout: cells, links
// between rooms, background and free border must agree whatever was drawn.
TEST_F(DungeonGenerationTest, PlacedRoomsAreLinkedBothWaysAndEveryOtherCellIsBackground)
{
    CResourceObject_2DTileMap* cross = RoomMap("resources/rooms/cross.tlmp", Cross);
    // The middle row has three empty cells between its end tiles. They are not pasted, so they
    // must show the background in the finished map.
    CResourceObject_2DTileMap* hall = RoomMap("resources/rooms/hall.tlmp", {"#o###", "o...o", "#o###"});
    for (unsigned int seed : {3u, 17u, 40u})
    {
        CDungeonGenerationData data;
        Read(data, std::string("<g><Room resource='resources/rooms/cross.tlmp'>") + CrossDoors +
                       "</Room><Room resource='resources/rooms/hall.tlmp' priority='7'><Door x='1' y='0'/>"
                       "<Door x='0' y='1'/><Door x='4' y='1'/><Door x='1' y='2'/></Room>"
                       "<Background sheet='1' tile='5'/></g>");
        CResourceObject_2DTileMap map("target");
        map.SetSize(32, 24);
        CCountingListener listener;
        map.RegisterChangeListener(&listener);
        std::vector<CRoom> rooms;
        std::srand(seed);
        data.GenerateMap(map, rooms);
        // Ends the test if too few rooms were placed, since the link checks below would then pass
        // with little to look at.
        ASSERT_GT(rooms.size(), 3u) << seed;
        // One notice per pasted room; clearing and the background fill send none.
        EXPECT_EQ(static_cast<size_t>(listener.Calls), rooms.size());

        // Holds, by row and then column, the index of the room whose template wrote the cell, or
        // -1 for none. It separates room cells from background in the checks after the loop.
        std::vector<std::vector<int>> owner(24, std::vector<int>(32, -1));
        for (size_t r = 0; r < rooms.size(); ++r)
        {
            const CRoom& room = rooms[r];
            ASSERT_TRUE(room.TileMap.Get() == cross || room.TileMap.Get() == hall);
            // The placed room shares its template's cells, and no later room wrote over them.
            for (unsigned int y = 0; y < room.TileMap->GetHeight(); ++y)
                for (unsigned int x = 0; x < room.TileMap->GetWidth(); ++x)
                {
                    const CTile& own = room.TileMap->GetTile(x, y);
                    // Empty template cells leave no owner, so the later check demands the
                    // background there.
                    if (own.SheetIndex == 0)
                        continue;
                    EXPECT_EQ(map.GetTile(room.X + x, room.Y + y), own) << seed << " room " << r;
                    owner[room.Y + y][room.X + x] = static_cast<int>(r);
                }
            for (const CDoor& door : room.Doors)
            {
                if (door.ConnectedRoom < 0)
                {
                    EXPECT_EQ(door.ConnectedRoom, -1);
                    continue;
                }
                ASSERT_LT(static_cast<size_t>(door.ConnectedRoom), rooms.size());
                // Counts the doors of the other room that lead back here and face the opposite
                // way. If an up door of room 0 leads to room 2, exactly one down door of room 2
                // must lead to room 0.
                size_t back = 0;
                for (const CDoor& other : rooms[door.ConnectedRoom].Doors)
                    back += other.ConnectedRoom == static_cast<int>(r)
                                && other.Direction == CEnumClass_EDoorDirection::GetOpposite(door.Direction);
                EXPECT_EQ(back, 1u) << seed << " room " << r;
            }
        }
        // Every room but the first was reached through a door.
        for (size_t r = 1; r < rooms.size(); ++r)
        {
            // The first room is left out because it was joined to the start door, which belongs to
            // no room, so there may be no link to count for it.
            size_t links = 0;
            for (const CDoor& door : rooms[r].Doors)
                links += door.ConnectedRoom >= 0;
            EXPECT_GE(links, 1u) << seed << " room " << r;
        }
        for (unsigned int y = 0; y < 24; ++y)
            for (unsigned int x = 0; x < 32; ++x)
                EXPECT_TRUE(owner[y][x] >= 0 || map.GetTile(x, y) == Cell(1, 5, 0)) << x << "," << y;
        // The footprints keep the map's last column and row free.
        for (unsigned int i = 0; i < 32; ++i)
            EXPECT_EQ(owner[23][i], -1);
        for (unsigned int i = 0; i < 24; ++i)
            EXPECT_EQ(owner[i][31], -1);
    }
}

TEST_F(DungeonGenerationTest, RoomsWithoutOccupiedCellsAreRefusedAtReadingAndStopAtOneRoomPerCellOfTheMap)
{
    // Without cells a room never moves its doors on: it would be placed over and over, its doors queueing more. Read
    // from a file such a template keeps its place without its map, and is reported.
    CResourceObject_2DTileMap* nothing = RoomMap("resources/rooms/nothing.tlmp", {});
    CResourceObject_2DTileMap* bare = RoomMap("resources/rooms/bare.tlmp", {"o"});
    // Gives the cell a sheet but tile index 0. The map then has a size and a cell, yet nothing
    // that occupies a place, which is a different way to be empty than the 0 x 0 map.
    bare->SetTile(0, 0, Cell(1, 0));
    CDungeonGenerationData data;
    Read(data, "<g><StartDoor w='1' h='1' direction='up'/><Room resource='resources/rooms/nothing.tlmp'>"
               "<Door x='0' y='0' direction='up'/><Door x='0' y='0' direction='down'/></Room>"
               "<Room resource='resources/rooms/bare.tlmp'><Door direction='up'/><Door direction='down'/>"
               "<Door direction='left'/><Door direction='right'/></Room></g>");
    ASSERT_EQ(data.RoomTemplates.size(), 2u);
    for (const char* name : {"nothing", "bare"})
        EXPECT_NE(Log.find(std::string("WARNING: CDungeonGenerationData: room 'resources/rooms/") + name +
                           ".tlmp' has no tile that takes a cell; it is never placed."),
                  std::string::npos)
            << Log;
    EXPECT_EQ(data.RoomTemplates[0].TileMap.Get(), nullptr);
    EXPECT_EQ(data.RoomTemplates[1].TileMap.Get(), nullptr);
    EXPECT_EQ(data.RoomTemplates[1].Doors[0].Direction, EDoorDirection_Up) << "the doors are read as ever";
    CResourceObject_2DTileMap map("target");
    map.SetSize(48, 32);
    std::vector<CRoom> rooms;
    std::srand(1);
    data.GenerateMap(map, rooms);
    EXPECT_TRUE(rooms.empty());

    // Made in code, the generation still ends at one room per cell of the map.
    data.RoomTemplates[0].TileMap = nothing;
    map.SetSize(6, 5);
    std::srand(1);
    data.GenerateMap(map, rooms);
    EXPECT_EQ(rooms.size(), 30u);

    // A map without cells takes nothing.
    CDungeonGenerationData any;
    any.RoomTemplates.push_back(CRoom());
    // No size is set, so the map has no cells and the bound on rooms is 0.
    CResourceObject_2DTileMap empty("target");
    // Drops the thirty rooms of the run before, so that the result speaks for this call alone.
    rooms.clear();
    any.GenerateMap(empty, rooms);
    EXPECT_TRUE(rooms.empty());
}

// The notice for a pasted room runs foreign code in the middle of GenerateMap. If that code
// deletes the map, the generation has to notice and return without another paste or the background
// fill, as both would touch freed memory.
TEST_F(DungeonGenerationTest, AListenerThatDeletesTheMapEndsTheGeneration)
{
    RoomMap("resources/rooms/cross.tlmp", Cross);
    CDungeonGenerationData data;
    Read(data, std::string("<g><Room resource='resources/rooms/cross.tlmp'>") + CrossDoors + "</Room></g>");

    class CDeletingListener : public CTileMapChangeListener
    {
    public:
        void OnTileMapChange(CResourceObject_2DTileMap* map) override
        {
            ++Calls;
            delete map;
        }
        int Calls = 0;
    } listener;
    // On the heap because the listener deletes it; the test must neither delete it again nor use
    // it after GenerateMap. The listener is a local declared earlier, so it outlives the map.
    auto* map = new CResourceObject_2DTileMap("target");
    map->SetSize(20, 20);
    map->RegisterChangeListener(&listener);
    std::vector<CRoom> rooms;
    std::srand(2);
    data.GenerateMap(*map, rooms);
    EXPECT_EQ(listener.Calls, 1);
    // The room whose paste sent the notice stays in the list, and none is added after it.
    EXPECT_EQ(rooms.size(), 1u);
}

// Of the four cells two remain: (0,0), whose tile is unblocked on its sheet, and (1,1), where tile
// 0 of a real sheet counts as well. The wall is blocked by its sheet and (0,1) points to slot 6,
// which has no sheet.
TEST_F(DungeonGenerationTest, UnblockedTilesComeFromTheSheetsFlagsAndScaleIntoTheMapsFrame)
{
    CRoom room;
    room.TileMap = RoomMap("resources/rooms/mixed.tlmp", {"o#", ".."});
    // The cell's own flags do not decide; the sheet's flags for its tile do. A sheet slot without a sheet is left out.
    room.TileMap->SetTile(0, 0, Cell(1, FloorTile, 1));
    room.TileMap->SetTile(0, 1, Cell(6, FloorTile));
    room.TileMap->SetTile(1, 1, Cell(1, 0));
    room.X = 3;
    room.Y = 2;

    // One entry is there beforehand to show that the method appends and does not clear the
    // caller's list.
    std::vector<C2DVector> tiles = {C2DVector(-1.0f, -1.0f)};
    room.GetUnblockedTiles(tiles);
    ASSERT_EQ(tiles.size(), 3u);
    // Positions are in the target map's cells: the room's place plus the cell, so (0,0) gives
    // (3,2) and (1,1) gives (4,3).
    EXPECT_EQ(tiles[1].X, 3.0f);
    EXPECT_EQ(tiles[1].Y, 2.0f);
    EXPECT_EQ(tiles[2].X, 4.0f);
    EXPECT_EQ(tiles[2].Y, 3.0f);

    std::vector<C2DVector> world;
    // Each map position is multiplied by the tile size per axis. The negative height turns the y
    // axis over: (3,2) becomes (300,-100) and (4,3) becomes (400,-150).
    CDungeonGenerationData::GetUnblockedTiles(room, world, C2DVector(100.0f, -50.0f));
    ASSERT_EQ(world.size(), 2u);
    EXPECT_EQ(world[0].X, 300.0f);
    EXPECT_EQ(world[0].Y, -100.0f);
    EXPECT_EQ(world[1].X, 400.0f);
    EXPECT_EQ(world[1].Y, -150.0f);
}
