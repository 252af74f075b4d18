// The race run headless from a copy of the demo's resources with its own event script (race.events): "Arcade" on the
// start screen sends the player's car to the race course, where the race puts it on the grid with the AI cars of
// Ada, Bo and Cy; the start screen starts the race, the script drives the player's car with its keys (W, and A or D
// by the next gate's bearing the race publishes) and the AI drivers theirs, two laps to the finish. A probe follows
// every racer frame by frame; the checks compare the race's own record with it.
#include "Components/GameComponent_CheckPointRace.h"
#include "Components/ObjectComponent_CheckpointRacer.h"
#include "Components/ObjectComponent_ExplosiveMine.h"
#include "Components/ObjectComponent_FloatingTerrainBase.h"
#include "Components/ObjectComponent_HelicopterPhysics.h"
#include "Components/ObjectComponent_RacerPowerup.h"
#include "Components/ObjectComponent_WheeledVehicleInput.h"
#include "Components/RaceCameraController.h"
#include "framework/UI/ListBoxWidget.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UITextButton.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/host/HostEventScript.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_DataPlayback.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/DebugRender.h"
#include "framework/graphics/GraphicsObject_DebugText.h"
#include "framework/graphics/ResourceObject_SegmentedMesh.h"
#include "framework/io/File.h"
#include "framework/network/GameComponent_Network.h"
#include "support/PngPicture.h"
#include "support/ProbedApplication.h"
#include "support/ProbedDemoRun.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// What the probe saw of one racer.
struct SRacerSeen
{
    std::string Name;
    bool Player = false;
    // The checkpoint ids it headed for, one entry per change, from the first one seen.
    std::vector<unsigned int> Next;
    int Place = -1;
    // Whether, in the frame its finish was first seen, the standings began with every finisher in place order.
    bool FinishersFirst = false;
    float RaceTime = 0.0f;
    // Its car's network handle, and whether the host replicates that car.
    int Handle = -1;
    bool Replicated = false;
};

// The player's racer frame by frame: its lap time and laps each frame, the lap times at each lap boundary (the lap
// time of the frame before the lap count went up, and the frame time after it).
struct SPlayerTrace
{
    float LastLapTime = 0.0f;
    int LastLaps = 0;
    std::vector<float> LapsBefore;
    std::vector<float> LapSteps;
    std::vector<float> PublishedLastLap;
    float PublishedLastRace = 0.0f;
    float PublishedBestLap = 0.0f;
    std::string FinishText;
    int Frames = 0;
    // Frames in which the car's driver drove it (its brain moving it, or its input on autopilot).
    int DriverFrames = 0;
};

struct SRaceRun
{
    std::vector<SRacerSeen> Racers;
    std::map<const CObjectComponent_CheckpointRacer*, size_t> Index;
    SPlayerTrace Player;
    // Every object replaying a recording (the time-trial ghost): how many there were at most, and how far the first
    // one moved from where it was first seen.
    size_t Ghosts = 0;
    bool GhostSeen = false;
    C3DVector GhostFirst;
    float GhostTravel = 0.0f;
    int Mode = -1;
    unsigned int NumRacers = 0;
    int NumLaps = 0;
    unsigned int Gates = 0;
    std::vector<int> RaceOrder;
    // As host: the cars' state messages by network handle, and the checkpoint messages.
    std::map<unsigned int, unsigned int> StateMessages;
    unsigned int CheckpointMessages = 0;
    // Power-ups: every text the touch screen's list showed, the most power-ups the player's car carried, the mines
    // seen in the world and those gone again (set off by a car).
    std::set<std::string> PowerupTexts;
    unsigned int MostPowerups = 0;
    std::vector<CWeakPointer<CWorldObjectBase>> Mines;
    // The chopper: where it was first seen and its highest point and longest way from there.
    bool ChopperSeen = false;
    C3DVector ChopperFirst;
    float ChopperTravel = 0.0f;
    float ChopperTop = -1e9f;
    // The floating island: the name of its underside's mesh and its lowest point, and its bounds.
    std::string IslandMesh;
    float IslandUnderside = 1e9f;
    C3DBox IslandBounds;
};
SRaceRun Race;
// The probe makes the game the network host from its first frame and takes what the host sends each frame.
bool ProbeAsHost = false;

float FloatProperty(CGameFramework& game, const char* path)
{
    const CProperty_Float* value = game.GetGameProperties().GetProperty<CProperty_Float>(CString(path), true);
    return value ? value->GetValue() : -1.0f;
}

