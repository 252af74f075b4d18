// The demo game run headless from a copy of its resources, as the README run goes: after the hollow and the ghost the
// game script takes the player to the dungeon, where the demo generates rooms into the level's tile map, puts the
// player in a free cell of the first room and builds the navigation graph from there.
#include "Components/GameComponent_RenderDemo.h"
#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/host/HostEventQueue.h"
#include "Platform/host/HostEventScript.h"
#include "Platform/host/HostRandomSeed.h"
#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/AI/pathfinding/WorldObject_PathData.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_2DTileMap.h"
#include "framework/core/Property.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"
#include "support/DemoStart.h"
#include "support/ProbedApplication.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// What the probe saw in the first frame after the dungeon was built.
struct SDungeonSeen
{
    bool Built = false;
    size_t Rooms = 0;
    // The player's cell on the map, relative to the first room's corner, and whether its tile blocks.
    long long Column = -1, Row = -1;
    long long InRoomColumn = -1, InRoomRow = -1;
    unsigned int RoomWidth = 0, RoomHeight = 0;
    bool PlayerCellBlocks = true;
    bool PlayerAtCellCentre = false;
    std::string PathDataName;
    unsigned int Nodes = 0;
    bool FirstNodeAtPlayer = false;
};
SDungeonSeen Seen;

CObjectBase* Published(CGameFramework& game, const char* path)
{
    CProperty* found = game.GetGameProperties().GetProperty(CString(path), PropertyType_Object);
    return found ? static_cast<CProperty_ObjectReference*>(found)->GetObject() : nullptr;
}

// Looks at the dungeon once the demo has built it, then ends the run.
class CDungeonProbe : public CGameComponent
{
public:
    CDungeonProbe() : CGameComponent(CIndexedString(CString("DungeonProbe"), CIndexedString::NoNumber)) {}
    void Update(float) override
    {
        CGameFramework* game = Owner;
        CGameComponent* found = nullptr;
        if (Seen.Built || !game || !game->GetGameComponent(&found, Class_CGameComponent_RenderDemo))
            return;
        const auto& demo = static_cast<const CGameComponent_RenderDemo&>(*found);
        if (demo.GetDungeonRooms().empty())
            return;
        Seen.Built = true;
        Seen.Rooms = demo.GetDungeonRooms().size();
        const CDungeonGenerationData::CRoom& first = demo.GetDungeonRooms()[0];
        auto* dungeon = dynamic_cast<CWorldObjectBase*>(Published(*game, "demo.objects.dungeon"));
        auto* tiles = dungeon ? dynamic_cast<CObjectComponent_2DTileMap*>(
                                    dungeon->GetObjectComponent(Class_CObjectComponent_2DTileMap))
                              : nullptr;
        CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
        CPlayer* player = players ? players->GetPlayer(0) : nullptr;
        const CWorldObjectBase* body = player ? player->GetWorldObject() : nullptr;
        if (tiles && tiles->GetTileMapResource() && body && first.TileMap)
        {
            const CResourceObject_2DTileMap& map = *tiles->GetTileMapResource();
            const C3DVector at = body->GetPosition() - dungeon->GetPosition();
            const float w = tiles->GetTileSizeX(), h = tiles->GetTileSizeY();
            Seen.Column = static_cast<long long>(std::floor(at.X / w));
            Seen.Row = static_cast<long long>(std::floor(-at.Y / h));
            Seen.PlayerAtCellCentre = std::fabs(at.X - (Seen.Column + 0.5f) * w) < 0.01f &&
                                      std::fabs(-at.Y - (Seen.Row + 0.5f) * h) < 0.01f;
            Seen.InRoomColumn = Seen.Column - first.X;
            Seen.InRoomRow = Seen.Row - first.Y;
            Seen.RoomWidth = first.TileMap->GetWidth();
            Seen.RoomHeight = first.TileMap->GetHeight();
            if (Seen.Column >= 0 && Seen.Row >= 0 && Seen.Column < map.GetWidth() && Seen.Row < map.GetHeight())
            {
                const CResourceObject_2DTileMap::CTile& cell =
                    map.GetTile(static_cast<unsigned int>(Seen.Column), static_cast<unsigned int>(Seen.Row));
                const CResourceObject_2DTileSheet* sheet = map.GetTileSheet(cell.SheetIndex);
                Seen.PlayerCellBlocks = !sheet || (sheet->GetTileFlags(cell.TileIndex) & 1) != 0;
            }
        }
        auto* pathObject = dynamic_cast<CWorldObject_PathData*>(Published(*game, "demo.objects.pathdata"));
        if (const CResourceObject_PathData* data = pathObject ? pathObject->GetPathData() : nullptr)
        {
            Seen.PathDataName = data->GetResourceName().c_str();
            Seen.Nodes = data->GetNumNodes();
            if (body && Seen.Nodes > 0)
            {
                const C3DVector& node = data->GetNode(0).Position;
                Seen.FirstNodeAtPlayer = std::fabs(node.X - body->GetPosition().X) < 0.01f &&
                                         std::fabs(node.Y - body->GetPosition().Y) < 0.01f;
            }
        }
        CHostEventQueue::Push(CHostEvent::Navigator(HostNavigatorEvent_Exit));
    }
};
} // namespace

