// The demo game run headless from a copy of its resources, as the README run goes: after the hollow and the ghost the
// game script takes the player to the dungeon, where the demo generates rooms into the level's tile map, puts the
// player in a free cell of the first room and builds the navigation graph from there, and puts the warden in another
// room to patrol three more and chase the player once it comes into sight; by the player's doorway it lays a draught
// that picks itself up, a checkpoint and the ranger, whom the README run's walks reach.
#include "Components/GameComponent_RenderDemo.h"
#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/host/HostEventQueue.h"
#include "Platform/host/HostEventScript.h"
#include "Platform/host/HostRandomSeed.h"
#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/AI/goals/AIGoalEvaluator_GotoPlayer.h"
#include "framework/AI/pathfinding/WorldObject_PathData.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/UI/ListBoxWidget.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UITextButton.h"
#include "framework/components/GameComponents/GameComponent_CheckpointManager.h"
#include "framework/components/GameComponents/GameComponent_DialogueTreeManager.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_2DTileMap.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/core/Property.h"
#include "framework/core/World.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"
#include "framework/worldobjects/WorldObject_Path.h"
#include "DemoReadmeRun.h"
#include "support/DemoStart.h"
#include "support/PngPicture.h"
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
SDungeonSeen DungeonSeen;

CObjectBase* Published(CGameFramework& game, const char* path)
{
    CProperty* found = game.GetGameProperties().GetProperty(CString(path), PropertyType_Object);
    return found ? static_cast<CProperty_ObjectReference*>(found)->GetObject() : nullptr;
}

// The README run's own events up to its last picture in the dungeon (frame 1255), then its end; its pictures land in
// frames/ of the working folder. The online steps after it talk to a web service, which these tests do not start.
std::string ReadmeEvents()
{
    const std::vector<uint8_t> bytes =
        CTempWorkingFolder::ReadFile(std::string(TEST_DATA_DIR) + "/../../resources/hollowpinestorm/demo.events");
    std::string events, line;
    for (const uint8_t byte : bytes)
    {
        line += static_cast<char>(byte);
        if (byte != '\n')
            continue;
        if (std::atoi(line.c_str()) <= 1255)
            events += line;
        line.clear();
    }
    return events + "1260 exit\n";
}

// Runs the demo from a copy of its resources in the folder on the events, with the probe among its components and the
// README run's random seed; returns the log.
template <class TProbe> std::string RunDemoWith(CTempWorkingFolder& folder, const std::string& events, int& result)
{
    namespace fs = std::filesystem;
    fs::copy(fs::path(TEST_DATA_DIR) / ".." / ".." / "resources", fs::path(folder.Path()) / "resources",
             fs::copy_options::recursive);
    fs::remove(fs::path(folder.Path()) / "resources" / "hollowpinestorm" / "hollowpinestorm.wad");
    folder.WriteFile("run.events", events);
    setenv(CHostEventScript::EnvironmentVariable, "run.events", 1);
    setenv(CHostRandomSeed::EnvironmentVariable, "1", 1);
    const char* argv[] = {"hollowpine"};
    const std::string log = CaptureStdoutOf([&] { result = RunPlatformEntry(MakeProbedApplication<TProbe>, 1, argv); });
    unsetenv(CHostEventScript::EnvironmentVariable);
    unsetenv(CHostRandomSeed::EnvironmentVariable);
    return log;
}