class CRaceProbe : public CGameComponent
{
public:
    CRaceProbe() : CGameComponent(CIndexedString(CString("RaceProbe"), CIndexedString::NoNumber)) {}
    void Update(float dt) override
    {
        CGameFramework* game = Owner;
        CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
        if (network && ProbeAsHost)
        {
            network->SetNetworkMode(CGameComponent_Network::NetworkMode_Host);
            for (const CGameComponent_Network::COutgoingMessage& message : network->GetOutgoingMessages())
            {
                if (message.Data.size() < 12)
                    continue;
                const unsigned int handle = message.Data[2] | (message.Data[3] << 8);
                if (message.Data[0] == CGameComponent_Network::NetworkMessageID_PhysicsState)
                    ++Race.StateMessages[handle];
                if (message.Data.size() >= CObjectComponent_CheckpointRacer::CheckpointMessageSize &&
                    std::memcmp(&message.Data[8], "chck", 4) == 0)
                    ++Race.CheckpointMessages;
            }
            network->ClearOutgoingMessages();
        }
        const auto* race = CGameFramework::StaticGetGameComponent<CGameComponent_CheckPointRace>(
            Class_CGameComponent_CheckPointRace);
        if (!game || !race || !race->GetRaceSettings())
            return;
        Race.Mode = race->GetRaceMode();
        Race.NumRacers = race->GetNumRacers();
        Race.NumLaps = race->GetRaceSettings()->NumLaps;
        Race.Gates = race->GetNumCheckpoints();
        Race.RaceOrder = race->GetRaceOrder();

        if (CWorld* world = game->GetCurrentWorld())
        {
            size_t ghosts = 0;
            for (const auto& object : world->GetObjects())
            {
                if (object && object->GetObjectComponent(Class_CObjectComponent_ExplosiveMine) &&
                    std::none_of(Race.Mines.begin(), Race.Mines.end(),
                                 [&](const CWeakPointer<CWorldObjectBase>& mine) { return mine.Get() == object.Get(); }))
                    Race.Mines.emplace_back(object.Get());
                if (auto* base = object ? static_cast<CObjectComponent_FloatingTerrainBase*>(
                                              object->GetObjectComponent(Class_CObjectComponent_FloatingTerrainBase))
                                        : nullptr;
                    base && Race.IslandMesh.empty() && base->GetMeshResource(0))
                {
                    Race.IslandMesh = base->GetMeshResource(0)->GetResourceName().c_str();
                    Race.IslandBounds = object->GetBounds();
                    Race.IslandUnderside = object->GetBounds().Min.Z;
                }
                if (object && object->GetObjectComponent(Class_CObjectComponent_HelicopterPhysics))
                {
                    if (!Race.ChopperSeen)
                    {
                        Race.ChopperSeen = true;
                        Race.ChopperFirst = object->GetPosition();
                    }
                    Race.ChopperTravel =
                        std::max(Race.ChopperTravel, (object->GetPosition() - Race.ChopperFirst).GetMagnitude());
                    Race.ChopperTop = std::max(Race.ChopperTop, object->GetPosition().Z);
                }
                if (!object || !object->GetObjectComponent(Class_CObjectComponent_DataPlayback))
                    continue;
                if (ghosts++ > 0)
                    continue;
                if (!Race.GhostSeen)
                {
                    Race.GhostSeen = true;
                    Race.GhostFirst = object->GetPosition();
                }
                Race.GhostTravel = std::max(Race.GhostTravel, (object->GetPosition() - Race.GhostFirst).GetMagnitude());
            }
            Race.Ghosts = std::max(Race.Ghosts, ghosts);
        }

        CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
        CPlayer* player = players ? players->GetPlayer(0) : nullptr;
        CWorldObjectBase* playerCar = player ? player->GetWorldObject() : nullptr;

        const auto& standings = race->GetStandings();
        unsigned int finished = 0;
        for (const auto& standing : standings)
        {
            const CObjectComponent_CheckpointRacer* racer = standing.Racer.Get();
            if (!racer)
                continue;
            auto found = Race.Index.find(racer);
            if (found == Race.Index.end())
            {
                SRacerSeen seen;
                seen.Name = racer->GetRacerName().c_str();
                seen.Player = playerCar && racer->GetOwner() == playerCar;
                found = Race.Index.emplace(racer, Race.Racers.size()).first;
                Race.Racers.push_back(seen);
            }
            SRacerSeen& seen = Race.Racers[found->second];
            if (const CWorldObjectBase* owner = racer->GetOwner())
            {
                seen.Handle = owner->GetNetworkHandle();
                seen.Replicated = network && seen.Handle >= 0 &&
                                  network->GetReplicatedObject(static_cast<unsigned int>(seen.Handle)) == owner;
            }
            if (seen.Next.empty() || seen.Next.back() != racer->GetNextCheckpointID())
                seen.Next.push_back(racer->GetNextCheckpointID());
            finished += racer->GetFinishingPlace() >= 0 ? 1 : 0;
        }
        // A finish seen this frame: the standings must list the finishers first, in the order of their places.
        for (const auto& standing : standings)
        {
            const CObjectComponent_CheckpointRacer* racer = standing.Racer.Get();
            if (!racer || racer->GetFinishingPlace() < 0)
                continue;
            SRacerSeen& seen = Race.Racers[Race.Index[racer]];
            if (seen.Place >= 0)
                continue;
            seen.Place = racer->GetFinishingPlace();
            seen.RaceTime = racer->GetRaceTime();
            bool first = true;
            for (unsigned int i = 0; i < finished && i < standings.size(); ++i)
            {
                const CObjectComponent_CheckpointRacer* ahead = standings[i].Racer.Get();
                first = first && ahead && ahead->GetFinishingPlace() == static_cast<int>(i);
            }
            seen.FinishersFirst = first;
        }

        const auto* racer = playerCar ? static_cast<const CObjectComponent_CheckpointRacer*>(
                                            playerCar->GetObjectComponent(Class_CObjectComponent_CheckpointRacer))
                                      : nullptr;
        if (!racer)
            return;
        if (const auto* inventory = static_cast<const CObjectComponent_Inventory*>(
                playerCar->GetObjectComponent(Class_CObjectComponent_Inventory)))
        {
            unsigned int powerups = 0;
            for (unsigned int i = 0; i < inventory->GetNumItems(); ++i)
                if (CObjectComponent_InventoryItem* item = inventory->GetItemInventoryComponent(i))
                    powerups += item->GetClass().IsA(Class_CObjectComponent_RacerPowerup) ? 1 : 0;
            Race.MostPowerups = std::max(Race.MostPowerups, powerups);
        }
        const CUIManager* ui = CGameFramework::StaticGetUIManager();
        const CUIScreen* touch = ui ? ui->GetScreen(CString("touchscreen")) : nullptr;
        if (const auto* list = touch ? dynamic_cast<const CListBoxWidget*>(
                                           touch->GetChildByName(CString("PowerupList"), true, false))
                                     : nullptr)
            for (unsigned int i = 0; i < list->GetNumItems(); ++i)
                if (const auto* entry = dynamic_cast<const CUITextButton*>(list->GetItem(i)))
                    Race.PowerupTexts.insert(entry->GetText().c_str());
        SPlayerTrace& trace = Race.Player;
        ++trace.Frames;
        const auto* brain = static_cast<const CObjectComponent_AIBrain*>(
            playerCar->GetObjectComponent(Class_CObjectComponent_AIBrain));
        const auto* input = static_cast<const CObjectComponent_WheeledVehicleInput*>(
            playerCar->GetObjectComponent(Class_CObjectComponent_WheeledVehicleInput));
        trace.DriverFrames += (brain && brain->ControlsMovement) || (input && input->IsAutopilot()) ? 1 : 0;
        if (racer->GetLaps() > trace.LastLaps && racer->GetLaps() >= 1)
        {
            trace.LapsBefore.push_back(trace.LastLapTime);
            trace.LapSteps.push_back(dt);
            trace.PublishedLastLap.push_back(FloatProperty(*game, "game.race.lastlaptime"));
        }
        trace.LastLaps = racer->GetLaps();
        trace.LastLapTime = racer->GetLapTime();
        trace.PublishedLastRace = FloatProperty(*game, "game.race.lastracetime");
        trace.PublishedBestLap = FloatProperty(*game, "player.levels.track01.bestlaptime");
        const CProperty_String* text = game->GetGameProperties().GetProperty<CProperty_String>(
            CString("player.levels.track01.lastfinishtext"), true);
        trace.FinishText = text ? text->GetValue().c_str() : "";
    }
};

