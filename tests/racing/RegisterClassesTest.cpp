// The race's classes are made by name under their parents, and the game's registration log lists the three that data
// files name.

#include "Components/AIGoalEvaluator_RaceChopperBehaviour.h"
#include "Components/AIGoal_RaceChopperBehaviour.h"
#include "Components/AIGotoModifier_Chopper.h"
#include "Components/GameComponent_CheckPointRace.h"
#include "Components/ObjectComponent_CheckpointRaceCheckpoint.h"
#include "Components/ObjectComponent_CheckpointRaceSettings.h"
#include "Components/ObjectComponent_CheckpointRacer.h"
#include "Components/ObjectComponent_ExplosiveMine.h"
#include "Components/ObjectComponent_HelicopterPhysics.h"
#include "Components/ObjectComponent_RacerPowerup.h"
#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "Components/UIWidgetComponent_SignalStartRace.h"
#include "framework/core/ClassManager.h"
#include "framework/game/GameFramework.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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
                   {"CUIWidgetComponent_SignalStartRace", Class_CUIWidgetComponent},
                   {"CObjectComponent_HelicopterPhysics", Class_CObjectComponent_SimplePhysics},
                   {"CAIGotoModifier_Chopper", Class_CAIGotoModifier},
                   {"CObjectComponent_RacerPowerup", Class_CObjectComponent_InventoryItem},
                   {"CObjectComponent_ExplosiveMine", Class_CObjectComponentBase},
                   {"CAIGoal_RaceChopperBehaviour", Class_CAIGoalBase},
                   {"CAIGoalEvaluator_RaceChopperBehaviour", Class_CAIGoalEvaluatorBase}};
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
    // The power-ups and the chopper, in the log's order.
    std::vector<size_t> order;
    for (const char* name : {"CObjectComponent_ExplosiveMine", "CAIGoal_RaceChopperBehaviour", "CAIGotoModifier_Chopper",
                             "CAIGoalEvaluator_RaceChopperBehaviour", "CObjectComponent_RacerPowerup",
                             "CUIWidgetComponent_SignalStartRace", "CGameComponent_CheckPointRace",
                             "CObjectComponent_HelicopterPhysics", "CObjectComponent_WheeledVehiclePhysics"})
        order.push_back(log.find(std::string("):") + name + "\n"));
    for (size_t i = 0; i < order.size(); ++i)
    {
        EXPECT_NE(order[i], std::string::npos) << i;
        if (i > 0)
        {
            EXPECT_LT(order[i - 1], order[i]) << i;
        }
    }
}