// The index of the demo's dungeon room whose cells hold the point, or -1 outside every room.
int RoomOf(CGameFramework& game, const CGameComponent_RenderDemo& demo, const C3DVector& at)
{
    auto* dungeon = dynamic_cast<CWorldObjectBase*>(Published(game, "demo.objects.dungeon"));
    auto* tiles = dungeon ? dynamic_cast<CObjectComponent_2DTileMap*>(
                                dungeon->GetObjectComponent(Class_CObjectComponent_2DTileMap))
                          : nullptr;
    if (!tiles)
        return -1;
    const float w = tiles->GetTileSizeX(), h = tiles->GetTileSizeY();
    const long long column = static_cast<long long>(std::floor((at.X - dungeon->GetPosition().X) / w));
    const long long row = static_cast<long long>(std::floor((dungeon->GetPosition().Y - at.Y) / h));
    const auto& rooms = demo.GetDungeonRooms();
    for (size_t k = 0; k < rooms.size(); ++k)
        if (rooms[k].TileMap && column >= rooms[k].X && row >= rooms[k].Y &&
            column < rooms[k].X + static_cast<long long>(rooms[k].TileMap->GetWidth()) &&
            row < rooms[k].Y + static_cast<long long>(rooms[k].TileMap->GetHeight()))
            return static_cast<int>(k);
    return -1;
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
        if (DungeonSeen.Built || !game || !game->GetGameComponent(&found, Class_CGameComponent_RenderDemo))
            return;
        const auto& demo = static_cast<const CGameComponent_RenderDemo&>(*found);
        if (demo.GetDungeonRooms().empty())
            return;
        DungeonSeen.Built = true;
        DungeonSeen.Rooms = demo.GetDungeonRooms().size();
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
            DungeonSeen.Column = static_cast<long long>(std::floor(at.X / w));
            DungeonSeen.Row = static_cast<long long>(std::floor(-at.Y / h));
            DungeonSeen.PlayerAtCellCentre = std::fabs(at.X - (DungeonSeen.Column + 0.5f) * w) < 0.01f &&
                                      std::fabs(-at.Y - (DungeonSeen.Row + 0.5f) * h) < 0.01f;
            DungeonSeen.InRoomColumn = DungeonSeen.Column - first.X;
            DungeonSeen.InRoomRow = DungeonSeen.Row - first.Y;
            DungeonSeen.RoomWidth = first.TileMap->GetWidth();
            DungeonSeen.RoomHeight = first.TileMap->GetHeight();
            if (DungeonSeen.Column >= 0 && DungeonSeen.Row >= 0 && DungeonSeen.Column < map.GetWidth() && DungeonSeen.Row < map.GetHeight())
            {
                const CResourceObject_2DTileMap::CTile& cell =
                    map.GetTile(static_cast<unsigned int>(DungeonSeen.Column), static_cast<unsigned int>(DungeonSeen.Row));
                const CResourceObject_2DTileSheet* sheet = map.GetTileSheet(cell.SheetIndex);
                DungeonSeen.PlayerCellBlocks = !sheet || (sheet->GetTileFlags(cell.TileIndex) & 1) != 0;
            }
        }
        auto* pathObject = dynamic_cast<CWorldObject_PathData*>(Published(*game, "demo.objects.pathdata"));
        if (const CResourceObject_PathData* data = pathObject ? pathObject->GetPathData() : nullptr)
        {
            DungeonSeen.PathDataName = data->GetResourceName().c_str();
            DungeonSeen.Nodes = data->GetNumNodes();
            if (body && DungeonSeen.Nodes > 0)
            {
                const C3DVector& node = data->GetNode(0).Position;
                DungeonSeen.FirstNodeAtPlayer = std::fabs(node.X - body->GetPosition().X) < 0.01f &&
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
    CTempWorkingFolder folder;
    DungeonSeen = SDungeonSeen();
    int result = -1;
    // A fixed game time per frame, so the tour reaches the dungeon; the probe ends the run once it is built, well
    // before the script's own end.
    const std::string log = RunDemoWith<CDungeonProbe>(
        folder, "1 step 0.033\n" + DemoTour() + WithDemoStarted("2000 exit\n"), result);

    EXPECT_EQ(result, 0);
    ASSERT_TRUE(DungeonSeen.Built) << log.substr(log.size() > 20000 ? log.size() - 20000 : 0);
    EXPECT_GT(DungeonSeen.Rooms, 1u);
    EXPECT_NE(log.find("demo: the dungeon generated " + std::to_string(DungeonSeen.Rooms) + " rooms into its 48 x 32 map"),
              std::string::npos)
        << log;
    // The player stands at the centre of a cell of the first room whose tile does not block.
    EXPECT_TRUE(DungeonSeen.PlayerAtCellCentre);
    EXPECT_GE(DungeonSeen.InRoomColumn, 0);
    EXPECT_GE(DungeonSeen.InRoomRow, 0);
    EXPECT_LT(DungeonSeen.InRoomColumn, static_cast<long long>(DungeonSeen.RoomWidth));
    EXPECT_LT(DungeonSeen.InRoomRow, static_cast<long long>(DungeonSeen.RoomHeight));
    EXPECT_FALSE(DungeonSeen.PlayerCellBlocks) << "cell " << DungeonSeen.Column << ", " << DungeonSeen.Row;
    // The builder's registered result, filled from the player's cell: neither the floor nor the player stops it.
    EXPECT_EQ(DungeonSeen.PathDataName, "pathdata");
    EXPECT_GT(DungeonSeen.Nodes, 1u);
    EXPECT_TRUE(DungeonSeen.FirstNodeAtPlayer);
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
        CGameFramework* game = CGameFramework::Game.Get();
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
        if (!warden.GetWorld())
            return;
        WardenSeen.WardenRoom = RoomOf(game, demo, warden.GetPosition());
        for (const auto& object : warden.GetWorld()->GetObjects())
            if (const auto* path = object ? dynamic_cast<const CWorldObject_Path*>(object.Get()) : nullptr)
                for (unsigned int i = 0; i < path->GetNumPathNodes(); ++i)
                    if (const CWorldObjectBase* node = path->GetPathNode(i))
                    {
                        WardenSeen.Nodes.push_back(node->GetPosition());
                        WardenSeen.NodeRooms.push_back(RoomOf(game, demo, node->GetPosition()));
                    }
    }
};