// Over the race probe: where the view shows the player's car in every frame of its first lap (the screen positions
// from 0 to 1 across and down), the race time while the game stands paused, and the race screens still open once
// the player has gone back to the clearing. It runs while the game is paused too.
struct SCameraAndPause
{
    int LapFrames = 0;
    int FramesOutside = 0;
    float WorstX = 0.5f, WorstY = 0.5f;
    int WorstFrame = -1;
    int PausedFrames = 0;
    float PausedFirst = -1.0f, PausedLast = -1.0f;
    float RaceTimeBeforePause = -1.0f, RaceTimeAfterPause = -1.0f;
    bool Paused = false;
    int Frame = 0;
    int ClearingFrames = 0;
    std::set<std::string> RaceScreensInClearing;
    bool WelcomeInClearing = false;
};
SCameraAndPause Watch;

class CRaceCameraProbe : public CRaceProbe
{
public:
    bool UpdateWhenPaused() const override { return true; }
    void Update(float dt) override
    {
        ++Watch.Frame;
        CGameFramework* game = Owner;
        if (!game)
            return;
        if (!game->IsPaused())
            CRaceProbe::Update(dt);
        CWorld* world = game->GetCurrentWorld();
        CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
        CPlayer* player = players ? players->GetPlayer(0) : nullptr;
        CWorldObjectBase* car = player ? player->GetWorldObject() : nullptr;
        const auto* racer = car ? static_cast<const CObjectComponent_CheckpointRacer*>(
                                      car->GetObjectComponent(Class_CObjectComponent_CheckpointRacer))
                                : nullptr;
        if (world && std::string(world->GetFileSource().GetFileName().c_str()).find("clearing") != std::string::npos &&
            Race.Player.Frames > 0)
        {
            // Back in the clearing after the race: a second in, no race screen may be left over it.
            if (++Watch.ClearingFrames > 30)
                if (const CUIManager* ui = CGameFramework::StaticGetUIManager())
                    for (const CUIManager::CScreenData& entry : ui->GetScreens())
                    {
                        const CUIScreen* screen = entry.Screen.Get();
                        const std::string file =
                            screen && screen->GetTemplate()
                                ? screen->GetTemplate()->GetFileSource().GetFileName().c_str()
                                : "";
                        if (!entry.Closed && screen->IsVisible() && file.rfind("race", 0) == 0)
                            Watch.RaceScreensInClearing.insert(file);
                        Watch.WelcomeInClearing |= !entry.Closed && entry.Tag == CString("welcome");
                    }
            return;
        }
        if (!racer || racer->GetRacerState() != CObjectComponent_CheckpointRacer::RacerState_Racing)
            return;
        // The first paused stretch only.
        if (game->IsPaused() && Watch.RaceTimeAfterPause >= 0.0f)
            return;
        if (game->IsPaused())
        {
            Watch.PausedFirst = Watch.PausedFrames++ == 0 ? racer->GetRaceTime() : Watch.PausedFirst;
            Watch.PausedLast = racer->GetRaceTime();
            Watch.Paused = true;
            return;
        }
        if (Watch.Paused && Watch.RaceTimeAfterPause < 0.0f)
            Watch.RaceTimeAfterPause = racer->GetRaceTime();
        if (Watch.PausedFrames == 0)
            Watch.RaceTimeBeforePause = racer->GetRaceTime();
        // The first lap, once the intro has handed the view to the chase camera.
        if (racer->GetLaps() >= 1 || !world)
            return;
        const CRaceCameraController* controller = nullptr;
        for (const auto& object : world->GetObjects())
            if (object && object->GetClass().IsA(Class_CRaceCameraController))
                controller = static_cast<const CRaceCameraController*>(object.Get());
        if (!controller || !controller->IsBlendStarted() || controller->GetWeightedCameras().empty() ||
            controller->GetWeightedCameras()[CRaceCameraController::DriverEntry].Weight < 0.999f)
            return;
        const CClientView& view = controller->GetBlendedView();
        C3DVector eye, clip;
        view.TransformWorldToView(eye, car->GetPosition());
        view.TransformWorldToClip(clip, car->GetPosition());
        ++Watch.LapFrames;
        const float off = std::max(std::fabs(clip.X - 0.5f), std::fabs(clip.Y - 0.5f));
        if (eye.X <= 0.0f || off > 0.4f)
            ++Watch.FramesOutside;
        if (eye.X <= 0.0f || off > std::max(std::fabs(Watch.WorstX - 0.5f), std::fabs(Watch.WorstY - 0.5f)))
        {
            Watch.WorstX = eye.X <= 0.0f ? -1.0f : clip.X;
            Watch.WorstY = clip.Y;
            Watch.WorstFrame = Watch.Frame;
        }
    }
};

