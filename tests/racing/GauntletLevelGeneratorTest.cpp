// The gauntlet level generator: its populator rule file, a whole generation run into a tile map of two known rooms
// (placing, restrictions, callbacks, path data, spawner pools, doors), the level-load and begin-play steps, and the
// script function.

#include "components/PhysicsBodySupport.h"

#include "Components/GameComponent_GauntletGame.h"
#include "Components/ObjectComponent_GauntletLevelGenerator.h"
#include "framework/AI/pathfinding/WorldObject_PathData.h"
#include "framework/components/BasicScriptRegisterer.h"
#include "framework/components/ObjectComponent_2DTileMap.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ResourceObject_2DTileMap.h"
#include "framework/components/ResourceObject_2DTileSheet.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceManager.h"
#include "framework/core/ResourceObject_Script.h"
#include "framework/core/Script.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/worldobjects/WorldObject_Group.h"
#include "support/LogLines.h"

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
using CPopulatorData = CObjectComponent_GauntletLevelGenerator::CPopulatorData;

// Two rooms side by side, from a start door in the middle of a 20 x 12 map facing right: room 0 is the 6 x 6 hall
// at cell (11, 4) (doors left and up), room 1 the 5 x 5 closet at (6, 4) joined to the hall's left door (no room has
// a door down for the hall's upper one). Tiles are 100 square and the map object stands at the origin.
const char Generator[] = "<RoomGenerator>"
                         "<Room resource='rooms/hall.tlmp' priority='10'>"
                         "<Door x='0' y='2' w='1' h='1' direction='left' resource='objects/door.obx'/>"
                         "<Door x='2' y='0' w='1' h='1' direction='up' resource='objects/door.obx'/></Room>"
                         "<Room resource='rooms/closet.tlmp' priority='10'>"
                         "<Door x='4' y='2' w='1' h='1' direction='right' resource='objects/door.obx'/></Room>"
                         "<StartDoor direction='right' range_x='0' range_y='0'/>"
                         "</RoomGenerator>";

