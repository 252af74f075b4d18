// The demo game run headless from a copy of its resources, as the README run goes: after the hollow and the ghost the
// game script takes the player to the dungeon, where the demo generates rooms into the level's tile map, puts the
// player in a free cell of the first room and builds the navigation graph from there, and puts the warden in another
// room to patrol three more and chase the player once it comes into sight.
#include "Components/GameComponent_RenderDemo.h"
#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/host/HostEventQueue.h"
#include "Platform/host/HostEventScript.h"
#include "Platform/host/HostRandomSeed.h"
#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/AI/goals/AIGoalEvaluator_GotoPlayer.h"
#include "framework/AI/pathfinding/WorldObject_PathData.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_2DTileMap.h"
#include "framework/core/Property.h"
#include "framework/core/World.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"
#include "framework/worldobjects/WorldObject_Path.h"
#include "support/DemoStart.h"
#include "support/ProbedApplication.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

namespace
{
// What the probe saw of the warden, frame by frame from its placing on.
struct SWardenFrame
{
    C3DVector Warden;
    C3DVector Player;
    bool Chasing = false;
};
struct SWardenSeen
{
    // The room (index into the demo's rooms) of the warden's first cell and of each patrol node; -1 outside all.
    int WardenRoom = -1;
    std::vector<int> NodeRooms;
    std::vector<C3DVector> Nodes;
    std::vector<SWardenFrame> Frames;
};
SWardenSeen WardenSeen;

CPlayer* PlayerZero()
{
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    return players ? players->GetPlayer(0) : nullptr;
}

// Notes where the warden and the player stand each frame, and whether the warden's brain runs its chase.
class CWardenProbe : public CGameComponent
{
public:
    CWardenProbe() : CGameComponent(CIndexedString(CString("WardenProbe"), CIndexedString::NoNumber)) {}
    void Update(float) override
    {
        CGameFramework* game = Owner;
        CGameComponent* found = nullptr;
        if (!game || !game->GetGameComponent(&found, Class_CGameComponent_RenderDemo))
            return;
        const auto& demo = static_cast<const CGameComponent_RenderDemo&>(*found);
        CWorldObjectBase* warden = demo.GetDungeonWarden();
        CPlayer* player = PlayerZero();
        const CWorldObjectBase* body = player ? player->GetWorldObject() : nullptr;
        if (!warden || !body)
            return;
        if (WardenSeen.Frames.empty())
            NoteRooms(*game, demo, *warden);
        const auto* brain =
            dynamic_cast<CObjectComponent_AIBrain*>(warden->GetObjectComponent(Class_CObjectComponent_AIBrain));
        const CAIGoalEvaluatorBase* evaluator = brain ? brain->GetCurrentEvaluator() : nullptr;
        SWardenFrame frame;
        frame.Warden = warden->GetPosition();
        frame.Player = body->GetPosition();
        frame.Chasing = evaluator && evaluator->GetClass().IsA(Class_CAIGoalEvaluator_GotoPlayer);
        WardenSeen.Frames.push_back(frame);
    }

private:
    static void NoteRooms(CGameFramework& game, const CGameComponent_RenderDemo& demo, const CWorldObjectBase& warden)
    {
        auto* dungeon = dynamic_cast<CWorldObjectBase*>(Published(game, "demo.objects.dungeon"));
        auto* tiles = dungeon ? dynamic_cast<CObjectComponent_2DTileMap*>(
                                    dungeon->GetObjectComponent(Class_CObjectComponent_2DTileMap))
                              : nullptr;
        if (!tiles || !warden.GetWorld())
            return;
        const float w = tiles->GetTileSizeX(), h = tiles->GetTileSizeY();
        const auto roomOf = [&](const C3DVector& at)
        {
            const long long column = static_cast<long long>(std::floor((at.X - dungeon->GetPosition().X) / w));
            const long long row = static_cast<long long>(std::floor((dungeon->GetPosition().Y - at.Y) / h));
            const auto& rooms = demo.GetDungeonRooms();
            for (size_t k = 0; k < rooms.size(); ++k)
                if (rooms[k].TileMap && column >= rooms[k].X && row >= rooms[k].Y &&
                    column < rooms[k].X + static_cast<long long>(rooms[k].TileMap->GetWidth()) &&
                    row < rooms[k].Y + static_cast<long long>(rooms[k].TileMap->GetHeight()))
                    return static_cast<int>(k);
            return -1;
        };
        WardenSeen.WardenRoom = roomOf(warden.GetPosition());
        for (const auto& object : warden.GetWorld()->GetObjects())
            if (const auto* path = object ? dynamic_cast<const CWorldObject_Path*>(object.Get()) : nullptr)
                for (unsigned int i = 0; i < path->GetNumPathNodes(); ++i)
                    if (const CWorldObjectBase* node = path->GetPathNode(i))
                    {
                        WardenSeen.Nodes.push_back(node->GetPosition());
                        WardenSeen.NodeRooms.push_back(roomOf(node->GetPosition()));
                    }
    }
};

float Planar(const C3DVector& a, const C3DVector& b)
{
    return std::hypot(a.X - b.X, a.Y - b.Y);
}
} // namespace