std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Plays an event script on a copy of the demo's resources, the probe following the race; the log comes back. The
// start screen's race buttons may be sent to another race than the first.
template <class Probe = CRaceProbe>
std::string PlayRaceScript(const CTempWorkingFolder& folder, const std::string& events, int& result,
                           const char* race = "track01", EDemoWindow window = EDemoWindow::Full)
{
    namespace fs = std::filesystem;
    fs::copy(fs::path(TEST_DATA_DIR) / ".." / ".." / "resources", fs::path(folder.Path()) / "resources",
             fs::copy_options::recursive);
    fs::remove(fs::path(folder.Path()) / "resources" / "hollowpinestorm" / "hollowpinestorm.wad");
    if (std::string(race) != "track01")
    {
        const std::string start = folder.Path() + "/resources/hollowpinestorm/ui/startscreen.obx";
        std::string text = ReadText(start);
        for (size_t at = text.find("track01"); at != std::string::npos; at = text.find("track01", at))
            text.replace(at, 7, race);
        std::ofstream(start) << text;
    }
    // The script's pictures go into frames/, which the README's command makes.
    fs::create_directories(fs::path(folder.Path()) / "frames");
    const CDemoEventScript script(folder, events, window);
    Race = SRaceRun();
    const char* argv[] = {"hollowpine"};
    Watch = SCameraAndPause();
    return CaptureStdoutOf([&] { result = RunPlatformEntry(MakeProbedApplication<Probe>, 1, argv); });
}

// A short script of our own: the start screen's button at the height given taps into a race on the course; after the
// start W and I hand the player's car to its brain; the run ends at the frame given.
std::string RaceScript(const CTempWorkingFolder& folder, int buttonY, int exitFrame)
{
    const std::string text = "1 step 0.033\n2 touch down 0 835 " + std::to_string(buttonY) + "\n3 touch up 0 835 " +
                             std::to_string(buttonY) +
                             "\n5 touch down 0 512 357\n6 touch up 0 512 357\n"
                             "200 key w down\n205 key i down\n206 key i up\n206 key w up\n" +
                             std::to_string(exitFrame) + " exit\n";
    return folder.WriteFile("race.events", text);
}

} // namespace

