// Missions: registering, activating and completing through the script functions, the rotating completion test, and
// missions whose own scripts move them while they run.

#include "framework/components/GameComponents/GameComponent_MissionManager.h"

#include "components/GameComponents/LuaOfComponents.h"
#include "framework/core/ResourceObject.h"
#include "framework/game/GameFramework.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A game with one mission manager, and missions written as Lua files into a temporary folder.
// Tests act through the manager's script functions by way of Run, let time pass with Update, and
// then look at the pending, active and completed lists from C++.
class MissionManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([&] { Game = NewTestFramework(); });
        Missions = new CGameComponent_MissionManager(CIndexedString("Missions", CIndexedString::NoNumber));
        Game->AddGameComponent(*Missions, CGameComponent::eScopeGame);
    }
    void TearDown() override
    {
        CaptureStdoutOf([&] {
            delete Game;
            // The resource manager is static and outlasts the game. Tests here reuse file names
            // such as a.lua and done.lua with different contents, so loaded scripts must not carry
            // over.
            CResourceObject::ResourceManager.DeleteResources();
        });
    }
    // A mission script whose short summary reports its counter.
    void WriteMission(const std::string& file, const std::string& body)
    {
        // Count lives in the mission's own script, so GetShortSummary lets a test see from outside
        // how often that script's functions ran.
        Folder.WriteFile("resources/missions/" + file,
                         "Count = 0\nfunction GetShortSummary(name) return tostring(Count) end\n" + body);
    }
    // Wraps the call in a Lua function of a fresh script that knows the manager's functions, and
    // returns what was logged meanwhile. Lua globals do not last from one Run to the next; the
    // missions do, as the manager holds them.
    std::string Run(const std::string& call)
    {
        CLuaOfComponents lua({Missions}, "function Go() " + call + " end\n");
        return lua.Call("Go");
    }
    std::string Update(float dt)
    {
        return CaptureStdoutOf([&] { Missions->Update(dt); });
    }
    // Joins the names in list order, so comparing the text checks the order as well.
    static std::string Names(const std::vector<CGameMission*>& list)
    {
        std::string names;
        for (const CGameMission* mission : list)
            names += std::string(names.empty() ? "" : " ") + mission->GetName().c_str();
        return names;
    }

    CTempWorkingFolder Folder;
    CGameFramework* Game = nullptr;
    CGameComponent_MissionManager* Missions = nullptr;
};
} // namespace

TEST_F(MissionManagerTest, ASecondRegistrationOfAPendingNameLoadsNoScript)
{
    WriteMission("a.lua", "");
    Run("RegisterMission('A', 'resources/missions/a.lua')");
    // Loading this script would log "Can't find". Its absence shows that the pending name is
    // noticed before the file is looked for.
    const std::string log = Run("RegisterMission('A', 'resources/missions/missing.lua')");
    EXPECT_EQ(log.find("Can't find"), std::string::npos) << log;
    EXPECT_EQ(Names(Missions->GetPendingMissions()), "A");
    // A mission without a script still joins the lists.
    EXPECT_NE(Run("RegisterMission('B', 'resources/missions/missing.lua')").find("Can't find"), std::string::npos);
    EXPECT_EQ(Names(Missions->GetPendingMissions()), "A B");
    // With no script to ask, the reward comes out as 0.
    EXPECT_EQ(Missions->GetPendingMission("B")->GetRewardCurrency(), 0);
}

TEST_F(MissionManagerTest, OfThreeActiveTheSecondCompletingIsNoticedWithinThreeUpdatesAndItsTimersKeepFiring)
{
    // This script has no IsComplete, so "first" and "third" stay active through the whole test.
    WriteMission("plain.lua", "function Tick() Count = Count + 1 end\n"
                              "function OnActivate(name) SetTimer(0.1, 'Tick', true) end\n");
    // The timer starts in OnComplete, not on activation. Its count can therefore rise only after
    // completion, which proves that completed missions still get their timers updated.
    WriteMission("done.lua", "function IsComplete(name) return true end\n"
                             "function Tick() Count = Count + 1 end\n"
                             "function OnComplete(name) SetTimer(0.1, 'Tick', true) end\n");
    Run("ActivateMission('first', 'resources/missions/plain.lua') "
        "ActivateMission('second', 'resources/missions/done.lua') "
        "ActivateMission('third', 'resources/missions/plain.lua')");
    ASSERT_EQ(Names(Missions->GetActiveMissions()), "first second third");

    int updates = 0;
    // Three updates are enough for the turn to reach each of the three active missions. Together
    // they last 0.03 seconds, too short for a 0.1 second timer to fire.
    while (updates < 3 && !Missions->IsMissionComplete("second"))
    {
        Update(0.01f);
        ++updates;
    }
    EXPECT_TRUE(Missions->IsMissionComplete("second"));
    EXPECT_EQ(Names(Missions->GetActiveMissions()), "first third");

    // Six steps of 0.1 make 0.6 seconds, room for about six ticks. The checks ask for four, which
    // leaves slack for rounding.
    for (int i = 0; i < 6; ++i)
        Update(0.1f);
    EXPECT_EQ(Names(Missions->GetActiveMissions()), "first third");
    EXPECT_GE(std::stoi(Missions->GetCompletedMission("second")->GetShortSummary().c_str()), 4);
    EXPECT_GE(std::stoi(Missions->GetActiveMission("first")->GetShortSummary().c_str()), 4);
}