// Runs the level generator on a small map whose layout is known in advance, so that rooms, doors
// and placed objects can be compared with exact cells and positions. The fixture registers two
// room templates, writes the generator file and object templates to a test folder, and puts a tile
// map object into the world. Most tests then call Generate with a rule fragment, which seeds the
// random numbers, runs the generation and leaves the path data and the log in members; Made picks
// the placed objects out of the returned group. The remaining tests go through rule reading, the
// component's load and begin-play steps, or the script function.
class GauntletLevelGeneratorTest : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        Sheet = new CResourceObject_2DTileSheet("tiles.tlsh");
        Sheet->SetTexture(new CResourceObject_Texture("tiles", 256, 128, PF_RGBA8888));
        Sheet->SetTileFlags(2, 1);
        // The sizes and paths must match the rooms named in the generator text, since the expected
        // cells and door positions are worked out from them.
        Room("rooms/hall.tlmp", 6, 6);
        Room("rooms/closet.tlmp", 5, 5);
        Folder.WriteFile("gen.tlgen", Generator);
        for (const char* name : {"door", "crate", "other"})
            Folder.WriteFile(std::string("objects/") + name + ".obx", "<object class='CWorldObject'/>");
        // The start object carries an inventory component so that a test can look at whether its
        // parts were activated when it was placed.
        Folder.WriteFile("objects/start.obx",
                         "<object class='CWorldObject'><object class='CObjectComponent_Inventory'/></object>");
        Folder.WriteFile("environments/templates/pathdata.obx", "<object class='CWorldObject_PathData'/>");

        // The map has its size but no tiles yet. It is 20 by 12 cells, large enough for both rooms
        // beside the start door.
        Map = new CResourceObject_2DTileMap(CResourceObject::GetResourceNameForFile(CFile("level/map.tlmp")));
        Map->SetSize(20, 12);
        CaptureStdoutOf([&] {
            MapObject = NewObject("tiles");
            TileMap = new CObjectComponent_2DTileMap(CIndexedString("tilemap", CIndexedString::NoNumber));
            TileMap->SetTileSize(100.0f, 100.0f);
            // The map object is in the world before any generation, which is required: a tile map
            // in no world generates nothing.
            MapObject->AddObjectComponent(*TileMap, true);
            TileMap->SetTileMapResource(Map.Get());
        });
    }

    // An all-floor room template registered under the path's resource name.
    void Room(const char* path, unsigned int w, unsigned int h)
    {
        // The template is named the way a loaded file would be, so the generator's lookup by path
        // finds this map and no room file has to exist in the folder.
        auto* map = new CResourceObject_2DTileMap(CResourceObject::GetResourceNameForFile(CFile(path)));
        map->SetSize(w, h);
        // The sheet goes into slot 1 because the floor tile below refers to its sheet by that
        // index.
        map->SetTileSheet(1, Sheet.Get());
        CResourceObject_2DTileMap::CTile floor;
        floor.SheetIndex = 1;
        floor.TileIndex = 1;
        for (unsigned int y = 0; y < h; ++y)
            for (unsigned int x = 0; x < w; ++x)
                map->SetTile(x, y, floor);
        CResourceObject::ResourceManager.RegisterResource(*map);
        // The smart pointer keeps the template alive for the whole test, beyond the raw pointer
        // that goes out of scope here.
        Held.push_back(map);
    }

    // Runs the generation with the rules; what was logged goes to Log.
    CWorldObject_Group* Generate(const std::string& rules, bool activate = true, unsigned int seed = 7)
    {
        Folder.WriteFile("rules.xml", "<Populator>" + rules + "</Populator>");
        CWorldObject_Group* group = nullptr;
        CLogLines lines;
        // Seeding right before the run makes the result depend on the seed alone and not on what
        // earlier code drew.
        std::srand(seed);
        Log = CaptureStdoutOf([&] {
            group = CObjectComponent_GauntletLevelGenerator::GenerateWorld(CFile("gen.tlgen"), CFile("rules.xml"),
                                                                           TileMap, PathData, activate);
        });
        // Script print output arrives on stdout and the engine's messages through the line
        // collector, so both are joined to let a test search one text.
        Log += lines.Text;
        return group;
    }

    // The group's children made from the template of that name ("crate"), by position.
    static std::vector<C3DVector> Made(const CWorldObject_Group& group, const char* name)
    {
        std::vector<C3DVector> found;
        for (unsigned int i = 0; i < group.GetNumChildren(); ++i)
        {
            const CWorldObjectBase* child = group.GetChild(i);
            const CResourceObject_ObjectTemplate* from = child ? child->GetTemplate() : nullptr;
            if (from && from->GetFileSource().GetFileName() == CString(name))
                found.push_back(child->GetPosition());
        }
        return found;
    }

    // Sheet, Held and Map are smart pointers because the fixture creates these resources itself
    // and they must outlive each generation. The plain pointers below hold nothing alive.
    CSmartPointer<CResourceObject_2DTileSheet> Sheet;
    std::vector<CSmartPointer<CResourceObject_2DTileMap>> Held;
    CSmartPointer<CResourceObject_2DTileMap> Map;
    CWorldObject* MapObject = nullptr;
    CObjectComponent_2DTileMap* TileMap = nullptr;
    CWorldObject_PathData* PathData = nullptr;
    std::string Log;
};

// Room anchors and the hall's and closet's door objects, from the layout above.
const C3DVector HallAnchor(1400.0f, -800.0f, 10.0f);
// The numbers follow from the cell plus half the size in whole tiles, with y running downwards and
// one row further. The hall gives x (11 + 3) * 100 = 1400 and y -(4 + 3 + 1) * 100 = -800. The
// closet's 5 halves to 2, giving (6 + 2) * 100 = 800 and -(4 + 2 + 1) * 100 = -700.
const C3DVector ClosetAnchor(800.0f, -700.0f, 10.0f);

// Positions are sums of floats, so a hundredth of a unit is allowed where the tiles are 100 wide.
bool Near(const C3DVector& a, const C3DVector& b) { return (a - b).GetMagnitude() < 0.01f; }
} // namespace

