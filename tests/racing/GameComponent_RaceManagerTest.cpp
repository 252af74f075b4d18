// The race manager: its race list and car list read from the game description, the unlock pass over the saved
// progress, the announcement of unlocked races, prize payments for the local player's finishes and leaderboard
// positions.

#include "racing/RaceSupport.h"

#include "Components/GameComponent_RaceManager.h"
#include "framework/UI/UIManager.h"
#include "framework/components/GameComponents/GameComponent_OnlinePlatform.h"
#include "support/WebServiceStub.h"

#include <gtest/gtest.h>

#include <string>

// Drives a race manager through fragments of game description and through saved progress, then
// checks the properties, cash and unlock queue it leaves behind. Each test passes through Read,
// which parses the fragment and then finishes it, since the values checked need both steps. The
// property tree is the state shared by test and manager: progress that a read should see has to be
// written before Read is called, while later changes are picked up by an explicit unlock pass, a
// world activation or a finish. Frame-driven announcements are stepped by calling Update on the
// manager and the UI manager by hand.
class RaceManagerTest : public RaceTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, because the manager is added to its game right
        // after.
        RaceTest::SetUp();
        Manager = new CGameComponent_RaceManager(Named("manager"));
        Game->AddGameComponent(*Manager, CGameComponent::eScopeGame);
    }
    // Reads the children into the manager as the game description would, then finishes the description.
    std::string Read(const std::string& children)
    {
        // Both calls run inside the capture, so the returned text holds the warnings of parsing as
        // well as those of finishing the description.
        return CaptureStdoutOf([&] {
            Manager->ReadFromXML(*Parse("<GameComponent>" + children + "</GameComponent>"));
            Manager->PostGmlSerialize();
        });
    }
    // The caller chooses the result for an absent property. The tests pass the opposite of what
    // they expect, so a flag that was not written fails the check instead of passing by chance.
    static bool Bool(const char* path, bool missing)
    {
        // The cast relies on the lookup asking for PropertyType_Bool.
        const auto* property =
            static_cast<const CProperty_Bool*>(Properties().GetProperty(CString(path), PropertyType_Bool));
        return property ? property->GetValue() : missing;
    }
    static void SetInt(const char* path, int value) { Properties().SetProperty(CString(path), CProperty_Int(value)); }
    static void SetBool(const char* path, bool value)
    {
        Properties().SetProperty(CString(path), CProperty_Bool(value));
    }
    // Joins the names in queue order, as in "c,b". The queue holds indices into the current race
    // list, so it has to be read against the list it was built from.
    std::string Queue() const
    {
        std::string names;
        for (size_t index : Manager->GetNewlyUnlockedRaces())
            names += std::string(names.empty() ? "" : ",") + Manager->GetRaces()[index].Name.c_str();
        return names;
    }

    CGameComponent_RaceManager* Manager = nullptr;
};