// Runs the sound thread with the rest of the program.
TEST(ThreadDemoDungeon, TheWardenWalksFromPatrolNodeToPatrolNodeThenChasesThePlayerTheReadmeRunWalksIntoItsSight)
{
    namespace fs = std::filesystem;
    CTempWorkingFolder folder;
    fs::copy(fs::path(TEST_DATA_DIR) / ".." / ".." / "resources", fs::path(folder.Path()) / "resources",
             fs::copy_options::recursive);
    fs::remove(fs::path(folder.Path()) / "resources" / "hollowpinestorm" / "hollowpinestorm.wad");
    // The README run's own events, its pictures left out.
    std::string events;
    {
        const std::vector<uint8_t> bytes =
            CTempWorkingFolder::ReadFile(std::string(TEST_DATA_DIR) + "/../../resources/hollowpinestorm/demo.events");
        std::string line;
        for (const uint8_t byte : bytes)
        {
            line += static_cast<char>(byte);
            if (byte != '\n')
                continue;
            if (line.find(" capture ") == std::string::npos)
                events += line;
            line.clear();
        }
    }
    folder.WriteFile("run.events", events);
    setenv(CHostEventScript::EnvironmentVariable, "run.events", 1);
    setenv(CHostRandomSeed::EnvironmentVariable, "1", 1);
    WardenSeen = SWardenSeen();
    WardenSeen.Frames.reserve(4096);
    const char* argv[] = {"hollowpine"};
    int result = -1;
    const std::string log =
        CaptureStdoutOf([&] { result = RunPlatformEntry(MakeProbedApplication<CWardenProbe>, 1, argv); });
    unsetenv(CHostEventScript::EnvironmentVariable);
    unsetenv(CHostRandomSeed::EnvironmentVariable);

    EXPECT_EQ(result, 0);
    const auto& frames = WardenSeen.Frames;
    ASSERT_FALSE(frames.empty()) << log.substr(log.size() > 20000 ? log.size() - 20000 : 0);
    EXPECT_NE(log.find("demo: the warden starts at "), std::string::npos) << log;
    // Its nodes stand in three rooms, none of them the player's, and the warden starts in the last one's.
    ASSERT_EQ(WardenSeen.Nodes.size(), 3u);
    std::vector<int> rooms = WardenSeen.NodeRooms;
    EXPECT_EQ(WardenSeen.WardenRoom, rooms.back());
    std::sort(rooms.begin(), rooms.end());
    EXPECT_GT(rooms.front(), 0) << "a node outside the rooms or in the player's";
    EXPECT_EQ(std::unique(rooms.begin(), rooms.end()), rooms.end()) << "two of them in one room";

    // Patrol: before its first chase it reaches one node and then the next along the round.
    size_t chase = 0;
    while (chase < frames.size() && !frames[chase].Chasing)
        ++chase;
    ASSERT_LT(chase, frames.size()) << "the warden never chased the player";
    // A leg ends short of its node, where the planned path's look-ahead reaches it: within a cell and a half.
    const float reach = 150.0f;
    std::vector<size_t> visits;
    for (size_t i = 0; i < chase; ++i)
        for (size_t n = 0; n < WardenSeen.Nodes.size(); ++n)
            if (Planar(frames[i].Warden, WardenSeen.Nodes[n]) < reach && (visits.empty() || visits.back() != n))
                visits.push_back(n);
    std::string nearest;
    for (const C3DVector& node : WardenSeen.Nodes)
    {
        float least = 1e9f;
        for (size_t i = 0; i < chase; ++i)
            least = std::min(least, Planar(frames[i].Warden, node));
        nearest += " " + std::to_string(least);
    }
    ASSERT_GE(visits.size(), 2u) << "nearest to each node before the chase (frame " << chase << "):" << nearest;
    EXPECT_EQ(visits[1], (visits[0] + 1) % WardenSeen.Nodes.size());

    // Chase: it starts once the player is in sight (three cells, seen at the next perception build); while it runs,
    // the warden closes on the player, and it stops at the brain's proximity (two cells, a frame's step aside).
    size_t end = chase;
    while (end < frames.size() && frames[end].Chasing)
        ++end;
    ASSERT_LT(end, frames.size()) << "the chase never stopped";
    const float before = Planar(frames[chase].Warden, frames[chase].Player);
    const float after = Planar(frames[end].Warden, frames[end].Player);
    EXPECT_LE(before, 300.0f + 10.0f);
    EXPECT_LT(after, before - 50.0f);
    EXPECT_LE(after, 200.0f + 10.0f);
    const C3DVector moved = frames[end].Warden - frames[chase].Warden;
    const C3DVector toward = frames[chase].Player - frames[chase].Warden;
    EXPECT_GT(moved.X * toward.X + moved.Y * toward.Y, 0.0f);
}
