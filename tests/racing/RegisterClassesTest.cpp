// The race's classes are made by name under their parents, and the game's registration log lists the three that data
// files name.

#include "Components/GameComponent_CheckPointRace.h"
#include "Components/ObjectComponent_CheckpointRaceCheckpoint.h"
#include "Components/ObjectComponent_CheckpointRaceSettings.h"
#include "Components/ObjectComponent_CheckpointRacer.h"
#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "Components/UIWidgetComponent_SignalStartRace.h"
#include "framework/core/ClassManager.h"
#include "framework/game/GameFramework.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(RaceClasses, AreMadeByNameUnderTheirParentsAndTheDataFilesThreeAreLogged)
{
    const struct
    {
        const char* Name;
        const CClass& Parent;
    } classes[] = {{"CGameComponent_CheckPointRace", Class_CGameComponent},
                   {"CObjectComponent_CheckpointRaceSettings", Class_CObjectComponentBase},
                   {"CObjectComponent_CheckpointRaceCheckpoint", Class_CObjectComponent_Checkpoint},
                   {"CObjectComponent_CheckpointRacer", Class_CObjectComponentBase},
                   {"CObjectComponent_WheeledVehiclePhysics", Class_CObjectComponent_BipedPhysics},
                   {"CUIWidgetComponent_SignalStartRace", Class_CUIWidgetComponent}};
    for (const auto& c : classes)
    {
        const CClass* record = CClass::GetClassManager()->GetClassFromName(c.Name);
        ASSERT_NE(record, nullptr) << c.Name;
        EXPECT_EQ(record->GetParent(), &c.Parent) << c.Name;
        // Made without a framework: a physics body reports that it has no physics system to make its element.
        std::unique_ptr<CObjectBase> made;
        CaptureStdoutOf([&] { made.reset(CClass::GetClassManager()->CreateClassFromName(c.Name)); });
        ASSERT_NE(made, nullptr) << c.Name;
        EXPECT_EQ(&made->GetClass(), record) << c.Name;
    }

    CTempWorkingFolder folder;
    CGameFramework* game = nullptr;
    const std::string log = CaptureStdoutOf([&] { game = NewTestFramework(); });
    CaptureStdoutOf([&] { delete game; });
    const size_t checkpoint = log.find("):CObjectComponent_CheckpointRaceCheckpoint\n");
    const size_t racer = log.find("):CObjectComponent_CheckpointRacer\n");
    const size_t race = log.find("):CGameComponent_CheckPointRace\n");
    ASSERT_NE(checkpoint, std::string::npos) << log;
    const size_t signal = log.find("):CUIWidgetComponent_SignalStartRace\n");
    ASSERT_NE(signal, std::string::npos) << log;
    EXPECT_LT(signal, checkpoint);
    EXPECT_LT(checkpoint, racer);
    EXPECT_LT(racer, race);
    EXPECT_NE(race, std::string::npos);
    EXPECT_LT(race, log.find("):CObjectComponent_WheeledVehiclePhysics\n"));
    EXPECT_NE(log.find("):CObjectComponent_WheeledVehiclePhysics\n"), std::string::npos);
    EXPECT_EQ(log.rfind("RAraVovu Registered class (", checkpoint), log.rfind("\n", checkpoint) + 1);
    EXPECT_EQ(log.find("CObjectComponent_CheckpointRaceSettings\n"), std::string::npos) << "registered, not listed";
}