// Reads rule files without generating anything, which shows the defaults of left-out attributes
// and what remains of entries that are incomplete or broken.
TEST_F(GauntletLevelGeneratorTest, RuleFile_DefaultsRestrictionsScriptAndMissingFile)
{
    // The root element is called Rules here and Populator in the other tests, and both are read
    // alike. The unknown element at the end must be passed over without spoiling the rest.
    Folder.WriteFile("rules.xml",
                     "<Rules><SpawnerPool><ObjectTemplate resource='objects/crate.obx'/></SpawnerPool>"
                     "<SpawnerPool probability='55' probability_func='Chance' min_size='4' reserved_space='2'/>"
                     "<Object name='Key' resource='objects/missing.obx'><Restriction name='Door'/>"
                     "<Restriction name='Start' min_distance='2' max_distance='3'/></Object>"
                     "<Object name='Key' min_size='5' max_size='9'/>"
                     "<Script>function Chance() return 1 end</Script><Unknown/></Rules>");
    CPopulatorData data;
    CaptureStdoutOf([&] { CObjectComponent_GauntletLevelGenerator::ReadPopulatorRuleFile(CFile("rules.xml"), data); });
    ASSERT_EQ(data.SpawnerPools.size(), 2u);
    // The first pool gives no attributes, so these are the defaults; the second sets each of them.
    EXPECT_EQ(data.SpawnerPools[0].probability, 20.0f);
    EXPECT_EQ(data.SpawnerPools[0].min_size, 0);
    EXPECT_EQ(data.SpawnerPools[0].reserved_space, 0);
    EXPECT_TRUE(data.SpawnerPools[0].probability_func.empty());
    ASSERT_EQ(data.SpawnerPools[0].Items.size(), 1u);
    EXPECT_TRUE(data.SpawnerPools[0].Items[0].Template);
    EXPECT_EQ(data.SpawnerPools[1].probability, 55.0f);
    EXPECT_EQ(data.SpawnerPools[1].probability_func, CString("Chance"));
    EXPECT_EQ(data.SpawnerPools[1].min_size, 4);
    EXPECT_EQ(data.SpawnerPools[1].reserved_space, 2);

    // Two objects share the name Key and both are kept, so a repeated name adds an entry rather
    // than replacing one.
    ASSERT_EQ(data.Objects.size(), 2u);
    const CPopulatorData::CPopulatorObject& key = data.Objects[0];
    EXPECT_EQ(key.min_size, 3);
    EXPECT_EQ(key.max_size, 1000);
    // -1 marks an object that has no room yet; room numbers start at 0, so 0 could not serve for
    // that.
    EXPECT_EQ(key.PlacedRoom, -1);
    EXPECT_FALSE(key.Resource) << "a template that does not load leaves none";
    ASSERT_EQ(key.Restrictions.size(), 2u);
    // Without limits a restriction spans 0 to 1000 door steps, which rules out no room in a small
    // level.
    EXPECT_EQ(key.Restrictions[0].min_distance, 0);
    EXPECT_EQ(key.Restrictions[0].max_distance, 1000);
    EXPECT_EQ(key.Restrictions[1].min_distance, 2);
    EXPECT_EQ(key.Restrictions[1].max_distance, 3);
    EXPECT_EQ(data.Objects[1].min_size, 5);
    EXPECT_EQ(data.Objects[1].max_size, 9);
    EXPECT_EQ(data.GetNamedObject(CString("Key")), &data.Objects[0]) << "the first of that name";
    EXPECT_EQ(data.GetNamedObject(CString("key")), nullptr) << "names compare exactly";

    // The object exists after each read, so the question is whether it is open and knows the
    // function, not just whether the pointer is set.
    ASSERT_NE(data.PopulatorScript, nullptr);
    EXPECT_TRUE(data.PopulatorScript->IsOpen());
    EXPECT_EQ(data.PopulatorScript->GetScriptName(), CString("populatorscript"));
    EXPECT_EQ(data.ScriptText->GetResourceName(), CString("LevelPopulatorScript"));
    EXPECT_TRUE(data.PopulatorScript->DoesFunctionExist(CString("Chance")));

    // Three inputs without a usable script: a file that does not exist, a script element with no
    // text, and XML that breaks off.
    for (const char* text : {"", "<Rules><Script></Script></Rules>", "<Rules"})
    {
        CPopulatorData empty;
        // The length of the text makes each path different: other0.xml, other32.xml and
        // other6.xml. The first is not written, which makes it the missing file.
        const std::string path = std::string("other") + std::to_string(std::string(text).size()) + ".xml";
        if (*text)
            Folder.WriteFile(path, text);
        CaptureStdoutOf([&] { CObjectComponent_GauntletLevelGenerator::ReadPopulatorRuleFile(CFile(path.c_str()), empty); });
        EXPECT_TRUE(empty.Objects.empty() && empty.SpawnerPools.empty()) << text;
        // Even after a failed read the script object can be asked; it is closed, not null.
        EXPECT_FALSE(empty.PopulatorScript->IsOpen()) << text;
    }
}

