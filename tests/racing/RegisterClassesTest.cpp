// The game's classes are made by name under their parents, and the game's registration report lists its 25 held
// classes between the framework's lines and the platform's.

#include "framework/AI/goals/AIGoalEvaluatorBase.h"
#include "framework/core/ClassManager.h"
#include "framework/game/GameFramework.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
// Checks that the game's classes can be found and made by name, and that the registration report
// printed while the framework is built lists the right ones in the right place. GameClasses drives
// the first test, which looks up a class record, compares its direct parent and makes an object
// from it. Reported drives the second, which splits the captured output into lines and compares
// the block of reported classes with the table. Both tests must build a framework before they look
// anything up, and both work in a temporary folder. A class may be registered without being
// reported, so the two tables differ in length on purpose.
struct CGameClass
{
    const char* Name;
    const char* Parent;
};

// Parent is the direct parent, not just some ancestor. CObjectComponent_GauntletCharacterPhysics
// is listed under CObjectComponent_GauntletPushablePhysics, which has a row of its own under
// CObjectComponent_SimplePhysics. A class moved in the hierarchy needs its row changed.
const CGameClass GameClasses[] = {
    {"CObjectComponent_FloatingTerrainBase", "CObjectComponent_SkeletalMesh"},
    {"CObjectComponent_BarrierPathPhysics", "CObjectComponent_Physics"},
    {"CObjectComponent_MissionBoard", "CObjectComponent_PlayerInteraction"},
    {"CObjectComponent_JumpRunGameInput", "CObjectComponent_PlayerInput"},
    {"CObjectComponent_TriggerTest", "CObjectComponentBase"},
    {"CObjectComponent_ReceiveOrders", "CObjectComponentBase"},
    {"CObjectComponent_CameraControlInput", "CObjectComponentBase"},
    {"CObjectComponent_AircraftInput", "CObjectComponent_PlayerInput"},
    {"CCamera_JumpRunGame", "CCamera_ThirdPersonFixed"},
    {"CChasePlaneCamera", "CStandardCamera"},
    {"CObjectComponent_WheeledVehicleInput", "CObjectComponent_PlayerInput"},
    {"CObjectComponent_WheeledVehiclePhysics", "CObjectComponent_BipedPhysics"},
    {"CObjectComponent_HelicopterPhysics", "CObjectComponent_SimplePhysics"},
    {"CCamera_WheeledVehicle", "CCamera_FirstPerson"},
    {"CAIGoal_VehicleBackup", "CAIGoalBase"},
    {"CAIGotoModifier_Chopper", "CAIGotoModifier"},
    {"CAIGoalEvaluator_VehicleBackup", "CAIGoalEvaluatorBase"},
    {"CUIMissionBoardScreen", "CUIScreen"},
    {"CGameComponent_CheckPointRace", "CGameComponent"},
    {"CGameComponent_RaceManager", "CGameComponent"},
    {"CObjectComponent_CheckpointRaceCheckpoint", "CObjectComponent_Checkpoint"},
    {"CObjectComponent_CheckpointRacer", "CObjectComponentBase"},
    {"CObjectComponent_CheckpointRaceSettings", "CObjectComponentBase"},
    {"CUIWidgetComponent_SignalStartRace", "CUIWidgetComponent"},
    {"CObjectComponent_RacerPowerup", "CObjectComponent_InventoryItem"},
    {"CAIGoal_RaceChopperBehaviour", "CAIGoalBase"},
    {"CAIGoalEvaluator_RaceChopperBehaviour", "CAIGoalEvaluatorBase"},
    {"CRaceShowroomScreen", "CUIScreen"},
    {"CRaceCameraController", "CWorldObjectBase"},
    {"CObjectComponent_ExplosiveMine", "CObjectComponentBase"},
    {"CGameComponent_GauntletGame", "CGameComponent"},
    {"CObjectComponent_GauntletGamePowerup", "CObjectComponent_InventoryItem"},
    {"CAIGoalEvaluator_GauntletFear", "CAIGoalEvaluatorBase"},
    {"CAISteeringModifier_Gauntlet8Way", "CAISteeringModifier"},
    {"CAISteeringModifier_Sideways2Way", "CAISteeringModifier"},
    {"CObjectComponent_GauntletPushablePhysics", "CObjectComponent_SimplePhysics"},
    {"CObjectComponent_GauntletCharacterPhysics", "CObjectComponent_GauntletPushablePhysics"},
    {"CObjectComponent_Gauntlet8WayBarrelChooser", "CObjectComponentBase"},
    {"CObjectComponent_GauntletFreeze", "CObjectComponent_GraphicShape"},
    {"CObjectComponent_GauntletLevelGenerator", "CObjectComponentBase"},
};