// The sound thread runs too, but the race is the main thread's: a whole race under the thread checker would take far
// longer than the thread-related demo tests, which cover the same threads.
TEST(DemoRace, TheRaceRunPlaysAnArcadeRaceOfFourCarsToTheFinishAndKeepsItsRecords)
{
    CTempWorkingFolder folder;
    int result = -1;
    const std::string log = PlayRaceScript(folder, "resources/hollowpinestorm/race.events", result);
    EXPECT_EQ(result, 0);
    ASSERT_NE(log.find("startscreen: arcade on resources/hollowpinestorm/levels/track01.xml"), std::string::npos) << log;
    ASSERT_NE(log.find("hollowpinestorm: on the race course"), std::string::npos) << log;
    EXPECT_EQ(Race.Mode, ERaceMode_Arcade);
    EXPECT_EQ(Race.NumLaps, 2);

    // Four racers: the player's, named after the player, and Ada's, Bo's and Cy's.
    ASSERT_EQ(Race.Racers.size(), 4u);
    std::vector<std::string> names;
    int players = 0;
    for (const SRacerSeen& racer : Race.Racers)
    {
        players += racer.Player ? 1 : 0;
        if (!racer.Player)
            names.push_back(racer.Name);
    }
    EXPECT_EQ(players, 1);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Ada", "Bo", "Cy"}));

    // The player's keys drove its car from the grid to the finish: its driver never took over.
    EXPECT_GT(Race.Player.Frames, 1800);
    EXPECT_EQ(Race.Player.DriverFrames, 0);

    // All four finished before the script's exit, each place once; at each finish the standings began with the
    // finishers in place order.
    std::vector<int> places;
    for (const SRacerSeen& racer : Race.Racers)
    {
        SCOPED_TRACE(racer.Name);
        places.push_back(racer.Place);
        EXPECT_TRUE(racer.FinishersFirst);
        // The gates in chain order: every change of target moves one gate on along the race order, two laps of six
        // gates and the finish line once more.
        ASSERT_FALSE(racer.Next.empty());
        ASSERT_EQ(Race.RaceOrder.size(), 6u);
        for (size_t i = 1; i < racer.Next.size(); ++i)
            EXPECT_EQ(racer.Next[i], (racer.Next[i - 1] + 1) % 6) << i;
        EXPECT_GE(racer.Next.size(), 12u);
    }
    std::sort(places.begin(), places.end());
    EXPECT_EQ(places, (std::vector<int>{0, 1, 2, 3}));

    // The player's lap times as published against the frame trace: each lap boundary publishes the lap time of the
    // frame before it plus at most that frame's step. The race time and the best lap follow the same trace.
    const SPlayerTrace& trace = Race.Player;
    ASSERT_EQ(trace.LapsBefore.size(), 2u);
    float best = 0.0f;
    for (size_t i = 0; i < trace.LapsBefore.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_GE(trace.PublishedLastLap[i], trace.LapsBefore[i] - 1e-4f);
        EXPECT_LE(trace.PublishedLastLap[i], trace.LapsBefore[i] + trace.LapSteps[i] + 1e-4f);
        EXPECT_GT(trace.PublishedLastLap[i], 10.0f);
        best = i == 0 ? trace.PublishedLastLap[i] : std::min(best, trace.PublishedLastLap[i]);
    }
    EXPECT_FLOAT_EQ(trace.PublishedBestLap, best);
    const SRacerSeen& player = *std::find_if(Race.Racers.begin(), Race.Racers.end(),
                                             [](const SRacerSeen& racer) { return racer.Player; });
    EXPECT_NEAR(trace.PublishedLastRace, player.RaceTime, 0.04f);
    // The race time also counts the run from the grid to the line, a few seconds, before the first lap began.
    const float laps = trace.PublishedLastLap[0] + trace.PublishedLastLap[1];
    EXPECT_GT(trace.PublishedLastRace, laps);
    EXPECT_LT(trace.PublishedLastRace, laps + 5.0f);
    const std::string ordinals[] = {"1st", "2nd", "3rd", "4th"};
    EXPECT_EQ(trace.FinishText, ordinals[player.Place]);

    // The level script logs the player's place, race time and best lap; the race-completed screen saved the player's
    // progress, records included, which the start screen reads back next time.
    char line[160];
    std::snprintf(line, sizeof(line), "course: the player finishes %s in %.3f s, the best lap %.3f s",
                  ordinals[player.Place].c_str(), trace.PublishedLastRace, best);
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    const std::string progress = ReadText(folder.UserData() + "/scripted/game/progress.xml");
    ASSERT_FALSE(progress.empty()) << folder.UserData() + "/scripted";
    for (const char* key : {"bestlaptime", "bestracetime", "lastfinishtext", "templatename"})
        EXPECT_NE(progress.find(key), std::string::npos) << key << "\n" << progress;
    EXPECT_NE(progress.find(ordinals[player.Place]), std::string::npos) << progress;
    EXPECT_EQ(progress.find("game.race"), std::string::npos);
    // The race manager paid the place's prize on the starting cash of 100, and a place in the first two unlocked
    // track02; the progress saved holds both.
    CPropertyTree saved;
    const CFile progressFile(CString((folder.UserData() + "/scripted/game/progress.xml").c_str()));
    CaptureStdoutOf([&] { saved.ReadFromFile(progressFile, false); });
    const int prizes[] = {1000, 500, 200, 100};
    const auto* cash = saved.GetProperty<CProperty_Int>(CString("player.cash"), false);
    ASSERT_NE(cash, nullptr) << progress;
    EXPECT_EQ(cash->GetValue(), 100 + prizes[player.Place]);
    const auto* first = saved.GetProperty<CProperty_Bool>(CString("player.levels.track01.locked"), false);
    const auto* second = saved.GetProperty<CProperty_Bool>(CString("player.levels.track02.locked"), false);
    ASSERT_NE(first, nullptr) << progress;
    ASSERT_NE(second, nullptr) << progress;
    EXPECT_FALSE(first->GetValue());
    EXPECT_EQ(second->GetValue(), player.Place > 1);

    // The player's car collected the Mine crate on the way to gate 0, its list read "Mine x3", the script's tap
    // dropped a mine, and a car set it off (mines leave the world only so).
    EXPECT_GE(Race.MostPowerups, 1u);
    EXPECT_EQ(Race.PowerupTexts.count("Mine x3"), 1u) << Race.PowerupTexts.size();
    EXPECT_EQ(Race.PowerupTexts.count("Mine x2"), 1u);
    ASSERT_GE(Race.Mines.size(), 1u);
    EXPECT_FALSE(Race.Mines[0]) << "set off";

    // The floating island beside the course's east end: its rocky underside was built from its own heightmap, and it
    // floats clear of the road (which ends 2450 east of the middle) and above the hills.
    EXPECT_NE(Race.IslandMesh.find("floatingterrain_from_"), std::string::npos) << Race.IslandMesh;
    EXPECT_NE(Race.IslandMesh.find("island_heightmap"), std::string::npos) << Race.IslandMesh;
    EXPECT_GT(Race.IslandBounds.Min.X, 2450.0f);
    EXPECT_GT(Race.IslandUnderside, 0.0f);
    // Seen from the south straight its underside (drawn unlit, so black) stands against the sky at the top right.
    const CPngPicture island = ReadPngPicture(folder.Path() + "/frames/race-02b-island.png", PNG_FORMAT_RGB);
    ASSERT_GT(island.Width, 0u);
    size_t rock = 0;
    for (unsigned int y = 0; y < island.Height / 6; ++y)
        for (unsigned int x = island.Width * 5 / 6; x < island.Width; ++x)
        {
            const unsigned char* rgb = &island.Pixels[(static_cast<size_t>(y) * island.Width + x) * 3];
            rock += std::max({rgb[0], rgb[1], rgb[2]}) < 12 ? 1 : 0;
        }
    EXPECT_GT(rock, 1500u);

    // The README's race picture shows another car beside the player's red one: Ada's blue car fills a good part of it.
    const CPngPicture racing = ReadPngPicture(folder.Path() + "/frames/race-03-racing.png", PNG_FORMAT_RGB);
    size_t blue = 0;
    for (size_t i = 0; i + 2 < racing.Pixels.size(); i += 3)
        blue += racing.Pixels[i + 2] > 160 && racing.Pixels[i] < 80 && racing.Pixels[i + 1] < 100 ? 1 : 0;
    EXPECT_GT(blue, static_cast<size_t>(racing.Width) * racing.Height / 100) << "blue pixels";

    // Every capture of the script left its picture, from the intro to the result.
    for (const char* name : {"frames/race-00-intro.png", "frames/race-02-start.png", "frames/race-02b-island.png",
                             "frames/race-03-racing.png",
                             "frames/race-05-result.png"})
    {
        SCOPED_TRACE(name);
        EXPECT_GT(ReadPngPicture(folder.Path() + "/" + name, PNG_FORMAT_RGB).Width, 0u);
    }
}