// Follows a complete run from the rules to the group, the callbacks, the doors and the path data,
// then repeats it to show that the seed fixes the outcome.
TEST_F(GauntletLevelGeneratorTest, Run_PlacesObjectsDoorsAndPathDataInTheKnownRooms)
{
    // Start takes the only 6-wide room; Other must be a door step away from it, Later names an object placed after
    // it (nothing imposed) and Keyless claims a room without a template.
    const std::string rules =
        "<Object name='Start' resource='objects/start.obx' min_size='6'/>"
        "<Object name='Other' resource='objects/other.obx'><Restriction name='Start' min_distance='1'/>"
        "<Restriction name='Later' min_distance='5'/></Object>"
        "<Object name='Keyless'/>"
        "<Object name='Later' resource='objects/other.obx'/>"
        "<Script>function OnActivate(world, map, group, sx, sy) print('activate', world ~= nil, map ~= nil, "
        "group ~= nil, sx, sy) end\n"
        "function OnRoomCreated(i, x, y, w, h, doors) print('room', i, x, y, w, h, doors) end</Script>";
    CWorldObject_Group* group = Generate(rules);
    ASSERT_NE(group, nullptr) << Log;
    EXPECT_EQ(group->GetWorld(), TheWorld);
    EXPECT_TRUE(Near(group->GetPosition(), C3DVector(-200.0f, -200.0f, 0.0f)));
    ASSERT_GT(group->GetNumChildren(), 0u);
    // The map object becomes the first child, ahead of everything placed, so the placed objects
    // start at index 1.
    EXPECT_EQ(group->GetChild(0), MapObject);

    // print() writes its arguments one after another.
    EXPECT_NE(Log.find("activatetruetruetrue100100"), std::string::npos) << Log;
    // Read as room 0 at cell 11, 4 with size 6 by 6 and 2 doors.
    EXPECT_NE(Log.find("room0114662"), std::string::npos) << Log;
    // Read as room 1 at cell 6, 4 with size 5 by 5 and 1 door.
    EXPECT_NE(Log.find("room164551"), std::string::npos) << Log;

    const std::vector<C3DVector> start = Made(*group, "start"), other = Made(*group, "other");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_TRUE(Near(start[0], HallAnchor));
    // Other and Later use the same template, so two are found. Other comes first because it stands
    // first in the rules.
    ASSERT_EQ(other.size(), 2u);
    EXPECT_TRUE(Near(other[0], ClosetAnchor)) << "one door step from the start";
    EXPECT_EQ(Log.find("Failed to place"), std::string::npos) << Log;

    // The joined opening gets one door object from each room. The hall's door is at cell (11 + 0,
    // 4 + 2), giving x 1100 and y -(6 + 1) * 100 = -700; the closet's is at (6 + 4, 4 + 2), giving
    // x 1000 in the same row.
    const std::vector<C3DVector> doors = Made(*group, "door");
    ASSERT_EQ(doors.size(), 2u) << "the hall's upper door leads nowhere";
    EXPECT_TRUE(Near(doors[0], C3DVector(1100.0f, -700.0f, 0.0f)));
    EXPECT_TRUE(Near(doors[1], C3DVector(1000.0f, -700.0f, 0.0f)));

    ASSERT_NE(PathData, nullptr);
    // This is the hall's anchor moved by half a tile, 50 to the right and 50 down, so the path
    // data stands in the room that holds Start.
    EXPECT_TRUE(Near(PathData->GetPosition(), C3DVector(1450.0f, -850.0f, 10.0f)));
    const CProperty* published =
        Game->GetGameProperties().GetProperty(CString("game.world.pathbuilder"), PropertyType_Object);
    ASSERT_NE(published, nullptr);
    // The property refers to the object itself, and its text form is the object's name, which is
    // what other code can find it by.
    EXPECT_EQ(published->ToString(), PathData->GetName().GetString());

    // The same seed, the same level.
    std::vector<C3DVector> first;
    // Positions are copied out before the second run, so the comparison needs nothing from the
    // first group. Index 0 is the map and is skipped.
    for (unsigned int i = 1; i < group->GetNumChildren(); ++i)
        first.push_back(group->GetChild(i)->GetPosition());
    // The same map object is used again, so this also shows that a map can be generated into a
    // second time.
    CWorldObject_Group* again = Generate(rules);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->GetNumChildren(), first.size() + 1);
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(Near(again->GetChild(static_cast<unsigned int>(i + 1))->GetPosition(), first[i]));
}