float Planar(const C3DVector& a, const C3DVector& b)
{
    return std::hypot(a.X - b.X, a.Y - b.Y);
}
} // namespace

namespace
{
// What the probe saw of the things the demo laid by the player's doorway, and when (counted in the probe's updates).
struct SThingsSeen
{
    int Update = 0;
    bool Laid = false;
    int ItemRoom = -1, CheckpointRoom = -1, RangerRoom = -1;
    int ItemTaken = -1;
    int CheckpointRecorded = -1;
    int DialogueShown = -1;
    std::string DialogueTree;
    float PlayerToRanger = -1.0f;
    // At the last update.
    std::string DialogueText;
    std::vector<std::string> Responses;
};
SThingsSeen ThingsSeen;

// Notes the draught, the checkpoint and the ranger at their placing, then the first update in which the draught is out
// of its world and in player 0's inventory, the checkpoint player 0's record and the ranger's dialogue on a shown screen.
class CThingsProbe : public CGameComponent
{
public:
    CThingsProbe() : CGameComponent(CIndexedString(CString("ThingsProbe"), CIndexedString::NoNumber)) {}
    void Update(float) override
    {
        ++ThingsSeen.Update;
        CGameFramework* game = CGameFramework::Game.Get();
        CGameComponent* found = nullptr;
        if (!game || !game->GetGameComponent(&found, Class_CGameComponent_RenderDemo))
            return;
        const auto& demo = static_cast<const CGameComponent_RenderDemo&>(*found);
        CWorldObjectBase* item = demo.GetDungeonItem();
        const CWorldObjectBase* checkpoint = demo.GetDungeonCheckpoint();
        const CWorldObjectBase* ranger = demo.GetDungeonRanger();
        CPlayer* player = PlayerZero();
        CWorldObjectBase* body = player ? player->GetWorldObject() : nullptr;
        if (!item || !checkpoint || !ranger || !body)
            return;
        if (!ThingsSeen.Laid)
        {
            ThingsSeen.Laid = true;
            ThingsSeen.ItemRoom = RoomOf(*game, demo, item->GetPosition());
            ThingsSeen.CheckpointRoom = RoomOf(*game, demo, checkpoint->GetPosition());
            ThingsSeen.RangerRoom = RoomOf(*game, demo, ranger->GetPosition());
        }
        const auto* inventory =
            static_cast<CObjectComponent_Inventory*>(body->GetObjectComponent(Class_CObjectComponent_Inventory));
        if (ThingsSeen.ItemTaken < 0 && !item->GetWorld() && inventory && inventory->IsItemInInventory(*item))
            ThingsSeen.ItemTaken = ThingsSeen.Update;
        auto* checkpoints = CGameFramework::StaticGetGameComponent<CGameComponent_CheckpointManager>(
            Class_CGameComponent_CheckpointManager);
        const CCheckpointInfo* record = checkpoints ? checkpoints->GetCheckPoint(*player) : nullptr;
        if (ThingsSeen.CheckpointRecorded < 0 && record && record->CheckpointObject.Get() == checkpoint)
            ThingsSeen.CheckpointRecorded = ThingsSeen.Update;
        const auto* dialogue = CGameFramework::StaticGetGameComponent<CGameComponent_DialogueTreeManager>(
            Class_CGameComponent_DialogueTreeManager);
        CDialogueTreeScreen* screen = dialogue ? dialogue->GetDialogueScreen() : nullptr;
        if (!screen || !game->UIManager)
            return;
        bool shown = false;
        for (const CUIManager::CScreenData& entry : game->UIManager->GetScreens())
            shown = shown || (entry.Screen.Get() == screen && !entry.Closed && !entry.Hidden);
        if (ThingsSeen.DialogueShown < 0 && shown)
        {
            ThingsSeen.DialogueShown = ThingsSeen.Update;
            const CResourceObject_DialogueTree* tree = dialogue->GetCurrentTree();
            ThingsSeen.DialogueTree = tree ? tree->GetFileSource().GetRelativePathName(false).c_str() : "";
            ThingsSeen.PlayerToRanger = std::hypot(body->GetPosition().X - ranger->GetPosition().X,
                                                   body->GetPosition().Y - ranger->GetPosition().Y);
        }
        ThingsSeen.DialogueText = screen->GetTextWidget() ? screen->GetTextWidget()->GetText().c_str() : "";
        ThingsSeen.Responses.clear();
        if (const CListBoxWidget* list = screen->GetResponseList())
            for (unsigned int i = 0; i < list->GetNumItems(); ++i)
                if (const auto* button = dynamic_cast<const CUITextButton*>(list->GetItem(i)))
                    ThingsSeen.Responses.push_back(button->GetText().c_str());
    }
};

// Pixels of the draught's red glass in a captured frame, the HUD's bars and the player's figure in the middle left out.
int DraughtRedPixels(const CPngPicture& frame)
{
    int count = 0;
    for (unsigned int y = 0; y < frame.Height; ++y)
        for (unsigned int x = 0; x < frame.Width; ++x)
        {
            const bool hud = x < 320 && y < 130;
            const bool figure = x + 40 > frame.Width / 2 && x < frame.Width / 2 + 40 && y + 40 > frame.Height / 2 &&
                                y < frame.Height / 2 + 40;
            const unsigned char* rgb = &frame.Pixels[(static_cast<size_t>(y) * frame.Width + x) * 3];
            count += !hud && !figure && rgb[0] > 180 && rgb[1] < 90 && rgb[2] < 100 ? 1 : 0;
        }
    return count;
}

// Pixels of the dialogue screen's dark blue panel at the bottom right of a captured frame.
int DialoguePanelPixels(const CPngPicture& frame)
{
    int count = 0;
    for (unsigned int y = frame.Height * 5 / 8; y < frame.Height * 19 / 20; ++y)
        for (unsigned int x = frame.Width * 2 / 5; x < frame.Width * 9 / 10; ++x)
        {
            const unsigned char* rgb = &frame.Pixels[(static_cast<size_t>(y) * frame.Width + x) * 3];
            count += rgb[0] < 40 && rgb[1] < 45 && rgb[2] < 60 && rgb[2] > rgb[0] + 5 ? 1 : 0;
        }
    return count;
}

// Both probes in the one run.
class CWalkProbe : public CGameComponent
{
public:
    CWalkProbe() : CGameComponent(CIndexedString(CString("WalkProbe"), CIndexedString::NoNumber)) {}
    void Update(float dt) override
    {
        Warden.Update(dt);
        Things.Update(dt);
    }

private:
    CWardenProbe Warden;
    CThingsProbe Things;
};
} // namespace