TEST_F(MissionManagerTest, PendingNamesAreNeitherCompletedNorMovedByTheScriptFunctions)
{
    WriteMission("a.lua", "function OnActivate(name) Count = Count + 1 end\n");
    Run("RegisterMission('A', 'resources/missions/a.lua')");
    // Completing by name does not reach a mission that is merely pending.
    Run("SetMissionAsComplete('A')");
    EXPECT_EQ(Names(Missions->GetPendingMissions()), "A");
    EXPECT_TRUE(Missions->GetCompletedMissions().empty());

    Run("ActivateMission('A', 'resources/missions/a.lua')");
    EXPECT_EQ(Names(Missions->GetPendingMissions()), "A");
    EXPECT_EQ(Names(Missions->GetActiveMissions()), "A");
    // Activation loaded the script a second time instead of moving the pending mission. The active
    // one ran OnActivate and counts 1, the pending one still counts 0, so the two share no script
    // state.
    EXPECT_EQ(Missions->GetActiveMission("A")->GetShortSummary(), CString("1"));
    EXPECT_EQ(Missions->GetPendingMission("A")->GetShortSummary(), CString("0"));

    // A second activation of an active name changes nothing.
    Run("ActivateMission('A', 'resources/missions/a.lua')");
    EXPECT_EQ(Missions->GetActiveMissions().size(), 1u);
    CLuaOfComponents lua({Missions}, "function Active() return IsMissionActive('A') end\n"
                                     "function Done() return IsMissionComplete('A') end\n");
    EXPECT_TRUE(lua.CallBool("Active"));
    EXPECT_FALSE(lua.CallBool("Done"));
}

// A mission of a name already completed that completes itself from its own script ends up in no list while that
// script runs: it must outlive the call (the sanitizer build catches a use after free).
TEST_F(MissionManagerTest, AMissionLeftInNoListByItsOwnRunningScriptIsDestroyedAfterTheCall)
{
    // Tick gets no name, so OnActivate stores it in MyName. Both Tick and GetSummary carry on
    // after completing their mission, with a counter or a return value, and so need the script
    // alive beyond that point.
    WriteMission("self.lua", "function Tick() SetMissionAsComplete(MyName) Count = Count + 1 end\n"
                             "function OnActivate(name) MyName = name SetTimer(0.05, 'Tick', false) end\n"
                             "function GetSummary(name) SetMissionAsComplete(name) return 'still here' end\n");
    WriteMission("done.lua", "");
    // Puts an "M" into the completed list first, so that the next one of that name finds its place
    // taken.
    Run("ActivateMission('M', 'resources/missions/done.lua') SetMissionAsComplete('M')");
    ASSERT_TRUE(Missions->IsMissionComplete("M"));

    Run("ActivateMission('M', 'resources/missions/self.lua')");
    ASSERT_TRUE(Missions->IsMissionActive("M"));
    // 0.1 seconds passes the 0.05 second timer, so Tick completes the mission from inside the
    // manager's own update.
    Update(0.1f);
    EXPECT_FALSE(Missions->IsMissionActive("M"));
    // Still the first "M" alone; the second was not added beside it.
    EXPECT_EQ(Missions->GetCompletedMissions().size(), 1u);

    // The same again, with the script entered by a direct call from C++ instead of a timer.
    Run("ActivateMission('M', 'resources/missions/self.lua')");
    // This pointer is good for the one call below. Afterwards the mission is in no list, so the
    // checks go by name.
    CGameMission* mission = Missions->GetActiveMission("M");
    ASSERT_TRUE(mission);
    CString summary;
    CaptureStdoutOf([&] { summary = mission->GetSummary(); });
    EXPECT_EQ(summary, CString("still here"));
    EXPECT_FALSE(Missions->IsMissionActive("M"));
    // One more update walks the lists after the mission has left them.
    Update(0.01f);
}