// Shows the two fallbacks in turn: first the distance restrictions are dropped, and if that does
// not help, room 0 is taken whatever its size.
TEST_F(GauntletLevelGeneratorTest, Run_AnObjectThatFitsNowhereLogsTwiceAndTakesRoomZero)
{
    // Giant asks for 7 tiles and the larger room has 6, so dropping distances cannot help it. Far
    // asks for three door steps from Giant, but the two rooms are only one step apart; once that
    // is dropped, its size of 6 fits the hall.
    CWorldObject_Group* group = Generate("<Object name='Giant' resource='objects/other.obx' min_size='7'/>"
                                         "<Object name='Far' resource='objects/start.obx' min_size='6'>"
                                         "<Restriction name='Giant' min_distance='3'/></Object>");
    ASSERT_NE(group, nullptr);
    EXPECT_NE(Log.find("CObjectComponent_GauntletLevelGenerator::GenerateWorld: Failed to place object 'Giant' - "
                       "retrying with no distance restrictions\n"),
              std::string::npos)
        << Log;
    EXPECT_NE(Log.find("CObjectComponent_GauntletLevelGenerator::GenerateWorld: ***** Still Failed to place object "
                       "'Giant' -just using room 0\n"),
              std::string::npos)
        << Log;
    // Far's restriction fails everywhere; the retry drops it and the hall fits.
    EXPECT_NE(Log.find("Failed to place object 'Far' - retrying"), std::string::npos) << Log;
    EXPECT_EQ(Log.find("Still Failed to place object 'Far'"), std::string::npos) << Log;
    ASSERT_EQ(Made(*group, "other").size(), 1u);
    // Room 0 is the hall, so the object that fits nowhere and the one placed by the retry end up
    // at the same anchor.
    EXPECT_TRUE(Near(Made(*group, "other")[0], HallAnchor));
    EXPECT_TRUE(Near(Made(*group, "start")[0], HallAnchor));
}

