// The tile-map methods of scripts, driven from Lua: a new map with its drawing and collision on an object, named after
// the level and numbered past registered maps and existing files; sizes from scripts checked; sheets into slots and
// single cells, with everything outside the map or its sheets left alone.

#include "PhysicsBodySupport.h"
#include "ScriptTestSupport.h"

#include "framework/components/ObjectComponent_2DTileMap.h"
#include "framework/components/ObjectComponent_2DTileMapPhysics.h"
#include "framework/components/ResourceObject_2DTileMap.h"
#include "framework/components/ResourceObject_2DTileSheet.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "support/LogLines.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using CTile = CResourceObject_2DTileMap::CTile;

// Each test makes a level object with Scripted, drives it through Eval or Run, and then checks the
// C++ side: the map found by Registered and, where it matters, the components on the object. Lua
// globals such as Map persist between calls on the same object.
class TileMapScript : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        // New maps take their place from this path: a world at levels/cave.xml puts them under
        // levels/cave_data, which is where Registered looks.
        TheWorld->SetFileSource(CFile(CString((Folder.Path() + "/levels/cave.xml").c_str())));
    }

    // An object in the world with a script component.
    CWorldObject* Scripted(const char* name)
    {
        auto* object = new CWorldObject(CIndexedString(CString(name), CIndexedString::NoNumber));
        CaptureStdoutOf([&] {
            TheWorld->AddObject(*object, true);
            object->ReadFromXML(*Parse(std::string("<object class='CWorldObject'><object class='CObjectComponent_Script'"
                                                   " name='Brain'>Loaded = true</object></object>")));
        });
        return object;
    }

    // Each value of the expression as text, joined by ","; what the log got goes to log.
    static std::string Eval(CWorldObjectBase* object, const std::string& expression, std::string* log = nullptr)
    {
        CLogLines lines;
        std::string result;
        CaptureStdoutOf([&] { result = ScriptWorldFixture::Eval(object, expression); });
        if (log)
            *log = lines.Text;
        return result;
    }

    static void Run(CWorldObjectBase* object, const std::string& text)
    {
        CaptureStdoutOf([&] { ScriptWorldFixture::Run(object, text); });
    }

    static std::string TilesDataPath(const std::string& file) { return "/levels/cave_data/" + file; }

    // Null when no map is registered under that path, which the tests use to show that a name was
    // not taken.
    CResourceObject_2DTileMap* Registered(const std::string& file) const
    {
        const CFile path(CString((Folder.Path() + TilesDataPath(file)).c_str()));
        return static_cast<CResourceObject_2DTileMap*>(CResourceObject::ResourceManager.GetRegisteredResource(
            CResourceObject::GetResourceNameForFile(path), Class_CResourceObject_2DTileMap));
    }

    // A sheet of eight tiles registered under the path, so loading the path finds it; tile 3 blocks and is a wall.
    CResourceObject_2DTileSheet* RegisterSheet(const char* path)
    {
        auto* sheet = new CResourceObject_2DTileSheet(CResourceObject::GetResourceNameForFile(CFile(path)));
        sheet->SetFileSource(CFile(path));
        sheet->SetTexture(new CResourceObject_Texture(CString("tiles"), 256, 128, PF_RGBA8888));
        // Flags 3 is bits 1 and 2 together: 1 blocks, 2 is a wall. Tiles other than 3 get no
        // flags, so tile 5 serves as the plain one later.
        sheet->SetTileFlags(3, 3);
        Sheets.emplace_back(sheet);
        CResourceObject::ResourceManager.RegisterResource(*sheet);
        return sheet;
    }

    static size_t ComponentsOf(const CWorldObjectBase& object, const CClass& type)
    {
        std::vector<CObjectComponentBase*> found;
        object.GetComponentsOfType(found, type);
        return found.size();
    }

    std::vector<CSmartPointer<CResourceObject_2DTileSheet>> Sheets;
};
} // namespace

