// The demo game run headless from a copy of its resources with the README run's own events: back in the clearing after
// the hollow, the walk takes the player through the clearing's three arches in their chain, twice round, and the
// finish writes its place to the level's progress, which the level script logs.
#include "Components/GameComponent_CheckPointRace.h"
#include "Components/ObjectComponent_CheckpointRacer.h"
#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/host/HostEventScript.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/core/Property.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "support/ProbedApplication.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// One change of the player's race: the checkpoint it heads for next and its laps, where it stood then, and the arch
// it had just passed.
struct SRaceStep
{
    unsigned int Next = 0;
    int Laps = 0;
    C3DVector Player;
    C3DVector Passed;
};
struct SRaceSeen
{
    std::vector<SRaceStep> Steps;
    int Place = -1;
    std::string FinishText;
};
SRaceSeen RaceSeen;

// Notes every change of player 0's racer while a race runs, and its finish.
class CRaceProbe : public CGameComponent
{
public:
    CRaceProbe() : CGameComponent(CIndexedString(CString("RaceProbe"), CIndexedString::NoNumber)) {}
    void Update(float) override
    {
        CGameFramework* game = Owner;
        CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
        CPlayer* player = players ? players->GetPlayer(0) : nullptr;
        CWorldObjectBase* body = player ? player->GetWorldObject() : nullptr;
        const auto* racer = body ? static_cast<const CObjectComponent_CheckpointRacer*>(
                                       body->GetObjectComponent(Class_CObjectComponent_CheckpointRacer))
                                 : nullptr;
        const auto* race = CGameFramework::StaticGetGameComponent<CGameComponent_CheckPointRace>(
            Class_CGameComponent_CheckPointRace);
        if (!game || !racer || !race || !race->GetRaceSettings())
            return;
        if (Last.Next != racer->GetNextCheckpointID() || Last.Laps != racer->GetLaps())
        {
            SRaceStep step;
            step.Next = racer->GetNextCheckpointID();
            step.Laps = racer->GetLaps();
            step.Player = body->GetPosition();
            if (const CWorldObjectBase* passed = race->GetCheckPoint(Last.Next))
                step.Passed = passed->GetPosition();
            RaceSeen.Steps.push_back(step);
            Last = step;
        }
        if (racer->GetFinishingPlace() >= 0 && RaceSeen.Place < 0)
        {
            RaceSeen.Place = racer->GetFinishingPlace();
            const CProperty_String* text = game->GetGameProperties().GetProperty<CProperty_String>(
                CString("player.levels.clearing.lastfinishtext"), true);
            RaceSeen.FinishText = text ? text->GetValue().c_str() : "";
        }
    }

private:
    SRaceStep Last{0, -1, C3DVector(), C3DVector()};
};
} // namespace

// Runs the sound thread with the rest of the program.
TEST(ThreadDemoRace, TheReadmeRunWalksThePlayerThroughTheArchesInTheirChainTwiceRoundToAFirstPlace)
{
    namespace fs = std::filesystem;
    CTempWorkingFolder folder;
    fs::copy(fs::path(TEST_DATA_DIR) / ".." / ".." / "resources", fs::path(folder.Path()) / "resources",
             fs::copy_options::recursive);
    fs::remove(fs::path(folder.Path()) / "resources" / "hollowpinestorm" / "hollowpinestorm.wad");
    // The README run's own events up to its picture of the finish, its pictures and its exit left out.
    std::string events;
    int finishFrame = -1;
    {
        const std::vector<uint8_t> bytes =
            CTempWorkingFolder::ReadFile(std::string(TEST_DATA_DIR) + "/../../resources/hollowpinestorm/demo.events");
        std::string line;
        for (const uint8_t byte : bytes)
        {
            line += static_cast<char>(byte);
            if (byte != '\n')
                continue;
            if (line.find("15c-finish.png") != std::string::npos)
                finishFrame = std::atoi(line.c_str());
            if (line.find(" capture ") == std::string::npos && line.find(" exit") == std::string::npos)
                events += line;
            line.clear();
        }
    }
    ASSERT_GT(finishFrame, 0) << "no picture of the finish in the README run";
    folder.WriteFile("run.events", events + std::to_string(finishFrame + 1) + " exit\n");
    setenv(CHostEventScript::EnvironmentVariable, "run.events", 1);
    RaceSeen = SRaceSeen();
    const char* argv[] = {"hollowpine"};
    int result = -1;
    const std::string log =
        CaptureStdoutOf([&] { result = RunPlatformEntry(MakeProbedApplication<CRaceProbe>, 1, argv); });
    unsetenv(CHostEventScript::EnvironmentVariable);

    EXPECT_EQ(result, 0);
    std::string seen;
    for (const SRaceStep& step : RaceSeen.Steps)
        seen += " (" + std::to_string(step.Next) + ", " + std::to_string(step.Laps) + " at " +
                std::to_string(step.Player.X) + ", " + std::to_string(step.Player.Y) + ")";
    // The player comes back from the hollow with a new racer, which starts afresh (the first visit's walk may brush the
    // first arch): heading for arch 0, no lap begun.
    size_t restart = RaceSeen.Steps.size();
    for (size_t i = 0; i < RaceSeen.Steps.size(); ++i)
        if (RaceSeen.Steps[i].Laps == -1)
            restart = i;
    ASSERT_LT(restart, RaceSeen.Steps.size()) << "next and laps:" << seen;
    EXPECT_EQ(RaceSeen.Steps[restart].Next, 0u);
    // Then through arch 0 (the laps go from -1 to 0), then 1, 2 and 0 again for each lap; the second lap's return to 0
    // is the finish, which sets the next arch on as any pass does.
    const std::vector<std::pair<unsigned int, int>> expected = {{1, 0}, {2, 0}, {0, 0}, {1, 1},
                                                                {2, 1}, {0, 1}, {1, 2}};
    ASSERT_EQ(RaceSeen.Steps.size() - restart - 1, expected.size()) << "next and laps:" << seen;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        const SRaceStep& step = RaceSeen.Steps[restart + 1 + i];
        EXPECT_EQ(step.Next, expected[i].first);
        EXPECT_EQ(step.Laps, expected[i].second);
        // The player was at the arch it passed: within its box's reach and its own.
        EXPECT_LT(std::hypot(step.Player.X - step.Passed.X, step.Player.Y - step.Passed.Y), 1.5f)
            << step.Player.X << ", " << step.Player.Y << " passing " << step.Passed.X << ", " << step.Passed.Y;
    }
    EXPECT_EQ(RaceSeen.Place, 0);
    EXPECT_EQ(RaceSeen.FinishText, "1st");
    // Not before the walk after the return: the ghost was there first; the level script logs the place.
    const size_t ghost = log.find("demo: the ghost replays the player's path of the first visit from ");
    const size_t finished = log.find("clearing: the race is finished, lastfinishtext 1st");
    ASSERT_NE(ghost, std::string::npos) << log;
    ASSERT_NE(finished, std::string::npos) << log;
    EXPECT_LT(ghost, finished);
}