// Each case has its own rules, the number of crates they must give and the room in which those
// crates have to lie.
TEST_F(GauntletLevelGeneratorTest, Run_PoolsSkipTheStartRoomAndReservedTiles)
{
    const char* crates = "<ObjectTemplate resource='objects/crate.obx'/>";
    // A probability of 100 fills each free tile and 0 none, which takes chance out of the counts.
    // With 4 reserved, a crate uses up 5 tiles, so 25 give 5; with 5 reserved, 36 / 6 gives 6. A
    // named function replaces the fixed probability: without a script 100 gives nothing, and with
    // one 0 still gives a crate. A pool's min_size of 5 is not met by the closet of 5 tiles.
    const struct
    {
        const char* Case;
        std::string Rules;
        size_t Crates;
        C3DVector Room;
    } cases[] = {
        // Start (any case) in the hall: only the closet's 25 free tiles take crates; 4 skipped after each.
        {"start in the hall", std::string("<Object name='sTaRt' min_size='6'/><SpawnerPool probability='100' "
                                          "reserved_space='4'>") + crates + "</SpawnerPool>", 5, ClosetAnchor},
        // The last "Start" decides: the closet is the start room and the hall (room 0) takes 36 / 6 crates.
        {"the last start", std::string("<Object name='Start' min_size='6'/><Object name='Mark' min_size='6'/>"
                                       "<Object name='START'><Restriction name='Mark' min_distance='1'/></Object>"
                                       "<SpawnerPool probability='100' reserved_space='5'>") + crates + "</SpawnerPool>",
         6, HallAnchor},
        {"probability 0", std::string("<Object name='Start' min_size='6'/><SpawnerPool probability='0'>") + crates +
                              "</SpawnerPool>", 0, ClosetAnchor},
        {"too small a room", std::string("<Object name='Start' min_size='6'/><SpawnerPool probability='100' "
                                         "min_size='5'>") + crates + "</SpawnerPool>", 0, ClosetAnchor},
        {"a function without a script", std::string("<Object name='Start' min_size='6'/><SpawnerPool "
                                                    "probability='100' probability_func='Chance'>") + crates +
                                            "</SpawnerPool>", 0, ClosetAnchor},
        {"a function's chance", std::string("<Object name='Start' min_size='6'/><SpawnerPool probability='0' "
                                            "probability_func='Chance' reserved_space='24'>") + crates +
                                    "</SpawnerPool><Script>function Chance(i, x, y) if i == 1 and x == 650 and "
                                    "y == -450 then return 101 end return 0 end</Script>", 1, ClosetAnchor},
    };
    for (const auto& c : cases)
    {
        CWorldObject_Group* group = Generate(c.Rules);
        ASSERT_NE(group, nullptr) << c.Case;
        const std::vector<C3DVector> made = Made(*group, "crate");
        EXPECT_EQ(made.size(), c.Crates) << c.Case << "\n" << Log;
        for (const C3DVector& p : made)
        {
            // Tile centres of the room, 20 above the map.
            EXPECT_LT(std::abs(p.X - c.Room.X), 300.0f) << c.Case;
            EXPECT_EQ(p.Z, 20.0f) << c.Case;
            // Tiles are 100 wide and start at multiples of 100, so a centre ends in 50.
            EXPECT_EQ(static_cast<int>(p.X) % 100, 50) << c.Case;
        }
        if (std::string(c.Case) == "a function's chance" && !made.empty())
        {
            // This is the centre of the closet's first cell at 6, 4, the one tile for which the
            // script answers 101. The 24 reserved tiles are the rest of the closet's 25.
            EXPECT_TRUE(Near(made[0], C3DVector(650.0f, -450.0f, 20.0f)));
        }
    }
}

// Covers the two ways a run can come to nothing: with no rooms there is still a group holding the
// map, while a map that cannot be used gives no group.
TEST_F(GauntletLevelGeneratorTest, Run_WithoutRoomsLeavesTheGroupWithTheMapOnly)
{
    Folder.WriteFile("rules.xml", "<Populator><Object name='Start'/></Populator>");
    CWorldObject_Group* group = nullptr;
    CLogLines lines;
    CaptureStdoutOf([&] {
        group = CObjectComponent_GauntletLevelGenerator::GenerateWorld(CFile("missing.tlgen"), CFile("rules.xml"),
                                                                       TileMap, PathData, true);
    });
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetNumChildren(), 1u);
    // Path data stands in a room, so without rooms none is made and the pointer stays null.
    EXPECT_EQ(PathData, nullptr);
    EXPECT_TRUE(lines.Contains("WARNING: CObjectComponent_GauntletLevelGenerator::GenerateWorld: missing.tlgen gave no "
                               "room"))
        << lines.Text;

    // A map in no world generates nothing.
    auto* loose = new CObjectComponent_2DTileMap(CIndexedString("loose", CIndexedString::NoNumber));
    // No object takes this component, so the smart pointer holds it and releases it at the end of
    // the test.
    CSmartPointer<CObjectComponentBase> hold(loose);
    EXPECT_EQ(CObjectComponent_GauntletLevelGenerator::GenerateWorld(CFile("gen.tlgen"), CFile("rules.xml"), loose,
                                                                     PathData, true),
              nullptr);
    EXPECT_EQ(CObjectComponent_GauntletLevelGenerator::GenerateWorld(CFile("gen.tlgen"), CFile("rules.xml"), nullptr,
                                                                     PathData, true),
              nullptr);
}