// Time trial: the player's car alone; the racer records each lap into the user game folder and copies a new best to
// the level's best-lap file, which a ghost of the car replays, moving along the course.
TEST(DemoRace, TimeTrialRecordsTheLapsAndAGhostReplaysTheBestOne)
{
    CTempWorkingFolder folder;
    int result = -1;
    const std::string log = PlayRaceScript(folder, RaceScript(folder, 276, 2200), result, "track01", EDemoWindow::Small);
    EXPECT_EQ(result, 0);
    ASSERT_NE(log.find("startscreen: timetrial on resources/hollowpinestorm/levels/track01.xml"), std::string::npos);
    EXPECT_EQ(Race.Mode, ERaceMode_TimeTrial);
    ASSERT_EQ(Race.Racers.size(), 1u);
    EXPECT_TRUE(Race.Racers[0].Player);
    ASSERT_GE(Race.Player.LapsBefore.size(), 1u);
    const std::string recordings = folder.UserData() + "/scripted/game/laprecordings/";
    EXPECT_TRUE(std::filesystem::exists(recordings + "currentlap.dat"));
    EXPECT_TRUE(std::filesystem::exists(recordings + "track01_local_best.dat"));
    EXPECT_EQ(Race.Ghosts, 1u);
    EXPECT_GT(Race.GhostTravel, 1000.0f);
}