TEST_F(TileMapScript, CreateWithDefaultsRegistersAnEmptyTenByTenMapDrawnAndCollidedAtTileSize100)
{
    CWorldObject* level = Scripted("level");
    EXPECT_EQ(Eval(level, "type(Self.CreateTileMapComponent), type(Self.SetTileMapSheet), type(Self.SetTileMapTile)"),
              "function,function,function");
    // The colon passes Self as the first argument; the dot form above only fetches the functions
    // without calling them.
    EXPECT_EQ(Eval(level, "Self:CreateTileMapComponent() ~= nil"), "true");

    CResourceObject_2DTileMap* map = Registered("tilemap.tlmp");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetWidth(), 10u);
    EXPECT_EQ(map->GetHeight(), 10u);
    EXPECT_EQ(map->GetNumTileSheets(), 0u);
    for (unsigned int y = 0; y < 10; ++y)
        for (unsigned int x = 0; x < 10; ++x)
            EXPECT_EQ(map->GetTile(x, y), CResourceObject_2DTileMap::EmptyTile) << x << "," << y;

    auto* drawing = static_cast<CObjectComponent_2DTileMap*>(level->GetObjectComponent(Class_CObjectComponent_2DTileMap));
    auto* physics = static_cast<CObjectComponent_2DTileMapPhysics*>(
        level->GetObjectComponent(Class_CObjectComponent_2DTileMapPhysics));
    ASSERT_NE(drawing, nullptr);
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(drawing->GetTileMapResource(), map);
    EXPECT_EQ(physics->GetTileMapResource(), map);
    EXPECT_EQ(drawing->GetTileSizeX(), 100.0f);
    EXPECT_EQ(drawing->GetTileSizeY(), 100.0f);
    EXPECT_EQ(physics->GetTileSizeX(), 100.0f);
    EXPECT_EQ(physics->GetTileSizeY(), 100.0f);
    EXPECT_TRUE(drawing->IsActive());
    EXPECT_TRUE(physics->IsActive());
    // Made in memory only.
    EXPECT_FALSE(map->GetFileSource().Exists());
}

TEST_F(TileMapScript, LaterMapsTakeTheNextCopyNumberNeitherRegisteredNorOnDisk)
{
    // The file blocks number 1 by being on disk, without being registered. The three calls
    // therefore take tilemap, tilemap_0 and, past the file, tilemap_2.
    Folder.WriteFile("levels/cave_data/tilemap_1.tlmp", "taken");
    CWorldObject* level = Scripted("level");
    // The arguments 3, 2 and 50 are width, height and tile size. The distinct 3 x 2 shows below
    // that the first call got the name without a number.
    EXPECT_EQ(Eval(level, "Self:CreateTileMapComponent(3, 2, 50) ~= nil, Self:CreateTileMapComponent(1, 1) ~= nil, "
                          "Self:CreateTileMapComponent() ~= nil"),
              "true,true,true");
    CResourceObject_2DTileMap* first = Registered("tilemap.tlmp");
    CResourceObject_2DTileMap* second = Registered("tilemap_0.tlmp");
    CResourceObject_2DTileMap* third = Registered("tilemap_2.tlmp");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(Registered("tilemap_1.tlmp"), nullptr);
    EXPECT_EQ(first->GetWidth(), 3u);
    EXPECT_EQ(first->GetHeight(), 2u);
    EXPECT_EQ(ComponentsOf(*level, Class_CObjectComponent_2DTileMap), 3u);
    EXPECT_EQ(ComponentsOf(*level, Class_CObjectComponent_2DTileMapPhysics), 3u);

    auto* drawing = static_cast<CObjectComponent_2DTileMap*>(level->GetObjectComponent(Class_CObjectComponent_2DTileMap));
    EXPECT_EQ(drawing->GetTileMapResource(), first);
    EXPECT_EQ(drawing->GetTileSizeX(), 50.0f);
}

// Zero is a valid size in either direction; negative counts and totals past the limit are what
// gets refused. The 0 x 4 map keeps its 4 rows, and the second map gets the name with number 0.
TEST_F(TileMapScript, MapsWithoutRowsOrColumnsAreMade)
{
    CWorldObject* level = Scripted("level");
    EXPECT_EQ(Eval(level, "Self:CreateTileMapComponent(0, 4) ~= nil, Self:CreateTileMapComponent(4, 0) ~= nil"),
              "true,true");
    ASSERT_NE(Registered("tilemap.tlmp"), nullptr);
    EXPECT_EQ(Registered("tilemap.tlmp")->GetWidth(), 0u);
    EXPECT_EQ(Registered("tilemap.tlmp")->GetHeight(), 4u);
    ASSERT_NE(Registered("tilemap_0.tlmp"), nullptr);
    EXPECT_EQ(Registered("tilemap_0.tlmp")->GetHeight(), 0u);
}