// Feeds one good and several bad entries of each kind in a single read, so that a refused entry is
// also shown not to disturb its neighbours.
TEST_F(RaceManagerTest, ReadsRacesPrizesAndCarsAndRefusesHugeIndices)
{
    Folder.WriteFile("cars/red.obx", "<object class='CWorldObject'/>");
    const std::string log = Read("<Race name='a'>"
                                 "  <Prize position='3' cash='100'/>"
                                 "  <Prize position='1' cash='5'/><Prize position='1' cash='7'/>"
                                 "  <Prize position='-1' cash='9'/>"
                                 "  <Prize position='4000000' cash='1'/>"
                                 "  <UnlockRequirement name='' min_finish='0'/>"
                                 "  <UnlockRequirement name='b'/>"
                                 "</Race>"
                                 "<Race name=''><Prize position='0' cash='1'/></Race>"
                                 "<Race name='b'/>"
                                 "<PlayerVehicle resource='cars/red.obx' index='2'/>"
                                 "<PlayerVehicle resource='cars/red.obx' index='-1'/>"
                                 "<PlayerVehicle resource='cars/red.obx' index='100000000'/>");
    // Positions size an array, so a huge one is refused with a warning rather than allocated. The
    // same limit of 255 holds for vehicle indices.
    EXPECT_NE(log.find("WARNING: CGameComponent_RaceManager: Prize position 4000000 of race 'a' is above 255"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("WARNING: CGameComponent_RaceManager: PlayerVehicle index 100000000 is above 255"),
              std::string::npos)
        << log;

    // Three races are given, but the one with the empty name is dropped.
    ASSERT_EQ(Manager->GetRaces().size(), 2u);
    const CGameComponent_RaceManager::CRaceInfo* a = Manager->GetRaceInfo(CString("a"));
    ASSERT_NE(a, nullptr);
    // The highest accepted position is 3, which makes four entries, 0 to 3. The gaps at 0 and 2
    // hold no money, and places past the end, such as 4 and 300, also answer 0 instead of reading
    // outside the array.
    EXPECT_EQ(a->PrizeMoney.size(), 4u);
    for (unsigned int place : {0u, 2u, 4u, 300u})
        EXPECT_EQ(a->GetPrizeMoney(place), 0) << place;
    EXPECT_EQ(a->GetPrizeMoney(1), 7) << "the later prize wins";
    EXPECT_EQ(a->GetPrizeMoney(3), 100);
    EXPECT_EQ(Int("game.levels.a.prizemoney1"), 7);
    EXPECT_EQ(Int("game.levels.a.prizemoney3"), 100);
    // -12345 is what Int gives for a property that does not exist, which tells a position that was
    // not published from one published as 0.
    EXPECT_EQ(Int("game.levels.a.prizemoney0"), -12345) << "only the positions given are published";
    EXPECT_EQ(Int("game.levels.a.prizemoney2"), -12345);
    // The requirement with an empty name is dropped. The one for b gives no min_finish and gets
    // -1, which stands for any finish.
    ASSERT_EQ(a->UnlockRequirements.size(), 1u);
    EXPECT_EQ(a->UnlockRequirements[0].MinFinish, -1);
    EXPECT_EQ(Manager->GetRaceInfo(CString("A")), nullptr) << "names match exactly";
    // A name that is not in the list counts as locked, so a caller need not check that the race
    // exists.
    EXPECT_TRUE(Manager->IsRaceLocked(CString("nowhere")));
    EXPECT_EQ(Int("player.cash"), 100) << "starting cash";

    // Index 2 stretches the list to three slots and leaves 0 and 1 empty. The indices -1 and
    // 100000000 add nothing.
    ASSERT_EQ(Manager->GetPlayerVehicles().size(), 3u);
    EXPECT_EQ(Manager->GetPlayerVehicles()[0].Get(), nullptr);
    EXPECT_EQ(Manager->GetPlayerVehicles()[1].Get(), nullptr);
    ASSERT_NE(Manager->GetPlayerVehicles()[2].Get(), nullptr);
    CXmlElement saved(CString("GameComponent"));
    // Empty slots are written with their index too, so the positions of the cars survive saving.
    // Races are not written back.
    Manager->WriteToXML(saved, false);
    const std::string text = ToText(saved);
    EXPECT_NE(text.find("index=\"0\""), std::string::npos) << text;
    EXPECT_NE(text.find("index=\"1\""), std::string::npos) << text;
    EXPECT_NE(text.find("resource=\"cars/red.obx\" index=\"2\""), std::string::npos) << text;
    EXPECT_EQ(text.find("Race"), std::string::npos) << text;

    // Cash the player has is kept.
    SetInt("player.cash", 7);
    // This read names neither races nor cars, which separates the two rules: the race list is
    // rebuilt from nothing, while car slots stay until an entry replaces them. The cash stays 7
    // because the starting amount is given when the player has none yet.
    Read("");
    EXPECT_EQ(Int("player.cash"), 7);
    EXPECT_TRUE(Manager->GetRaces().empty()) << "every read rebuilds the list";
    EXPECT_EQ(Manager->GetPlayerVehicles().size(), 3u) << "cars are only replaced";
}

// Follows one set of races through fresh progress, two better finishes, a second read and a world
// activation.
TEST_F(RaceManagerTest, UnlockPassWritesFlagsAndQueuesOnlyRacesThatWereLocked)
{
    // Finishes count from zero, so min_finish 0 asks for a win. Here b needs a win on a, c needs
    // any finish on a, and d needs a win on a plus any finish on e. There is no race e in the
    // list; its progress is looked up by name alone.
    const std::string races = "<Race name='a'/>"
                              "<Race name='b'><UnlockRequirement name='a' min_finish='0'/></Race>"
                              "<Race name='c'><UnlockRequirement name='a'/></Race>"
                              "<Race name='d'><UnlockRequirement name='a' min_finish='0'/>"
                              "<UnlockRequirement name='e'/></Race>";
    // Fresh progress: the flags are written and nothing is announced.
    Read(races);
    // Race a has no requirements and is open from the start. It is still not queued, because a
    // race is announced when its stored flag said locked before the pass, and here no flag
    // existed.
    EXPECT_FALSE(Bool("player.levels.a.locked", true));
    for (const char* locked : {"player.levels.b.locked", "player.levels.c.locked", "player.levels.d.locked"})
        EXPECT_TRUE(Bool(locked, false)) << locked;
    EXPECT_EQ(Queue(), "");
    EXPECT_EQ(Manager->GetRaceBestFinish(CString("a")), -1);

    // A second place meets "any finish" but not "first".
    SetInt("player.levels.a.bestfinish", 1);
    Manager->UnlockRaces();
    // The stored finish 1 is worse than the 0 that b asks for, but it satisfies the -1 of c.
    EXPECT_EQ(Queue(), "c");
    EXPECT_TRUE(Manager->IsRaceLocked(CString("b")));
    EXPECT_FALSE(Bool("player.levels.c.locked", true));
    // First place then unlocks b; d still lacks e. Announced races stay announced.
    SetInt("player.levels.a.bestfinish", 0);
    Manager->UnlockRaces();
    // The queue grows in the order of unlocking, not in list order: c was added by the earlier
    // pass, and b is appended behind it.
    EXPECT_EQ(Queue(), "c,b");
    EXPECT_TRUE(Manager->IsRaceLocked(CString("d")));

    // Read again from saved progress where b and c are locked: both are queued in list order; a best finish of -1
    // counts as none.
    SetBool("player.levels.b.locked", true);
    SetBool("player.levels.c.locked", true);
    SetInt("player.levels.e.bestfinish", -1);
    Read(races);
    // The second read starts a new queue, otherwise the earlier "c,b" would still stand in front.
    EXPECT_EQ(Queue(), "b,c");
    EXPECT_TRUE(Manager->IsRaceLocked(CString("d")));
    SetInt("player.levels.e.bestfinish", 3);
    // Activating a world runs the unlock pass as well, so the new finish on e releases d without
    // another read.
    CaptureStdoutOf([&] { Manager->PostWorldActivate(*TheWorld); });
    EXPECT_EQ(Queue(), "b,c,d");
}

TEST_F(RaceManagerTest, AnnouncesEachUnlockedRaceForThreeShownSecondsInTurn)
{
    // A screen that takes half a second to come in and to go.
    Folder.WriteFile("ui/unlocked.obx", "<object class='CUIScreen'>"
                                        "<component class='CUIWidgetComponent_FadeTransition' transition_time='0.5'/>"
                                        "</object>");
    // Both flags must say locked before the read, or the unlock pass would open the races without
    // queuing them.
    SetBool("player.levels.b.locked", true);
    SetBool("player.levels.c.locked", true);
    SetInt("player.levels.a.bestfinish", 0);
    Read("<Race name='a'/><Race name='b'><UnlockRequirement name='a'/></Race>"
         "<Race name='c'><UnlockRequirement name='a'/></Race>"
         "<RaceUnlockedUIScreen resource='ui/unlocked.obx'/>");
    ASSERT_EQ(Queue(), "b,c");
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    ASSERT_NE(ui, nullptr);

    struct SSeen
    {
        float ShownTime = 0.0f;
        std::string Level;
    };
    // One entry for each level name seen, with the time its screen spent fully shown.
    std::vector<SSeen> seen;
    float time = 0.0f;
    CaptureStdoutOf([&] {
        // Both limits end the loop after 20 seconds of game time. Two announcements need about 8:
        // half a second in, three shown and half a second out, twice.
        for (int frame = 0; frame < 400 && time < 20.0f; ++frame, time += 0.05f)
        {
            Manager->Update(0.05f);
            ui->Update(0.05f);
            CUIScreen* screen = ui->GetScreen(CString("raceunlockedscreen"));
            // Frames of the transitions are left out, because the three seconds count from the
            // moment the screen is fully in.
            if (!screen || screen->GetTransitionState() != EWidgetTransitionState_Shown)
                continue;
            const std::string level = Text("game.unlockedlevel");
            if (seen.empty() || seen.back().Level != level)
                seen.push_back({0.0f, level});
            seen.back().ShownTime += 0.05f;
        }
    });
    // A third entry would mean that a race was announced twice or that the level name changed back
    // while a screen was up.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Level, "b");
    EXPECT_EQ(seen[1].Level, "c");
    for (const SSeen& s : seen)
        EXPECT_NEAR(s.ShownTime, 3.0f, 0.11f) << s.Level;
    EXPECT_EQ(Queue(), "");
    EXPECT_EQ(ui->GetScreen(CString("raceunlockedscreen")), nullptr) << "the last one closed and went";
}

// Closes the first announcement from outside the manager, which must notice that its screen is
// gone and move on to c.
TEST_F(RaceManagerTest, AnAnnouncementClosedByOthersLetsTheNextOneCome)
{
    Folder.WriteFile("ui/unlocked.obx", "<object class='CUIScreen'/>");
    SetBool("player.levels.b.locked", true);
    SetBool("player.levels.c.locked", true);
    SetInt("player.levels.a.bestfinish", 0);
    Read("<Race name='a'/><Race name='b'><UnlockRequirement name='a'/></Race>"
         "<Race name='c'><UnlockRequirement name='a'/></Race>"
         "<RaceUnlockedUIScreen resource='ui/unlocked.obx'/>");
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    CaptureStdoutOf([&] {
        Manager->Update(0.1f);
        ui->Update(0.1f);
    });
    CUIScreen* first = ui->GetScreen(CString("raceunlockedscreen"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Text("game.unlockedlevel"), "b");
    CaptureStdoutOf([&] {
        ui->CloseScreen(*first);
        // Together with the first frame only 0.6 seconds pass, far less than the three an
        // announcement lasts. The change to c therefore comes from the closing and not from the
        // timer running out.
        for (int frame = 0; frame < 5; ++frame)
        {
            ui->Update(0.1f);
            Manager->Update(0.1f);
        }
    });
    EXPECT_EQ(Text("game.unlockedlevel"), "c");
    EXPECT_NE(ui->GetScreen(CString("raceunlockedscreen")), nullptr);
    EXPECT_EQ(Queue(), "");
}

// The named template loads, but it makes a world object and not a screen. Five seconds of updates,
// longer than an announcement lasts, must not use up the queue entry.
TEST_F(RaceManagerTest, AnnouncementWaitsWithoutAScreenTemplate)
{
    SetBool("player.levels.b.locked", true);
    SetInt("player.levels.a.bestfinish", 0);
    Folder.WriteFile("ui/notascreen.obx", "<object class='CWorldObject'/>");
    Read("<Race name='a'/><Race name='b'><UnlockRequirement name='a'/></Race>"
         "<RaceUnlockedUIScreen resource='ui/notascreen.obx'/>");
    CaptureStdoutOf([&] {
        for (int frame = 0; frame < 10; ++frame)
            Manager->Update(0.5f);
    });
    EXPECT_EQ(Queue(), "b") << "kept for a screen that can show it";
    EXPECT_EQ(Manager->GetRaceUnlockedScreen(), nullptr);
}

TEST_F(RaceManagerTest, PaysTheDifferenceToThePrizeAlreadyReceivedForLocalFinishesOnly)
{
    Read("<Race name='oval'><Prize position='0' cash='1000'/><Prize position='2' cash='200'/></Race>"
         "<Race name='next'><UnlockRequirement name='oval' min_finish='0'/></Race>");
    // The manager finds the race being run through this property, so it has to name a race in the
    // list before any finish is reported.
    Properties().SetProperty(CString("game.ui.selectedlevelname"), CProperty_String(CString("oval")));
    CObjectComponent_CheckpointRacer* mine = Car("me", Human);
    CObjectComponent_CheckpointRacer* theirs = Car("ada");
    MakeLocal(*mine);

    // Each row starts from the state the previous one left. The first win pays 1000 and the repeat
    // 1000 - 1000 = 0. Third place then pays 200 - 1000 = -800, and place 7, which has no prize,
    // takes the remaining 200 back. Finishes of the other car change neither the cash nor the last
    // prize.
    const struct
    {
        CObjectComponent_CheckpointRacer* Racer;
        unsigned int Place;
        int Cash;
        int LastPrize;
    } finishes[] = {{theirs, 0, 100, -12345}, {mine, 0, 1100, 1000}, {mine, 0, 1100, 0},
                    {mine, 2, 300, -800},     {mine, 7, 100, -200},  {theirs, 2, 100, -200}};
    for (const auto& f : finishes)
    {
        CaptureStdoutOf([&] { Manager->OnRacerFinished(f.Racer, f.Place); });
        EXPECT_EQ(Int("player.cash"), f.Cash) << f.Place;
        EXPECT_EQ(Int("game.lastcashprize"), f.LastPrize) << f.Place;
    }
    // With nothing counted as received any more, the win below pays the full 1000 again.
    EXPECT_EQ(Int("player.levels.oval.cashprizereceived"), 0);

    // Through the race: it stores the best finish first, so the finish also unlocks "next".
    CaptureStdoutOf([&] { Race->OnRacerFinished(mine); });
    EXPECT_EQ(Int("player.levels.oval.bestfinish"), 0);
    EXPECT_EQ(Int("player.cash"), 1100);
    EXPECT_FALSE(Bool("player.levels.next.locked", true));
    EXPECT_EQ(Queue(), "next");

    // No race of that name, or no cash: nothing is paid.
    Properties().SetProperty(CString("game.ui.selectedlevelname"), CProperty_String(CString("elsewhere")));
    CaptureStdoutOf([&] { Manager->OnRacerFinished(mine, 2); });
    EXPECT_EQ(Int("player.cash"), 1100);
}

// Saved progress may hold any int: the sums are taken wide and held at the int range's ends.
TEST_F(RaceManagerTest, PrizesOnSavedSumsNearTheIntRangeAreHeldAtItsEnds)
{
    Read("<Race name='oval'><Prize position='0' cash='1000'/><Prize position='2' cash='-2147483648'/></Race>");
    Properties().SetProperty(CString("game.ui.selectedlevelname"), CProperty_String(CString("oval")));
    CObjectComponent_CheckpointRacer* mine = Car("me", Human);
    MakeLocal(*mine);
    // In the second row the difference is 1000 + 2147483647, held at 2147483647. The received sum
    // moves by the amount held, from -2147483647 to 0, rather than being set to the prize. In the
    // last row -2147483648 - 2147483647 is held at -2147483648, leaving 5 - 2147483648 =
    // -2147483643 in cash.
    const struct
    {
        int Cash, Received;
        unsigned int Place;
        int NewCash, LastPrize, NewReceived;
    } cases[] = {
        {2147483000, 0, 0, 2147483647, 1000, 1000},
        {0, -2147483647, 0, 2147483647, 2147483647, 0},
        {-2147483000, 1000, 2, -2147483648, -2147483648, -2147482648},
        {5, 2147483647, 2, -2147483643, -2147483648, -1},
    };
    for (const auto& c : cases)
    {
        // Both saved values are overwritten for each row, so the rows do not depend on one
        // another.
        SetInt("player.cash", c.Cash);
        SetInt("player.levels.oval.cashprizereceived", c.Received);
        CaptureStdoutOf([&] { Manager->OnRacerFinished(mine, c.Place); });
        EXPECT_EQ(Int("player.cash"), c.NewCash) << c.Cash << " " << c.Received;
        EXPECT_EQ(Int("game.lastcashprize"), c.LastPrize) << c.Cash << " " << c.Received;
        EXPECT_EQ(Int("player.levels.oval.cashprizereceived"), c.NewReceived) << c.Cash << " " << c.Received;
    }
}

TEST_F(RaceManagerTest, RecordsTheReportedLeaderboardPositionOneBased)
{
    Read("");
    auto* online =
        CGameFramework::StaticGetGameComponent<CGameComponent_OnlinePlatform>(Class_CGameComponent_OnlinePlatform);
    ASSERT_NE(online, nullptr);
    // The manager hears of leaderboard results as a listener of the online platform, so without
    // this registration the reply below would not reach it.
    EXPECT_TRUE(online->IsEventListener(*Manager));
    // The web service ranks the score fourth.
    CWebServiceStub stub;
    COnlinePlatform_HVK* platform = stub.ServeGame(*online);
    ASSERT_NE(platform, nullptr);
    stub.Reply("/submitscore", "success\nposition:4");
    CaptureStdoutOf([&] {
        // The request has to be finished before Update is called, since that single call is what
        // brings the result to the listeners.
        online->SubmitLeaderboardScore(CString("track01"), 61250);
        EXPECT_TRUE(CWebServiceStub::WaitForIdle(*platform));
        online->Update(0.1f);
    });
    // The reply counts from zero and the stored position from one, so 4 becomes 5.
    EXPECT_EQ(Int("player.levels.track01.leaderboardpos"), 5);
}