// The component splits the work over two calls: PostSerialize generates the level and places the
// path data, and OnBeginPlay builds the navigation graph in it. The graph cannot come earlier
// because it needs the world's bounds and a floor to stand on.
TEST_F(GauntletLevelGeneratorTest, Component_GeneratesOnLoadBuildsAtBeginPlayAndNeedsATileMap)
{
    Folder.WriteFile("rules.xml", "<Populator><Object name='Start' resource='objects/start.obx'/></Populator>");
    auto* generator = new CObjectComponent_GauntletLevelGenerator(CIndexedString("gen", CIndexedString::NoNumber));
    CaptureStdoutOf([&] {
        // The component reads its file names before it is attached, and neither step generates
        // anything yet.
        generator->ReadFromXML(*Parse("<c rule_file='gen.tlgen' populator_rule_file='rules.xml'/>"));
        MapObject->AddObjectComponent(*generator, true);
    });
    EXPECT_EQ(generator->rule_file, CString("gen.tlgen"));
    CXmlElement written(CString("c"));
    generator->WriteToXML(written, true);
    EXPECT_EQ(written.getStringAttribute("populator_rule_file", CString::EmptyString), CString("rules.xml"));

    // The floor the navigation graph's nodes stand on, reaching above the path data so that they lie in the level's bounds.
    Body<CObjectComponent_Physics>(Solid(C3DVector(0.0f, -1200.0f, -10.0f), C3DVector(2000.0f, 0.0f, 40.0f),
                                         "<Flags BlocksPathBuilding='false'/>"),
                                   C3DVector(), "floor");
    // The component calls the generator itself, so the seeding that Generate does has to be done
    // here by hand.
    std::srand(3);
    CaptureStdoutOf([&] { generator->PostSerialize(); });
    CWorldObject_PathData* placed = generator->GetGeneratedPathData();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetWorld(), TheWorld);
    // The object is placed but holds no graph before play begins.
    EXPECT_EQ(placed->GetPathData(), nullptr);
    // A level's activation works out the world's bounds, within which the graph grows.
    CaptureStdoutOf([&] {
        // The order matters: the bounds must cover the generated level before the graph grows
        // within them, or there would be no room for its nodes.
        TheWorld->CalculateBounds();
        generator->OnBeginPlay();
    });
    ASSERT_NE(placed->GetPathData(), nullptr);
    // A graph that exists but is empty would pass the check above, so the nodes are counted too.
    EXPECT_GT(placed->GetPathData()->GetNumNodes(), 0u);

    // Without a tile map: nothing.
    CWorldObject* bare = NewObject("bare");
    auto* idle = new CObjectComponent_GauntletLevelGenerator(CIndexedString("idle", CIndexedString::NoNumber));
    // A rule file is set, so the missing tile map is the one thing that keeps this component from
    // generating.
    idle->rule_file = "gen.tlgen";
    bare->AddObjectComponent(*idle, true);
    CaptureStdoutOf([&] {
        idle->PostSerialize();
        idle->OnBeginPlay();
    });
    EXPECT_EQ(idle->GetGeneratedPathData(), nullptr);
}