// The report's order: the registration unit's holders, head first.
const char* const Reported[] = {"CAISteeringModifier_Sideways2Way",
                                "CObjectComponent_GauntletLevelGenerator",
                                "CAIGoalEvaluator_GauntletFear",
                                "CObjectComponent_Gauntlet8WayBarrelChooser",
                                "CObjectComponent_GauntletCharacterPhysics",
                                "CObjectComponent_GauntletPushablePhysics",
                                "CAISteeringModifier_Gauntlet8Way",
                                "CObjectComponent_GauntletGamePowerup",
                                "CGameComponent_GauntletGame",
                                "CObjectComponent_ExplosiveMine",
                                "CAIGoal_RaceChopperBehaviour",
                                "CRaceCameraController",
                                "CRaceShowroomScreen",
                                "CAIGotoModifier_Chopper",
                                "CAIGoalEvaluator_RaceChopperBehaviour",
                                "CObjectComponent_RacerPowerup",
                                "CGameComponent_RaceManager",
                                "CUIWidgetComponent_SignalStartRace",
                                "CObjectComponent_CheckpointRaceCheckpoint",
                                "CObjectComponent_CheckpointRacer",
                                "CGameComponent_CheckPointRace",
                                "CCamera_WheeledVehicle",
                                "CObjectComponent_HelicopterPhysics",
                                "CObjectComponent_WheeledVehiclePhysics",
                                "CObjectComponent_WheeledVehicleInput"};

bool StartsWith(const std::string& line, const char* prefix)
{
    // Searching backwards from position 0 can match at the start of the line only, so a prefix
    // found further along does not count.
    return line.rfind(prefix, 0) == 0;
}
} // namespace

TEST(GameClasses, EveryOneIsMadeByNameUnderItsParentAndOnlyTheEvaluatorsAreEvaluators)
{
    CTempWorkingFolder folder;
    CGameFramework* game = nullptr;
    CaptureStdoutOf([&] { game = NewTestFramework(); });
    for (const CGameClass& c : GameClasses)
    {
        SCOPED_TRACE(c.Name);
        // The lookup comes after the framework is built. The two asserts that follow stop the test
        // before a null record or parent is used.
        const CClass* record = CClass::GetClassManager()->GetClassFromName(c.Name);
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->GetParent(), nullptr);
        EXPECT_EQ(record->GetParent()->GetName(), CString(c.Parent));
        CSmartPointer<CObjectBase> made;
        CaptureStdoutOf([&] { made = CClass::GetClassManager()->CreateClassFromName(c.Name); });
        ASSERT_NE(made.Get(), nullptr);
        // Comparing addresses shows that the object made belongs to this very record, not to its
        // parent's or to another one of the same name.
        EXPECT_EQ(&made->GetClass(), record);
        const std::string name = c.Name;
        // This checks both directions: the three CAIGoalEvaluator_ rows must descend from the
        // evaluator base, and the others, CAIGoal_VehicleBackup among them, must not.
        EXPECT_EQ(record->IsA(Class_CAIGoalEvaluatorBase), name.rfind("CAIGoalEvaluator_", 0) == 0);
        // The object is let go inside a capture, so anything printed by its destruction stays out
        // of the test output, and before the framework is deleted.
        CaptureStdoutOf([&] { made = nullptr; });
    }
    CaptureStdoutOf([&] { delete game; });
}

TEST(GameClasses, TheReportListsTheTwentyFiveHeldClassesAfterTheFrameworksLinesAndBeforeThePlatforms)
{
    CTempWorkingFolder folder;
    CGameFramework* game = nullptr;
    // The report is printed while the framework is being built, so this capture has to surround
    // its creation.
    const std::string log = CaptureStdoutOf([&] { game = NewTestFramework(); });
    CaptureStdoutOf([&] { delete game; });

    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::vector<std::string> reported;
    // The start values are chosen for the scan: first begins past the end so that the minimum can
    // pull it down, and firstPlatform uses the same value to mean "not seen yet".
    size_t first = lines.size(), last = 0, lastFramework = 0, firstPlatform = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // The last framework line and the first platform line are kept, the two edges nearest to
        // the block, so the order checks below hold for the other lines of both kinds as well.
        if (StartsWith(lines[i], "RAraVovu "))
        {
            reported.push_back(lines[i]);
            first = std::min(first, i);
            last = i;
        }
        else if (StartsWith(lines[i], "CGameFramework Registered class ("))
            lastFramework = i;
        else if (StartsWith(lines[i], "CPlatform Registered class (") && firstPlatform == lines.size())
            firstPlatform = i;
    }
    // The size is asserted before the loop because it indexes Reported, which has 25 entries.
    ASSERT_EQ(reported.size(), 25u) << log;
    // Number and name must both match, so the order is fixed. The first line has to end in
    // "(0):CAISteeringModifier_Sideways2Way". A class added to or moved in the report needs the
    // same change in Reported.
    for (size_t i = 0; i < reported.size(); ++i)
        EXPECT_EQ(reported[i], "RAraVovu Registered class (" + std::to_string(i) + "):" + Reported[i]);
    // With 25 lines, a distance of 24 from first to last leaves no room for a foreign line between
    // them.
    EXPECT_EQ(last - first, 24u) << "one block";
    EXPECT_GT(first, lastFramework);
    EXPECT_LT(last, firstPlatform);
    // Registered, not reported: the demo's component among them.
    for (const char* quiet : {"CObjectComponent_GauntletFreeze", "CUIMissionBoardScreen", "CGameComponent_RenderDemo"})
    {
        EXPECT_NE(CClass::GetClassManager()->GetClassFromName(quiet), nullptr) << quiet;
        // The text is closed in on both sides, by "):" and the line end, so a longer class name
        // that contains this one does not count. The search covers the whole log, including the
        // framework's and the platform's lines.
        EXPECT_EQ(log.find(std::string("):") + quiet + "\n"), std::string::npos) << quiet;
    }
}