TEST_F(TileMapScript, BadSizesOrAnObjectOutsideAnyWorldCreateNothingAndSayWhy)
{
    struct Case
    {
        const char* Call;
        const char* Log;
    };
    // 4096 x 4096 is exactly 16,777,216, so a 4097th column exceeds the limit by 4096 cells. With
    // 0 columns the product is 0 whatever the height, so the row count needs its own limit. The
    // dot call with nil reaches the function with no object at all.
    const Case cases[] = {
        {"Self:CreateTileMapComponent(-1, 10)", "ERROR: CreateTileMapComponent(): a map of -1 x 10 cells"},
        {"Self:CreateTileMapComponent(10, -1)", "ERROR: CreateTileMapComponent(): a map of 10 x -1 cells"},
        // One past 16,777,216 cells, the most a tile-map file holds.
        {"Self:CreateTileMapComponent(4097, 4096)", "ERROR: CreateTileMapComponent(): a map of 4097 x 4096 cells"},
        // No columns but too many rows: every row costs memory even when it is empty.
        {"Self:CreateTileMapComponent(0, 16777217)", "ERROR: CreateTileMapComponent(): a map of 0 x 16777217 cells"},
        {"Self:CreateTileMapComponent(10, 10, 0)", "ERROR: CreateTileMapComponent(): tile size 0 is not above 0"},
        {"Self:CreateTileMapComponent(10, 10, -100)", "ERROR: CreateTileMapComponent(): tile size -100 is not above 0"},
        {"Self.CreateTileMapComponent(nil)", "Lua error retrieving 'userdata' parameter for world object at index 0"},
    };
    CWorldObject* level = Scripted("level");
    for (const Case& c : cases)
    {
        std::string log;
        // select('#', ...) counts the values returned, so "0" means the call gave back nothing,
        // not even a nil.
        EXPECT_EQ(Eval(level, std::string("select('#', ") + c.Call + ")", &log), "0") << c.Call;
        EXPECT_NE(log.find(c.Log), std::string::npos) << c.Call << "\n" << log;
    }

    // An object that left its world (or never joined one) gets nothing either.
    CSmartPointer<CWorldObject> loose(new CWorldObject(CIndexedString(CString("loose"), CIndexedString::NoNumber)));
    level->GetScript()->SetGlobal("Loose", loose.Get());
    std::string log;
    EXPECT_EQ(Eval(level, "select('#', Self.CreateTileMapComponent(Loose))", &log), "0");
    EXPECT_NE(log.find("WARNING: CreateTileMapComponent(): 'loose' is in no world."), std::string::npos) << log;
    EXPECT_EQ(loose->GetNumComponents(), 0u);

    // Checked after all the failing calls: none of them left half of the pair behind or used up
    // the first map name.
    EXPECT_EQ(level->GetObjectComponent(Class_CObjectComponent_2DTileMap), nullptr);
    EXPECT_EQ(level->GetObjectComponent(Class_CObjectComponent_2DTileMapPhysics), nullptr);
    EXPECT_EQ(Registered("tilemap.tlmp"), nullptr);
}

TEST_F(TileMapScript, SetTileMapSheetFillsASlotAndABadPathLeavesItEmpty)
{
    CResourceObject_2DTileSheet* sheet = RegisterSheet("art/walls.tlsh");
    CWorldObject* level = Scripted("level");
    // Map is not declared local, so it becomes a Lua global and the later Eval calls can use it.
    Run(level, "Map = Self:CreateTileMapComponent(2, 2)");
    CResourceObject_2DTileMap* map = Registered("tilemap.tlmp");
    ASSERT_NE(map, nullptr);

    Eval(level, "Map:SetTileMapSheet(2, 'art/walls.tlsh')");
    // Filling slot 2 first stretches the list to slots 0, 1 and 2, with the first two empty.
    EXPECT_EQ(map->GetNumTileSheets(), 3u);
    EXPECT_EQ(map->GetTileSheet(2), sheet);

    // A path that does not load still replaces what the slot held, but the list does not shrink.
    Eval(level, "Map:SetTileMapSheet(2, 'art/missing.tlsh')");
    EXPECT_EQ(map->GetNumTileSheets(), 3u);
    EXPECT_EQ(map->GetTileSheet(2), nullptr);

    // A slot no cell's 8-bit sheet index can name would only grow the list.
    for (const char* slot : {"-1", "256"})
    {
        std::string log;
        Eval(level, std::string("Map:SetTileMapSheet(") + slot + ", 'art/walls.tlsh')", &log);
        EXPECT_NE(log.find(std::string("ERROR: SetTileMapSheet(): sheet slot ") + slot + " is outside 0 to 255."),
                  std::string::npos)
            << log;
    }
    EXPECT_EQ(map->GetNumTileSheets(), 3u);

    // Called on the level object, not a map: nothing.
    Eval(level, "Self:SetTileMapSheet(0, 'art/walls.tlsh')");
    EXPECT_EQ(map->GetTileSheet(0), nullptr);
}

