// The checkpoint race component: its race order, the standings, the finish and its listeners, its XML, the race mode
// and screens it takes as a world activates, begin play and the start, and a race level read from its file.

#include "racing/RaceSupport.h"

#include "support/LogLines.h"
#include "support/VectorNear.h"

#include <functional>
#include <memory>
#include <vector>

namespace
{
class CRecordingRaceListener : public CCheckpointRace_EventListener
{
public:
    explicit CRecordingRaceListener(const char* name, std::vector<std::string>& heard) : Name(name), Heard(heard) {}
    void OnRaceStart(CGameComponent_CheckPointRace*) override {}
    void OnRaceEnd(CGameComponent_CheckPointRace*) override {}
    void OnRacerFinished(CObjectComponent_CheckpointRacer* racer, unsigned int place) override
    {
        // One entry reads "listener racer place", with the place counted from zero, so the
        // winner's line ends in 0.
        Heard.push_back(Name + " " + racer->GetRacerName().c_str() + " " + std::to_string(place));
        // The hook runs after the entry is stored, so a listener that removes others while being
        // told has still recorded its own call.
        if (Then)
            Then();
    }
    std::string Name;
    std::vector<std::string>& Heard;
    std::function<void()> Then;
};

class CheckPointRaceTest : public RaceTest
{
protected:
    // The standings as "name:key" from the leader.
    std::string Standings() const
    {
        // Builds one line such as "Ada:1 -:0 Bo:0". A standing whose racer is gone shows "-" in
        // place of the name but keeps its key and its position.
        std::string text;
        for (const auto& standing : Race->GetStandings())
            text += (text.empty() ? "" : " ") +
                    std::string(standing.Racer ? standing.Racer->GetRacerName().c_str() : "-") + ":" +
                    std::to_string(standing.Key);
        return text;
    }
    std::string Begin()
    {
        return CaptureStdoutOf([&] { Race->OnBeginPlay(); });
    }
};
} // namespace