// Calls the generator from a script and, within that run, once more from a populator callback, to
// show both the normal result and the refusal of a nested run.
TEST_F(GauntletLevelGeneratorTest, ScriptFunction_GeneratesWithActivationAndReturnsTheGroup)
{
    // The callback prints whether its own call returned nil, so "inner true" in the log means that
    // the nested run was turned down.
    Folder.WriteFile("rules.xml", "<Populator><Object name='Start' resource='objects/start.obx'/>"
                                  "<Script>function OnActivate(world, map) print('inner ', "
                                  "GauntletGenerateWorld(map, 'gen.tlgen', 'rules.xml') == nil) end</Script>"
                                  "</Populator>");
    auto* game = new CGameComponent_GauntletGame(CIndexedString("Gauntlet", CIndexedString::NoNumber));
    Game->AddGameComponent(*game, CGameComponent::eScopeGame);
    auto* text = new CResourceObject_Script(CString("GenerateTest"));
    CSmartPointer<CResourceObject_Script> held(text);
    const std::string source = "function Run(map) group = GauntletGenerateWorld(map, 'gen.tlgen', 'rules.xml') "
                               "print('group ', group ~= nil) end";
    text->SetText(const_cast<char*>(source.c_str()), static_cast<unsigned int>(source.size()), false);
    CBasicScriptRegisterer registerer;
    CScript script;
    CaptureStdoutOf([&] { script.Open(&registerer, nullptr, *text, CString("GenerateTest")); });
    CManagedPropertyArray args;
    // The script gets the world object that carries the tile map, not the tile map component.
    args.AddObject(MapObject);
    std::srand(5);
    const std::string log = CaptureStdoutOf([&] { script.CallVoidFunction("Run", args); });
    EXPECT_NE(log.find("group true"), std::string::npos) << log;
    // A populator callback that regenerates the same map is refused, not recursed into.
    EXPECT_NE(log.find("ERROR: CObjectComponent_GauntletLevelGenerator::GenerateWorld: called from inside a generation "
                       "run"),
              std::string::npos)
        << log;
    // The refusal reaches the script as nil and the callback goes on to print, so the outer run is
    // not broken off by it.
    EXPECT_NE(log.find("inner true"), std::string::npos) << log;
    EXPECT_EQ(MapObject->GetWorld(), TheWorld) << "taken out and put back";
    // The group stays inside the script, so the placed objects are looked for among the objects of
    // the world.
    bool found = false;
    for (const CSmartPointer<CWorldObjectBase>& object : TheWorld->GetObjects())
    {
        const CResourceObject_ObjectTemplate* from = object ? object->GetTemplate() : nullptr;
        if (from && from->GetFileSource().GetFileName() == CString("start"))
        {
            found = true;
            const CObjectComponentBase* part = object->GetObjectComponent(Class_CObjectComponent_Inventory);
            // The check stops the test if the component is missing, because the next line reads
            // through the pointer.
            ASSERT_NE(part, nullptr);
            EXPECT_TRUE(part->IsActive()) << "added with activation";
        }
        if (auto* pathData = dynamic_cast<CWorldObject_PathData*>(object.Get()))
        {
            // The path data object is there, but its graph is not: the script function places it
            // without building the navigation data.
            EXPECT_EQ(pathData->GetPathData(), nullptr) << "no navigation data unless asked";
        }
    }
    EXPECT_TRUE(found);
}

// With a generation seed, what drew random numbers before a run changes nothing it places; without one it does.
TEST_F(GauntletLevelGeneratorTest, Run_AGenerationSeedMakesTheLevelIndependentOfEarlierDraws)
{
    // At a probability of 50 the tiles of the closet are decided by random draws, so a different
    // sequence shows up in which crates exist.
    const std::string rules = "<Object name='Start' min_size='6'/><SpawnerPool probability='50'>"
                              "<ObjectTemplate resource='objects/crate.obx'/></SpawnerPool>";
    // The seed is shared by all runs of the generator. Clearing it in a destructor also covers an
    // early exit from the test, so later tests do not run with a fixed seed.
    struct CClearSeed
    {
        ~CClearSeed() { CObjectComponent_GauntletLevelGenerator::ClearGenerationSeed(); }
    } clear;
    // The number goes to Generate as the seed for std::srand, which stands in for whatever was
    // drawn before the run.
    auto placed = [&](unsigned int before) {
        CWorldObject_Group* group = Generate(rules, true, before);
        return group ? Made(*group, "crate") : std::vector<C3DVector>();
    };
    // Compares position by position, so the crates must also have been placed in the same order.
    auto same = [](const std::vector<C3DVector>& a, const std::vector<C3DVector>& b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!Near(a[i], b[i]))
                return false;
        return true;
    };
    CObjectComponent_GauntletLevelGenerator::SetGenerationSeed(11);
    const std::vector<C3DVector> first = placed(1);
    // Without a crate, the comparisons below would find empty lists equal and prove nothing.
    EXPECT_FALSE(first.empty());
    for (unsigned int before : {2u, 3u, 99u})
        EXPECT_TRUE(same(placed(before), first)) << before;
    // From here the number given to std::srand decides the level again.
    CObjectComponent_GauntletLevelGenerator::ClearGenerationSeed();
    int differing = 0;
    for (unsigned int before : {2u, 3u, 99u})
        differing += same(placed(before), first) ? 0 : 1;
    // One difference among the three runs is enough, since a single run might match the first by
    // chance.
    EXPECT_GT(differing, 0);
}