TEST_F(TileMapScript, SetTileMapTileWritesTheSheetsFlagsAndLeavesEverythingElseAlone)
{
    RegisterSheet("art/walls.tlsh");
    CWorldObject* level = Scripted("level");
    Run(level, "Map = Self:CreateTileMapComponent(3, 2) Map:SetTileMapSheet(1, 'art/walls.tlsh')");
    CResourceObject_2DTileMap* map = Registered("tilemap.tlmp");
    ASSERT_NE(map, nullptr);

    // The arguments are column, row, sheet slot and tile. The cell also receives the flags the
    // sheet has for that tile: 3 for tile 3, and 0 for tile 5 below.
    Eval(level, "Map:SetTileMapTile(2, 1, 1, 3)");
    // The extra parentheses are needed because the commas inside the braces would otherwise split
    // the macro's arguments.
    EXPECT_EQ(map->GetTile(2, 1), (CTile{1, 3, 3}));
    Eval(level, "Map:SetTileMapTile(0, 0, 1, 5)");
    EXPECT_EQ(map->GetTile(0, 0), (CTile{1, 5, 0}));

    struct Case
    {
        const char* Call;
        const char* Log; // empty: nothing is said
    };
    // On this 3 x 2 map column 3 and row 2 are the first ones outside. Slot -255 would, like 257,
    // become 1 in 8 bits, and tile 259 would become 3, the blocking tile, so the ranges must be
    // checked before the numbers are narrowed. Bad cells and slots are passed over silently, while
    // bad tiles are logged.
    const Case unchanged[] = {
        {"Map:SetTileMapTile(3, 0, 1, 3)", ""},
        {"Map:SetTileMapTile(0, 2, 1, 3)", ""},
        {"Map:SetTileMapTile(-1, 0, 1, 3)", ""},
        {"Map:SetTileMapTile(1, 1, 0, 3)", ""},   // slot 0 holds no sheet
        {"Map:SetTileMapTile(1, 1, 2, 3)", ""},   // beyond the slots
        {"Map:SetTileMapTile(1, 1, 257, 3)", ""}, // would be slot 1 in 8 bits
        {"Map:SetTileMapTile(1, 1, -255, 3)", ""},
        {"Map:SetTileMapTile(1, 1, 1, 259)", "ERROR: SetTileMapTile(): tile 259 is outside 0 to 255."},
        {"Map:SetTileMapTile(1, 1, 1, -1)", "ERROR: SetTileMapTile(): tile -1 is outside 0 to 255."},
        {"Self:SetTileMapTile(1, 1, 1, 3)", ""},
    };
    // Copies of all six cells, indexed [y][x], taken after the two good writes. Cell (1,1), the
    // usual target of the calls above, is still empty, so a wrongful write would show.
    const CTile before[2][3] = {{map->GetTile(0, 0), map->GetTile(1, 0), map->GetTile(2, 0)},
                                {map->GetTile(0, 1), map->GetTile(1, 1), map->GetTile(2, 1)}};
    for (const Case& c : unchanged)
    {
        std::string log;
        Eval(level, c.Call, &log);
        if (*c.Log)
            EXPECT_NE(log.find(c.Log), std::string::npos) << c.Call << "\n" << log;
        else
            EXPECT_EQ(log, "") << c.Call;
        // All cells are compared after each call, so a write that lands in the wrong place is
        // found and blamed on the call that made it.
        for (unsigned int y = 0; y < 2; ++y)
            for (unsigned int x = 0; x < 3; ++x)
                EXPECT_EQ(map->GetTile(x, y), before[y][x]) << c.Call << " at " << x << "," << y;
    }
}