// The shared README run, with both walk probes among its components.
void ThreadDemoReadmeRun::SetUpTestSuite()
{
    WardenSeen = SWardenSeen();
    WardenSeen.Frames.reserve(4096);
    ThingsSeen = SThingsSeen();
    Folder.reset(new CTempWorkingFolder);
    Folder->WriteFile("frames/.keep", "");
    std::string events = ReadmeEvents();
    for (const int frame : TripFrames())
        events += std::to_string(frame) + " capture trip" + std::to_string(frame) + ".png\n";
    Result = -1;
    Log = RunDemoWith<CWalkProbe>(*Folder, events, Result);
}
std::unique_ptr<CTempWorkingFolder> ThreadDemoReadmeRun::Folder;
std::string ThreadDemoReadmeRun::Log;
int ThreadDemoReadmeRun::Result = -1;

// Runs the sound thread with the rest of the program.
TEST_F(ThreadDemoReadmeRun, TheWardenWalksFromPatrolNodeToPatrolNodeThenChasesThePlayerTheReadmeRunWalksIntoItsSight)
{
    const std::string& log = Log;
    const int result = Result;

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

// Runs the sound thread with the rest of the program.
TEST_F(ThreadDemoReadmeRun, TheReadmeRunPicksUpTheDraughtRecordsTheCheckpointAndOpensTheRangersDialogue)
{
    const std::string& log = Log;
    const int result = Result;

    EXPECT_EQ(result, 0);
    ASSERT_TRUE(ThingsSeen.Laid) << log.substr(log.size() > 20000 ? log.size() - 20000 : 0);
    // The draught lies beyond the first room's doorway, the checkpoint and the ranger inside the first room.
    EXPECT_GT(ThingsSeen.ItemRoom, 0);
    EXPECT_EQ(ThingsSeen.CheckpointRoom, 0);
    EXPECT_EQ(ThingsSeen.RangerRoom, 0);
    // The first walk takes the draught (out of its world, into the player's inventory), the walk back records the
    // checkpoint and then reaches the ranger, whose tree opens on the shown dialogue screen.
    EXPECT_GT(ThingsSeen.ItemTaken, 0);
    EXPECT_GT(ThingsSeen.CheckpointRecorded, ThingsSeen.ItemTaken);
    EXPECT_GT(ThingsSeen.DialogueShown, ThingsSeen.CheckpointRecorded);
    EXPECT_EQ(ThingsSeen.DialogueTree, "resources/hollowpinestorm/dialogue/ranger.dlx");
    EXPECT_GE(ThingsSeen.PlayerToRanger, 0.0f);
    EXPECT_LT(ThingsSeen.PlayerToRanger, 100.0f) << "the dialogue opened away from the ranger";
    EXPECT_EQ(ThingsSeen.DialogueText, "Evening. The storm is close.");
    EXPECT_EQ(ThingsSeen.Responses, (std::vector<std::string>{"Where can I shelter?", "Goodbye."}));
    const size_t taken = log.find("demo: the player picks up the draught; its inventory holds ");
    const size_t recorded = log.find("demo: the checkpoint at ");
    const size_t opened = log.find("demo: the dialogue screen opens: Talk to the ranger");
    ASSERT_NE(taken, std::string::npos) << log;
    ASSERT_NE(recorded, std::string::npos) << log;
    ASSERT_NE(opened, std::string::npos) << log;
    EXPECT_LT(taken, log.find("frames/17-patrol.png"));
    EXPECT_LT(taken, recorded);
    EXPECT_LT(recorded, opened);
    EXPECT_LT(opened, log.find("frames/19-ranger.png"));

    // The frames: the draught on the floor on arrival and gone after the first walk; the dialogue screen's panel at
    // the end, where the chase's frame has none.
    const CPngPicture arrival = ReadPngPicture(Folder->Path() + "/frames/16-dungeon.png", PNG_FORMAT_RGB);
    const CPngPicture walked = ReadPngPicture(Folder->Path() + "/frames/17-patrol.png", PNG_FORMAT_RGB);
    const CPngPicture chase = ReadPngPicture(Folder->Path() + "/frames/18-chase.png", PNG_FORMAT_RGB);
    const CPngPicture talk = ReadPngPicture(Folder->Path() + "/frames/19-ranger.png", PNG_FORMAT_RGB);
    for (const CPngPicture* frame : {&arrival, &walked, &chase, &talk})
        ASSERT_GT(frame->Width, 0u) << log;
    EXPECT_GT(DraughtRedPixels(arrival), 100);
    EXPECT_LT(DraughtRedPixels(walked), 20);
    EXPECT_GT(DialoguePanelPixels(talk), 20000);
    EXPECT_LT(DialoguePanelPixels(chase), 5000);
}