TEST_F(CheckPointRaceTest, TheRaceOrderFollowsTheChainAndALapAddsTheWholeTableToTheKey)
{
    Settings(0, 3, true);
    // Each gate is given its own id and the id that follows it. Id 2 is left out, so the table has
    // four slots for three gates, and the null keeps the array index equal to the id.
    CObjectComponent_CheckpointRaceCheckpoint* gates[] = {Gate(0, 1), Gate(1, 3), nullptr, Gate(3, 0)};
    CObjectComponent_CheckpointRacer* car = Car("car");
    Begin();
    EXPECT_EQ(Race->GetNumCheckpoints(), 4u);
    // The walk takes as many steps as there are registered gates, here three, and not as many as
    // the table has slots; four steps would have come round to 0 again.
    EXPECT_EQ(Race->GetRaceOrder(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(Race->GetCheckPointOrderIndex(3), 2);
    // A racer that has not passed a checkpoint yet has the key -100000, far below any key reached
    // by driving.
    EXPECT_EQ(Standings(), "car:-100000");

    std::vector<int> keys;
    for (int gate : {0, 1, 3, 0, 1})
    {
        Touch(*gates[gate], *car);
        keys.push_back(Race->GetStandings()[0].Key);
    }
    // Within a lap the key is the gate's index in the race order, and each finished lap adds the
    // table size of 4. Gates 0, 1, 3 give 0, 1, 2, and the next lap gives 4 + 0 and 4 + 1, so key
    // 3 is skipped.
    EXPECT_EQ(keys, (std::vector<int>{0, 1, 2, 4, 5}));

    // Registered after begin play: no place in the race order yet.
    Gate(7, 0);
    // An id without a place answers 0, the same number as the first gate in the order. That holds
    // for a gate registered too late as well as for an id beyond the table.
    EXPECT_EQ(Race->GetCheckPointOrderIndex(7), 0);
    EXPECT_EQ(Race->GetCheckPointOrderIndex(200), 0);
}

TEST_F(CheckPointRaceTest, TheChainStopsWhereItLeavesTheRegisteredCheckpoints)
{
    // Next[i] is the id that follows gate i. With three gates registered the walk takes at most
    // three steps and does not stop on meeting a gate again: 0 to 2 to 0 gives three entries. It
    // ends early only at an id outside the table, so 0 to 1 to 9 gives two.
    const struct
    {
        int First;
        unsigned int Next[3];
        std::vector<int> Order;
    } cases[] = {
        {0, {1, 2, 0}, {0, 1, 2}},
        {1, {1, 2, 0}, {1, 2, 0}},
        {0, {1, 9, 0}, {0, 1}},     // 9 is outside the table
        {0, {2, 9, 0}, {0, 2, 0}},  // the chain skips 1 and comes round again
        {5, {1, 2, 0}, {}},         // the first id is outside the table
        {-1, {1, 2, 0}, {}},
        {0, {0, 2, 0}, {0, 0, 0}},  // a checkpoint that names itself
    };
    for (const auto& c : cases)
    {
        // All rounds share one race component, so each registers its own settings and gates and
        // takes them out again at the end. Gates left over would lengthen the next walk.
        CObjectComponent_CheckpointRaceSettings* settings = Settings(c.First, 1);
        std::vector<CObjectComponent_CheckpointRaceCheckpoint*> gates;
        for (unsigned int id = 0; id < 3; ++id)
            gates.push_back(Gate(id, c.Next[id]));
        Begin();
        EXPECT_EQ(Race->GetRaceOrder(), c.Order) << "first " << c.First << ", 0 -> " << c.Next[0];
        CaptureStdoutOf([&] {
            for (auto* gate : gates)
                TheWorld->RemoveObject(*gate->GetOwner(), true, false);
            TheWorld->RemoveObject(*settings->GetOwner(), true, false);
        });
    }

    // Without settings the chain starts at 0.
    Gate(0, 2);
    // Id 1 stays empty here. Two registered gates allow two steps, so the order ends at 2 although
    // the table reaches up to that id.
    Gate(2, 0);
    Begin();
    EXPECT_EQ(Race->GetRaceOrder(), (std::vector<int>{0, 2}));
}

TEST_F(CheckPointRaceTest, ASecondBeginPlayRebuildsTheOrderSoACheckpointLeftOffTheChainHasNoPlace)
{
    Settings(0, 1);
    Gate(0, 1);
    CObjectComponent_CheckpointRaceCheckpoint* second = Gate(1, 2);
    Gate(2, 0);
    Begin();
    EXPECT_EQ(Race->GetCheckPointOrderIndex(2), 2);
    // The chain now turns back at 1: 2 stays registered but is off it.
    second->NextCheckpointID = 0;
    // Three gates are still registered, so the new walk has three steps and yields 0, 1, 0, with
    // gate 0 in the order twice.
    Begin();
    EXPECT_EQ(Race->GetRaceOrder(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(Race->GetCheckPointOrderIndex(1), 1);
    // The first begin play had given this id index 2. A rebuild that wrote only the gates on the
    // chain would leave that old index standing.
    EXPECT_EQ(Race->GetCheckPointOrderIndex(2), 0) << "off the new chain";
}

TEST_F(CheckPointRaceTest, StandingsKeepTheFirstReporterAheadAndAnOvertakerPassesWholeGroups)
{
    Settings(0, 3);
    CObjectComponent_CheckpointRaceCheckpoint* gates[] = {Gate(0, 1), Gate(1, 2), Gate(2, 0)};
    CObjectComponent_CheckpointRacer* ada = Car("Ada");
    CObjectComponent_CheckpointRacer* bo = Car("Bo");
    CObjectComponent_CheckpointRacer* cy = Car("Cy");
    Begin();
    // All keys are equal before the first checkpoint, so the racers stand in the order in which
    // they joined.
    EXPECT_EQ(Standings(), "Ada:-100000 Bo:-100000 Cy:-100000");

    // The first to pass any checkpoint leads; the others keep their order.
    Touch(*gates[0], *cy);
    EXPECT_EQ(Standings(), "Cy:0 Ada:-100000 Bo:-100000");
    // Level with the leader: behind it, ahead of the rest.
    Touch(*gates[0], *bo);
    // Bo's key rises to 0, equal to Cy's. A racer passes only those with a smaller key, so he
    // moves ahead of Ada and stops behind Cy.
    EXPECT_EQ(Standings(), "Cy:0 Bo:0 Ada:-100000");
    Touch(*gates[0], *ada);
    EXPECT_EQ(Standings(), "Cy:0 Bo:0 Ada:0");
    // One checkpoint on: in front of both, whose order stays.
    Touch(*gates[1], *ada);
    // Ada goes from last to first in one step, because her key 1 beats both racers at 0. Cy and Bo
    // move back together and keep their order.
    EXPECT_EQ(Standings(), "Ada:1 Cy:0 Bo:0");
    // The standings are also published as game properties, numbered from 0 for the leader, and
    // follow each change.
    EXPECT_EQ(Text("game.race.standings.0.name"), "Ada");
    EXPECT_EQ(Text("game.race.standings.1.name"), "Cy");
    EXPECT_EQ(Text("game.race.standings.2.name"), "Bo");
    // Positions count from zero, so third place is 2, and with three racers position 3 is already
    // past the end and gives null.
    EXPECT_EQ(Race->GetRacerPosition(bo), 2u);
    EXPECT_EQ(Race->GetRacerInPosition(0), ada);
    EXPECT_EQ(Race->GetRacerInPosition(3), nullptr);

    // A racer that joined after begin play has no standing: no place, and reaching a checkpoint changes nothing.
    CObjectComponent_CheckpointRacer* late = Car("Late");
    // Since 0 means the leader, a racer without a standing needs another answer, the largest
    // unsigned value. A null racer gets the same one.
    EXPECT_EQ(Race->GetRacerPosition(late), ~0u);
    EXPECT_EQ(Race->GetRacerPosition(nullptr), ~0u);
    // The late racer's contact is reported in the output once, and the standings must come through
    // it unchanged.
    const std::string output = Touch(*gates[0], *late);
    EXPECT_EQ(CountReports(output), 1u) << output;
    EXPECT_EQ(Standings(), "Ada:1 Cy:0 Bo:0");

    // A racer that dies leaves its standing behind, nameless and placeless.
    CaptureStdoutOf([&] { TheWorld->RemoveObject(*cy->GetOwner(), true, false); });
    EXPECT_EQ(Race->GetRacerInPosition(1), nullptr);
    // Computing the standings again does not drop the dead racer's entry: Bo stays third and does
    // not move up.
    Race->ComputeCurrentStandings();
    EXPECT_EQ(Standings(), "Ada:1 -:0 Bo:0");
}

TEST_F(CheckPointRaceTest, TheLocalPlayersFinishIsStoredForTheLevelAndEveryFinishReachesTheListeners)
{
    Settings(0, 1);
    std::vector<std::string> heard;
    CRecordingRaceListener manager("manager", heard);
    CRecordingRaceListener camera("camera", heard);
    // The count checked below allows one call for each listener and finish, so registering here
    // must not leave a listener entered twice.
    Race->RegisterRaceEventListener(manager);
    CObjectComponent_CheckpointRacer* ai[] = {Car("Ada"), Car("Bo")};
    CObjectComponent_CheckpointRacer* player = Car("Me", Human);
    // Finishes are stored for the local player only; the two AI cars take places without writing
    // any progress.
    MakeLocal(*player);

    // Before is how many AI cars finish ahead of the player, which makes it equal to the place
    // expected. A StoredBest of -1 means that no best is set beforehand, and a Best of -1 that
    // none exists afterwards.
    const struct
    {
        const char* Mode;
        int StoredBest;
        int Before;
        int Place;
        const char* Text;
        int Best;
    } cases[] = {
        {"arcade", 1, 2, 2, "3rd", 1},       // behind the best: only the last finish
        {"arcade", 1, 0, 0, "1st", 0},       // a new best
        {"arcade", -1, 1, 1, "2nd", 1},      // no best yet
        {"timetrial", -1, 0, 0, "1st", -1},  // only arcade writes the best
        {"elimination", 5, 0, 0, "1st", 5},
    };
    int level = 0;
    for (const auto& c : cases)
    {
        // A level of its own for each case, so its progress starts empty.
        const std::string prefix = "player.levels.oval" + std::to_string(++level);
        // The progress properties are named after the level's file: levels/oval1.xml stores under
        // player.levels.oval1.
        TheWorld->SetFileSource(CFile(CString(("levels/oval" + std::to_string(level) + ".xml").c_str())));
        Properties().SetProperty(CString("game.race.mode"), CProperty_String(c.Mode));
        // The race takes its mode from the property at this point, so the property has to be set
        // before the call.
        CaptureStdoutOf([&] { Race->PreWorldActivate(*TheWorld); });
        if (c.StoredBest >= 0)
            Properties().SetProperty(CString((prefix + ".bestfinish").c_str()), CProperty_Int(c.StoredBest));
        // Starting the race empties the list of finished racers. Without it the places would go on
        // counting from the case before.
        Race->StartRace();
        heard.clear();
        for (int i = 0; i < c.Before; ++i)
            EXPECT_EQ(Race->OnRacerFinished(ai[i]), i);
        // -12345 is what the Int helper answers for a property that does not exist, so nothing has
        // been written for this level so far.
        EXPECT_EQ(Int((prefix + ".lastfinish").c_str()), -12345) << "an AI finish writes nothing";
        EXPECT_EQ(Race->OnRacerFinished(player), c.Place) << c.Mode;
        EXPECT_EQ(Int((prefix + ".lastfinish").c_str()), c.Place) << c.Mode;
        EXPECT_EQ(Text((prefix + ".lastfinishtext").c_str()), c.Text) << c.Mode;
        EXPECT_EQ(Int((prefix + ".bestfinish").c_str(), -1), c.Best) << c.Mode;
        // The text of the best finish is written only along with a new best. A stored 1 beaten by
        // a 0 gives "1st"; a stored 1 followed by a 2 leaves the text unset, as the case itself
        // stored just the number.
        const bool newBest = c.Best == c.Place && c.StoredBest != c.Best;
        EXPECT_EQ(Text((prefix + ".bestfinishtext").c_str()), newBest ? c.Text : "<none>") << c.Mode;
        // Each finish reaches both listeners, in registration order.
        ASSERT_EQ(heard.size(), static_cast<size_t>(2 * (c.Before + 1))) << c.Mode;
        if (c.Before > 0)
        {
            EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + 2),
                      (std::vector<std::string>{"manager Ada 0", "camera Ada 0"}));
        }
        EXPECT_EQ(heard[heard.size() - 2], std::string("manager Me ") + std::to_string(c.Place));
        EXPECT_EQ(heard.back(), std::string("camera Me ") + std::to_string(c.Place));
    }

    EXPECT_EQ(CGameComponent_CheckPointRace::GetPlaceName(9), "10th");
}

TEST(RacePlaces, PlacesAreNamedAsEnglishOrdinalsAlsoBeyondTheTenth)
{
    // Places count from zero, so the name is built from the number plus one. The ending follows
    // the last digit, except that 11, 12 and 13 take "th", also within a hundred: 100 gives 101st,
    // but 110 gives 111th and 112 gives 113th.
    const std::vector<std::pair<unsigned int, const char*>> names = {
        {0, "1st"},   {1, "2nd"},   {2, "3rd"},   {3, "4th"},   {9, "10th"},   {10, "11th"},  {11, "12th"},
        {12, "13th"}, {20, "21st"}, {21, "22nd"}, {22, "23rd"}, {100, "101st"}, {110, "111th"}, {112, "113th"}};
    for (const auto& name : names)
        EXPECT_EQ(CGameComponent_CheckPointRace::GetPlaceName(name.first), name.second) << name.first;
}

TEST_F(CheckPointRaceTest, ListenersRegisterOnceAndOnesLeavingDuringAFinishAreNotCalled)
{
    std::vector<std::string> heard;
    CRecordingRaceListener first("first", heard);  // made while the race exists: registered
    Race->RegisterRaceEventListener(first);
    // Held by pointer so that it can be destroyed in the middle of a finish, unlike the third,
    // which lives on and is only unregistered.
    auto second = std::make_unique<CRecordingRaceListener>("second", heard);
    CRecordingRaceListener third("third", heard);
    CObjectComponent_CheckpointRacer* car = Car("car");

    // The first listener destroys the second and unregisters the third while it is told.
    first.Then = [&] {
        second.reset();
        Race->UnregisterRaceEventListener(third);
        first.Then = nullptr;
    };
    // The list of listeners shrinks while this finish is being reported. Both removed entries come
    // after the running one, and neither may be called, above all not the destroyed one.
    Race->OnRacerFinished(car);
    EXPECT_EQ(heard, (std::vector<std::string>{"first car 0"}));
    heard.clear();
    Race->OnRacerFinished(car);
    // The same car may finish again and takes the next place each time; no check for duplicates is
    // made, so its places run 0, 1, 2, 3 through this test.
    EXPECT_EQ(heard, (std::vector<std::string>{"first car 1"}));

    // Registering again keeps one entry.
    Race->RegisterRaceEventListener(first);
    heard.clear();
    Race->OnRacerFinished(car);
    EXPECT_EQ(heard, (std::vector<std::string>{"first car 2"}));

    // A race that goes first leaves its listeners nothing to unregister from; one that stays is left by them.
    auto other = std::make_unique<CGameComponent_CheckPointRace>(Named("other"));
    {
        // This listener registers with the second race and is destroyed at the end of the block,
        // while that race lives on. The race must have forgotten it by the next finish.
        CRecordingRaceListener gone("gone", heard);
        other->RegisterRaceEventListener(gone);
        other->RegisterRaceEventListener(third);
        EXPECT_EQ(Race->OnRacerFinished(car), 3);
    }
    heard.clear();
    other->OnRacerFinished(car);
    // Each race counts its own finishers. The car has already finished four times in the first
    // race, yet it is placed 0 here.
    EXPECT_EQ(heard, (std::vector<std::string>{"third car 0"}));
    // The race goes before the third listener, which is destroyed only at the end of the test and
    // must not reach back to it then.
    other.reset();
}

TEST_F(CheckPointRaceTest, ReadsScreensAndAIRacersAndWritesTheRacersBack)
{
    // Only the red car's file is written; cars/none.obx stays absent, so that entry fails to load.
    Folder.WriteFile("cars/red.obx", "<object class='CWorldObject'/>");
    Folder.WriteFile("ui/lap.obx", "<object class='CUIScreen'/>");
    CLogLines log;
    CaptureStdoutOf([&] {
        Race->ReadFromXML(*Parse("<GameComponent><lapcompleteduiscreen resource='ui/lap.obx'/>"
                                 "<AIRacers><Racer resource='cars/red.obx' name='Red'/>"
                                 "<AIRacer resource='cars/none.obx'/>"
                                 "<Other resource='cars/red.obx'/><Racer name='Nobody'/></AIRacers></GameComponent>"));
    });
    // Four children give three entries: Racer and AIRacer are both accepted, and Other is skipped.
    // Templates and names are parallel lists, so an entry that loads nothing still takes a slot in
    // both.
    ASSERT_EQ(Race->GetAIRacerTemplates().size(), 3u);
    EXPECT_NE(Race->GetAIRacerTemplates()[0].Get(), nullptr);
    EXPECT_EQ(Race->GetAIRacerTemplates()[1].Get(), nullptr) << "a template that fails to load keeps its place";
    EXPECT_EQ(Race->GetAIRacerTemplates()[2].Get(), nullptr);
    // A racer without a name is called "AIDriver".
    EXPECT_EQ(Race->GetAIDriverNames(), (std::vector<CString>{"Red", "AIDriver", "Nobody"}));
    // The index is looked up by name with upper and lower case kept apart, so "red" does not find
    // "Red", and no match gives -1.
    EXPECT_EQ(Race->GetRacerTemplateIndex("AIDriver"), 1);
    EXPECT_EQ(Race->GetRacerTemplateIndex("red"), -1);
    EXPECT_NE(Race->GetRaceScreenTemplate(CGameComponent_CheckPointRace::RaceScreen_LapCompleted), nullptr);
    EXPECT_EQ(Race->GetRaceScreenTemplate(CGameComponent_CheckPointRace::RaceScreen_Checkpoint), nullptr);

    CXmlElement written(CString("GameComponent"));
    Race->WriteToXML(written, true);
    const std::string text = ToText(written);
    EXPECT_NE(text.find("<Racer resource=\"cars/red.obx\" name=\"Red\""), std::string::npos) << text;
    // The screens are read from the XML but not written back; only the racers make the round trip.
    EXPECT_EQ(text.find("UIScreen"), std::string::npos) << text;
    CGameComponent_CheckPointRace copy(Named("copy"));
    CaptureStdoutOf([&] { copy.ReadFromXML(written); });
    EXPECT_EQ(copy.GetAIDriverNames(), Race->GetAIDriverNames());
    // The copy ends up with the very same template object, since both components name the same
    // path and the resource is shared.
    EXPECT_EQ(copy.GetAIRacerTemplates()[0].Get(), Race->GetAIRacerTemplates()[0].Get());
}

TEST_F(CheckPointRaceTest, AWorldAboutToActivateGivesTheRaceItsModeAndNewScreens)
{
    const struct
    {
        const char* Text;
        // Upper and lower case do not matter, but the text is not trimmed: "arcade " with its
        // trailing space matches no mode and falls back to elimination.
        ERaceMode Mode;
    } cases[] = {{"TimeTrial", ERaceMode_TimeTrial}, {"ARCADE", ERaceMode_Arcade}, {"arcade ", ERaceMode_Elimination}};
    // Missing: created empty, which is elimination.
    EXPECT_EQ(Race->GetRaceMode(), ERaceMode_Arcade);
    CaptureStdoutOf([&] { Race->PreWorldActivate(*TheWorld); });
    EXPECT_EQ(Race->GetRaceMode(), ERaceMode_Elimination);
    EXPECT_EQ(Text("game.race.mode"), "");
    for (const auto& c : cases)
    {
        Properties().SetProperty(CString("game.race.mode"), CProperty_String(c.Text));
        CaptureStdoutOf([&] { Race->PreWorldActivate(*TheWorld); });
        EXPECT_EQ(Race->GetRaceMode(), c.Mode) << c.Text;
    }

    MakeScreens();
    CUIScreen* before = Race->GetRaceScreen(CGameComponent_CheckPointRace::RaceScreen_Checkpoint);
    EXPECT_EQ(ScreenName(before), "CheckpointScreen");
    EXPECT_EQ(ScreenName(Race->GetRaceUIScreen()), "StartRaceScreen");
    Properties().SetProperty(CString("game.race.mode"), CProperty_String("timetrial"));
    CaptureStdoutOf([&] { Race->PreWorldActivate(*TheWorld); });
    // The start screen depends on the mode, so the change of mode above must be picked up before
    // the screens are made.
    EXPECT_EQ(ScreenName(Race->GetRaceUIScreen()), "StartTimeTrialScreen");
    EXPECT_NE(Race->GetRaceScreen(CGameComponent_CheckPointRace::RaceScreen_Checkpoint), before) << "made anew";
    EXPECT_EQ(Race->GetRaceScreen(CGameComponent_CheckPointRace::RaceScreen_Powerup), nullptr) << "no template";
}

TEST_F(CheckPointRaceTest, BeginPlayStartsTheRaceOnlyWithAutoStartAndAStartResetsStandingsAndFinishes)
{
    CObjectComponent_CheckpointRaceCheckpoint* start = Gate(0, 1);
    Gate(1, 0);
    CObjectComponent_CheckpointRaceSettings* settings = Settings(0, 1);
    CObjectComponent_CheckpointRacer* ada = Car("Ada");
    CObjectComponent_CheckpointRacer* bo = Car("Bo");
    // The settings do not ask for an automatic start, so begin play computes the standings but
    // leaves the racers waiting.
    Begin();
    EXPECT_EQ(ada->GetRacerState(), CObjectComponent_CheckpointRacer::RacerState_NotStarted);
    EXPECT_EQ(Standings(), "Ada:-100000 Bo:-100000");

    // The flag is read when play begins, so setting it takes effect with the next begin play.
    settings->AutoStart = true;
    Begin();
    EXPECT_EQ(ada->GetRacerState(), CObjectComponent_CheckpointRacer::RacerState_Racing);
    EXPECT_EQ(bo->GetRacerState(), CObjectComponent_CheckpointRacer::RacerState_Racing);

    Race->OnRacerFinished(bo);
    Race->ComputeCurrentStandings();
    Touch(*start, *bo);
    // Bo has a finish and the lead at this point, which gives the following start something to
    // undo in both the keys and the order.
    EXPECT_EQ(Standings(), "Bo:0 Ada:-100000");
    Race->StartRace();
    EXPECT_EQ(Standings(), "Ada:-100000 Bo:-100000");
    // Bo took place 0 before the restart. Had his finish been kept, Ada would be placed 1.
    EXPECT_EQ(Race->OnRacerFinished(ada), 0) << "the finished racers were emptied";
}

TEST_F(CheckPointRaceTest, ARaceLevelReadFromItsFileRegistersEverythingAndStartsByItself)
{
    Folder.WriteFile("cars/car.obx", "<object class='CWorldObject'>"
                                     "<object class='CObjectComponent_Physics'/>"
                                     "<object class='CObjectComponent_CheckpointRacer'/></object>");
    std::string level = "<world>"
                        "<object class='CWorldObject' name='race'>"
                        "<object class='CObjectComponent_CheckpointRaceSettings' NumLaps='2' AutoStart='true'>"
                        "<AIRacer name='Red'/></object></object>";
    // The next id wraps round with the remainder, so gate 2 points back to 0 and closes the chain.
    for (int id = 0; id < 3; ++id)
        level += "<object class='CWorldObject' name='gate" + std::to_string(id) +
                 "'><object class='CObjectComponent_Physics'/>"
                 "<object class='CObjectComponent_CheckpointRaceCheckpoint'><Checkpoint CheckpointID='" +
                 std::to_string(id) + "' NextCheckpointID='" + std::to_string((id + 1) % 3) +
                 "'/><TargetOffset x='0' y='2' z='0'/></object></object>";
    level += "<object class='CWorldObject' template='cars/car.obx' name='car'/></world>";
    Folder.WriteFile("levels/race.xml", level);

    CWorld* world = nullptr;
    CaptureStdoutOf([&] {
        world = CWorld::LoadWorld(CFile("levels/race.xml"));
        // Activating the world is the only step taken: no begin play or start is called by hand,
        // so the order and the racing state checked below come from the activation and the level's
        // AutoStart.
        Game->ActivateWorld(world);
    });
    // The fixture's pointer is moved to the loaded world, which is now the active one.
    TheWorld = world;
    const CObjectComponent_CheckpointRaceSettings* settings = Race->GetRaceSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->NumLaps, 2);
    EXPECT_TRUE(settings->AutoStart);
    EXPECT_EQ(settings->AIRacer, (std::vector<CString>{"Red"}));
    EXPECT_EQ(Race->GetRaceOrder(), (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(Race->GetNumRacers(), 1u);
    const CObjectComponent_CheckpointRacer* car = Race->GetRacerInPosition(0);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->GetRacerState(), CObjectComponent_CheckpointRacer::RacerState_Racing);
    // The race hands out the gate's world object and not its component, so the component is
    // fetched by class id and cast to match.
    const auto* gate = static_cast<const CObjectComponent_CheckpointRaceCheckpoint*>(
        Race->GetCheckPoint(2)->GetObjectComponent(Class_CObjectComponent_CheckpointRaceCheckpoint));
    EXPECT_EQ(gate->NextCheckpointID, 0u);
    // The level gives the gates no position or rotation, so the offset in world space equals the
    // one in the file.
    ExpectNear(gate->GetWorldTargetOffset(), C3DVector(0.0f, 2.0f, 0.0f));
}