// Elimination: the player's car alone, its next gate drawn at random each time, never the one just reached.
TEST(DemoRace, EliminationRacesOneCarToGatesDrawnAtRandom)
{
    CTempWorkingFolder folder;
    int result = -1;
    const std::string log = PlayRaceScript(folder, RaceScript(folder, 343, 900), result, "track01", EDemoWindow::Small);
    EXPECT_EQ(result, 0);
    ASSERT_NE(log.find("startscreen: elimination on resources/hollowpinestorm/levels/track01.xml"), std::string::npos);
    EXPECT_EQ(Race.Mode, ERaceMode_Elimination);
    ASSERT_EQ(Race.Racers.size(), 1u);
    const std::vector<unsigned int>& next = Race.Racers[0].Next;
    ASSERT_GE(next.size(), 3u);
    for (size_t i = 1; i < next.size(); ++i)
    {
        EXPECT_NE(next[i], next[i - 1]);
        EXPECT_LT(next[i], 6u);
    }
}

// Multi: every car carries its name over it, the players' as they are, the AI drivers' marked "[AI]". The script
// takes the course through "Arcade" and turns the mode to multi before the course activates; no network is needed for
// the names.
TEST(DemoRace, AMultiRaceNamesEveryCarOverItAndMarksTheAICars)
{
    CTempWorkingFolder folder;
    const std::string events = folder.WriteFile(
        "multi.events", "1 step 0.033\n2 touch down 0 835 208\n3 touch up 0 835 208\n5 touch down 0 512 357\n"
                        "6 touch up 0 512 357\n10 set game.race.mode multi\n260 exit\n");
    CSmartPointer<CGraphicsObject_DebugText> texts(new CGraphicsObject_DebugText());
    CDebugRender::DefaultTextRenderer = texts.Get();
    int result = -1;
    const std::string log = PlayRaceScript(folder, events, result, "track01", EDemoWindow::Small);
    CDebugRender::DefaultTextRenderer = nullptr;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Race.Mode, ERaceMode_Multi);
    ASSERT_EQ(Race.Racers.size(), 4u);
    std::map<std::string, C3DVector> tags;
    for (const auto& text : texts->GetWorldTextObjects())
        tags[text.Text.c_str()] = text.Position;
    std::vector<std::string> expected;
    for (const SRacerSeen& racer : Race.Racers)
        expected.push_back(racer.Player ? racer.Name : racer.Name + "[AI]");
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> seen;
    for (const auto& tag : tags)
        seen.push_back(tag.first);
    EXPECT_EQ(seen, expected);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Ada[AI]"), seen.end());
}

// Multi as host: the host replicates the AI drivers' cars (the players' are the player manager's), sends each car's
// state every frame (message 10) and every checkpoint a racer passes ("chck"). No peer joins: the probe reads what the
// host queued for its clients.
TEST(DemoRace, AMultiRaceAsHostReplicatesTheAICarsAndSendsTheirStateAndTheirCheckpoints)
{
    CTempWorkingFolder folder;
    const std::string events = folder.WriteFile(
        "host.events", "1 step 0.033\n2 touch down 0 835 208\n3 touch up 0 835 208\n5 touch down 0 512 357\n"
                       "6 touch up 0 512 357\n10 set game.race.mode multi\n600 exit\n");
    ProbeAsHost = true;
    int result = -1;
    const std::string log = PlayRaceScript(folder, events, result, "track01", EDemoWindow::Small);
    ProbeAsHost = false;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Race.Mode, ERaceMode_Multi);
    ASSERT_EQ(Race.Racers.size(), 4u);
    for (const SRacerSeen& racer : Race.Racers)
    {
        if (racer.Player)
            continue;
        EXPECT_TRUE(racer.Replicated) << racer.Name;
        EXPECT_GT(Race.StateMessages[static_cast<unsigned int>(racer.Handle)], 100u) << racer.Name;
    }
    EXPECT_GT(Race.CheckpointMessages, 0u);
}

// The second race, track02: the chopper spawner above the grid makes the chopper, which climbs away from it toward
// the point 600 past the leader's next gate and 200 above it.
TEST(DemoRace, OnTheSecondRaceTheChopperFliesAheadOfTheLeader)
{
    CTempWorkingFolder folder;
    int result = -1;
    const std::string log = PlayRaceScript(folder, RaceScript(folder, 208, 450), result, "track02", EDemoWindow::Small);
    EXPECT_EQ(result, 0);
    EXPECT_NE(log.find("course: level script loaded as track02"), std::string::npos);
    EXPECT_EQ(Race.NumLaps, 3);
    ASSERT_TRUE(Race.ChopperSeen);
    EXPECT_GT(Race.ChopperTravel, 300.0f);
    EXPECT_GT(Race.ChopperTop, 150.0f);
}