// Runs the sound thread with the rest of the program.
TEST(ThreadDemoDungeon, TheTourEndsInAGeneratedDungeonWithThePlayerOnAFreeCellOfTheFirstRoomAndAGraphBuiltFromThere)
{
    namespace fs = std::filesystem;
    CTempWorkingFolder folder;
    fs::copy(fs::path(TEST_DATA_DIR) / ".." / ".." / "resources", fs::path(folder.Path()) / "resources",
             fs::copy_options::recursive);
    fs::remove(fs::path(folder.Path()) / "resources" / "hollowpinestorm" / "hollowpinestorm.wad");
    // A fixed game time per frame, so the tour reaches the dungeon; the probe ends the run once it is built, well
    // before the script's own end.
    folder.WriteFile("run.events", "0 step 0.033\n" + DemoTour() + WithDemoStarted("2000 exit\n"));
    setenv(CHostEventScript::EnvironmentVariable, "run.events", 1);
    setenv(CHostRandomSeed::EnvironmentVariable, "1", 1);
    Seen = SDungeonSeen();
    const char* argv[] = {"hollowpine"};
    int result = -1;
    const std::string log =
        CaptureStdoutOf([&] { result = RunPlatformEntry(MakeProbedApplication<CDungeonProbe>, 1, argv); });
    unsetenv(CHostEventScript::EnvironmentVariable);
    unsetenv(CHostRandomSeed::EnvironmentVariable);

    EXPECT_EQ(result, 0);
    ASSERT_TRUE(Seen.Built) << log.substr(log.size() > 20000 ? log.size() - 20000 : 0);
    EXPECT_GT(Seen.Rooms, 1u);
    EXPECT_NE(log.find("demo: the dungeon generated " + std::to_string(Seen.Rooms) + " rooms into its 48 x 32 map"),
              std::string::npos)
        << log;
    // The player stands at the centre of a cell of the first room whose tile does not block.
    EXPECT_TRUE(Seen.PlayerAtCellCentre);
    EXPECT_GE(Seen.InRoomColumn, 0);
    EXPECT_GE(Seen.InRoomRow, 0);
    EXPECT_LT(Seen.InRoomColumn, static_cast<long long>(Seen.RoomWidth));
    EXPECT_LT(Seen.InRoomRow, static_cast<long long>(Seen.RoomHeight));
    EXPECT_FALSE(Seen.PlayerCellBlocks) << "cell " << Seen.Column << ", " << Seen.Row;
    // The builder's registered result, filled from the player's cell: neither the floor nor the player stops it.
    EXPECT_EQ(Seen.PathDataName, "pathdata");
    EXPECT_GT(Seen.Nodes, 1u);
    EXPECT_TRUE(Seen.FirstNodeAtPlayer);
}