// The player's car driven by its brain (W, then I) round its first lap: in every frame of it the chase camera shows the
// car in the middle 80 % of the view. Then Escape ("back") opens the command screen, which pauses the race: its clock
// stands still for the two seconds the screen is open and goes on after "Resume". Escape again and "Start screen"
// take the player back to the clearing, where no race screen stays open and no welcome comes.
TEST(DemoRace, TheChaseCameraKeepsTheCarInViewRoundALapAndTheCommandScreenPausesTheRaceAndLeavesIt)
{
    CTempWorkingFolder folder;
    const std::string events = folder.WriteFile(
        "lap.events", "1 step 0.033\n2 touch down 0 835 208\n3 touch up 0 835 208\n5 touch down 0 512 357\n"
                      "6 touch up 0 512 357\n200 key w down\n205 key i down\n206 key i up\n206 key w up\n"
                      "1400 back\n1460 touch down 0 512 352\n1461 touch up 0 512 352\n1480 back\n"
                      "1490 touch down 0 512 424\n1491 touch up 0 512 424\n1700 exit\n");
    int result = -1;
    const std::string log = PlayRaceScript<CRaceCameraProbe>(folder, events, result, "track01", EDemoWindow::Small);
    EXPECT_EQ(result, 0);
    ASSERT_GE(Race.Player.LapsBefore.size(), 1u) << "a whole lap before the pause";

    EXPECT_GT(Watch.LapFrames, 600);
    EXPECT_EQ(Watch.FramesOutside, 0) << "worst at frame " << Watch.WorstFrame << ": " << Watch.WorstX << ", "
                                      << Watch.WorstY;

    EXPECT_NE(log.find("race: paused under the command screen"), std::string::npos);
    EXPECT_NEAR(Watch.PausedFrames, 60, 3);
    EXPECT_EQ(Watch.PausedFirst, Watch.PausedLast) << "the race clock stands";
    EXPECT_NEAR(Watch.PausedFirst, Watch.RaceTimeBeforePause, 0.05f);
    EXPECT_GT(Watch.RaceTimeAfterPause, Watch.PausedLast) << "and goes on";
    EXPECT_LT(Watch.RaceTimeAfterPause, Watch.PausedLast + 0.1f);
    EXPECT_NE(log.find("race: resumed"), std::string::npos);

    EXPECT_NE(log.find("commands: back to the start screen"), std::string::npos);
    EXPECT_GT(Watch.ClearingFrames, 60);
    EXPECT_TRUE(Watch.RaceScreensInClearing.empty()) << *Watch.RaceScreensInClearing.begin();
    // The clearing's welcome waits for play there: the player went from the start screen to the course, so it never
    // came, not even when the clearing started again.
    size_t welcomes = 0;
    for (size_t at = log.find("hollowpinestorm: Welcome to Hollow Pine Storm"); at != std::string::npos;
         at = log.find("hollowpinestorm: Welcome to Hollow Pine Storm", at + 1))
        ++welcomes;
    EXPECT_EQ(welcomes, 0u);
    EXPECT_FALSE(Watch.WelcomeInClearing);
}

// A result frame the two-process race captured (scripts/check-multi-run --race names each in HOLLOWPINE_RESULT_FRAME,
// a window of 480 x 320): the result screen's dark panel covers the race, "Race over" in yellow at its top and the
// standings' rows in light text below. Skipped when nothing is named.
TEST(DemoRace, ACapturedResultFrameShowsTheResultScreen)
{
    const char* path = std::getenv("HOLLOWPINE_RESULT_FRAME");
    if (path == nullptr || *path == 0)
        GTEST_SKIP() << "no frame named in HOLLOWPINE_RESULT_FRAME";
    const CPngPicture frame = ReadPngPicture(path, PNG_FORMAT_RGB);
    ASSERT_EQ(frame.Width, 480u) << path;
    ASSERT_EQ(frame.Height, 320u) << path;
    // The panel spans x 60 to 420 and y 40 to 276; its margin left of the rows' text is dark, whatever lies behind.
    unsigned int dark = 0, margin = 0;
    for (unsigned int y = 48; y < 270; ++y)
        for (unsigned int x = 62; x < 70; ++x, ++margin)
        {
            const unsigned int rgb = frame.RgbAt(x, y);
            dark += std::max({rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF}) <= 70;
        }
    EXPECT_GE(dark, margin * 9 / 10) << path;
    unsigned int yellow = 0, light = 0;
    for (unsigned int y = 48; y < 74; ++y)
        for (unsigned int x = 180; x < 300; ++x)
        {
            const unsigned int r = frame.RgbAt(x, y) >> 16, g = (frame.RgbAt(x, y) >> 8) & 0xFF,
                               b = frame.RgbAt(x, y) & 0xFF;
            yellow += r > 120 && g > 90 && b < 90 && r > b + 50;
        }
    // Four rows of place, name, time and best lap below the heads: light text, brighter than anything the panel lets
    // through (about 220 pixels of it in a window this small).
    for (unsigned int y = 125; y < 225; ++y)
        for (unsigned int x = 70; x < 412; ++x)
        {
            const unsigned int rgb = frame.RgbAt(x, y);
            light += std::min({rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF}) > 110;
        }
    EXPECT_GT(yellow, 20u) << path << ": no title";
    EXPECT_GT(light, 100u) << path << ": no rows";
}
