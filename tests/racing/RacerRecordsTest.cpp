// The racer's hold on its car (release at the start, help for an AI far behind, the AI's steering hold, spray and
// auto-gas) and the level's time records: best lap, best race, best recorded lap, splits and their difference text.

#include "racing/RaceSupport.h"

#include "Components/ObjectComponent_WheeledVehicleInput.h"
#include "Components/ObjectComponent_WheeledVehiclePhysics.h"

#include <string>
#include <vector>

namespace
{
// Drives racers round a small oval and checks what a racer does to the car on its object and which
// times it leaves in the property tree. Vehicle builds the object from physics, a brain or an
// input, and the racer. Drive passes a number of gates, and Lap does the same with a chosen time
// on the clock before each one. Results come back from the tree through Float and Text, or from
// the car's components through CarOf and InputOf. The tests put their own values into the tree
// after Begin, when the records already read 0. A full lap is three gates, after one extra pass
// that starts lap 0.
const char* const RecordsCarXml = "<c><Primitives><Box><Size x='100' y='60' z='40'/></Box></Primitives></c>";

// RecordsRace and SplitsRace are methods here so that the same drive can run in two modes. What a
// mode changes is given by a flag worked out from its name or by the expected texts passed in.
class RacerRecordsTest : public OvalRaceTest
{
protected:
    // A car with wheeled-vehicle physics: an AI one has a brain, a human one the vehicle input.
    CObjectComponent_CheckpointRacer* Vehicle(const char* name, ECar kind, const C3DVector& position = C3DVector())
    {
        CWorldObject* object = NewObject(name, false);
        object->SetPosition(position);
        // The physics reads its single box from the XML before it is attached. The object joins
        // the world last, when the car's parts and the racer are all on it.
        auto* physics = new CObjectComponent_WheeledVehiclePhysics(Named("physics"));
        CaptureStdoutOf([&] {
            physics->ReadFromXML(*Parse(RecordsCarXml));
            object->AddObjectComponent(*physics, true);
            if (kind == AI)
                object->AddObjectComponent(*new CObjectComponent_AIBrain(Named("brain")), true);
            else
                object->AddObjectComponent(*new CObjectComponent_WheeledVehicleInput(Named("input")), true);
        });
        auto* racer = new CObjectComponent_CheckpointRacer(Named("racer"));
        object->AddObjectComponent(*racer, true);
        CaptureStdoutOf([&] { TheWorld->AddObject(*object, true); });
        racer->SetRacerName(name);
        return racer;
    }
    static CObjectComponent_WheeledVehiclePhysics& CarOf(CObjectComponent_CheckpointRacer& racer)
    {
        // The cast is unchecked, so the racer must come from Vehicle. A racer such as the walker
        // in the spray test has no car to return.
        return *static_cast<CObjectComponent_WheeledVehiclePhysics*>(
            racer.GetOwner()->GetObjectComponent(Class_CObjectComponent_WheeledVehiclePhysics));
    }
    static CObjectComponent_WheeledVehicleInput& InputOf(CObjectComponent_CheckpointRacer& racer)
    {
        // Vehicle adds this input to human cars and a brain to AI ones, so an AI racer must not be
        // passed in.
        return *static_cast<CObjectComponent_WheeledVehicleInput*>(
            racer.GetOwner()->GetObjectComponent(Class_CObjectComponent_WheeledVehicleInput));
    }
    // Runs the racer's clock, then touches the gate it heads for.
    void Lap(CObjectComponent_CheckpointRacer& car, std::initializer_list<float> splits)
    {
        for (float time : splits)
        {
            // The clock runs before the gate is touched, so a time is what passes on the way to
            // that gate. {3, 3} means two gates, three seconds apart.
            CaptureStdoutOf([&] { car.Update(time); });
            Drive(car, 1);
        }
    }
    static float Float(const char* path)
    {
        // A missing property gives -1, which keeps it apart from 0, the value that stands for "no
        // record yet". Asking for the float type is what makes the cast below valid.
        const CProperty* property = Properties().GetProperty(CString(path), PropertyType_Float);
        return property ? static_cast<const CProperty_Float*>(property)->GetValue() : -1.0f;
    }
    static void SetFloat(const char* path, float value)
    {
        Properties().SetProperty(CString(path), CProperty_Float(value));
    }

    // A race of four laps in the mode by the local player (with an AI racer outside time trial).
    void RecordsRace(const char* mode)
    {
        const bool timeTrial = std::string(mode) == "timetrial";
        MakeScreens(mode);
        // Four laps need 1 + 4 * 3 = 13 passes, which is the number of times given to the local
        // player's Lap calls below.
        Oval(4);
        CObjectComponent_CheckpointRacer* mine = Vehicle("Me", Human);
        CObjectComponent_CheckpointRacer* ai = timeTrial ? nullptr : Vehicle("Ada", AI);
        MakeLocal(*mine);
        Begin();
        ASSERT_TRUE(mine->IsLocalPlayer());
        // Since Float gives -1 for a missing property, reading 0 here shows that the three records
        // exist before anyone has driven.
        for (const char* leaf : {"bestlaptime", "bestracetime", "bestrecordedlaptime"})
            EXPECT_FLOAT_EQ(Float((std::string("player.levels.oval.") + leaf).c_str()), 0.0f) << "bound as 0";
        EXPECT_EQ(Text("game.race.checkpointtimediff"), "");
        // The time trial's best race stands; the arcade has none yet.
        SetFloat("player.levels.oval.bestracetime", timeTrial ? 20.0f : 0.0f);

        // An AI racer's laps are no records.
        if (ai)
        {
            // Four passes complete a lap of 3 s for the AI. That would beat all the later laps, so
            // a record wrongly taken from it would show.
            Lap(*ai, {1.0f, 1.0f, 1.0f, 1.0f});
            EXPECT_FLOAT_EQ(Float("player.levels.oval.bestlaptime"), 0.0f);
        }

        // The first pass starts lap 0: no lap record yet.
        Lap(*mine, {2.0f});
        // The 2 s driven up to the line belong to the race time but to no lap, so both lap values
        // are still 0.
        EXPECT_FLOAT_EQ(Float("player.levels.oval.bestlaptime"), 0.0f);
        EXPECT_FLOAT_EQ(Float("game.race.lastlaptime"), 0.0f);
        Lap(*mine, {4.0f});
        EXPECT_FLOAT_EQ(Float("game.race.checkpointtime"), 4.0f);
        Lap(*mine, {3.0f, 3.0f});
        EXPECT_FLOAT_EQ(Float("game.race.checkpointtime"), 7.0f) << "a lap boundary leaves it";
        // The lap is 4 + 3 + 3 = 10 s, counted from the pass that started it. The split above
        // stays at 4 + 3 = 7 s because the third gate is the lap boundary.
        EXPECT_FLOAT_EQ(Float("game.race.lastlaptime"), 10.0f);
        EXPECT_FLOAT_EQ(Float("player.levels.oval.bestlaptime"), 10.0f);
        EXPECT_FLOAT_EQ(Float("player.levels.oval.bestrecordedlaptime"), timeTrial ? 10.0f : 0.0f);

        // An equal lap, then a slower one, leave the records; a faster one replaces them.
        Lap(*mine, {5.0f, 2.5f, 2.5f});
        // 5 + 2.5 + 2.5 equals the record of 10 s, so this value alone cannot tell a kept record
        // from a rewritten one. The slower lap that follows can.
        EXPECT_FLOAT_EQ(Float("player.levels.oval.bestlaptime"), 10.0f);
        Lap(*mine, {5.0f, 2.5f, 4.0f});
        // The last lap time follows whatever was driven, here 5 + 2.5 + 4 = 11.5 s, while the best
        // stays at 10 s.
        EXPECT_FLOAT_EQ(Float("game.race.lastlaptime"), 11.5f);
        EXPECT_FLOAT_EQ(Float("player.levels.oval.bestlaptime"), 10.0f);
        EXPECT_FLOAT_EQ(Float("player.levels.oval.bestrecordedlaptime"), timeTrial ? 10.0f : 0.0f);
        EXPECT_FLOAT_EQ(Float("game.race.lastracetime"), 0.0f) << "not finished";
        // These are passes 11 to 13, so the 9 s lap both beats the record and finishes the race.
        Lap(*mine, {3.0f, 3.0f, 3.0f});
        ASSERT_EQ(mine->GetRacerState(), CObjectComponent_CheckpointRacer::RacerState_Finished);
        EXPECT_FLOAT_EQ(Float("player.levels.oval.bestlaptime"), 9.0f);
        EXPECT_FLOAT_EQ(Float("player.levels.oval.bestrecordedlaptime"), timeTrial ? 9.0f : 0.0f);
        // The race time includes the run up to the line: 2 + 10 + 10 + 11.5 + 9 = 42.5 s.
        EXPECT_FLOAT_EQ(Float("game.race.lastracetime"), 42.5f);
        // In time trial the 20 s set before the race is faster than 42.5 s and stays. In the
        // arcade the stored 0 counts as no record rather than as an unbeatable time, so 42.5 s
        // replaces it.
        EXPECT_FLOAT_EQ(Float("player.levels.oval.bestracetime"), timeTrial ? 20.0f : 42.5f);
    }

    // Splits at the three checkpoints in the mode, with records at 2 and 0 before the race.
    void SplitsRace(const char* mode, const char* faster, const char* slower)
    {
        MakeScreens(mode);
        Oval(2);
        CObjectComponent_CheckpointRacer* mine = Vehicle("Me", Human);
        MakeLocal(*mine);
        Begin();
        // Bound for every checkpoint as "no split yet".
        for (const char* id : {"0", "1", "2"})
            EXPECT_FLOAT_EQ(Float((std::string("player.levels.oval.bestcheckpointtime.") + id).c_str()), 0.0f);
        // A split is filed under the checkpoint the racer heads for next, not the one just passed.
        // These two ids are therefore compared at the second and third pass.
        SetFloat("player.levels.oval.bestcheckpointtime.2", 5.512f);
        SetFloat("player.levels.oval.bestcheckpointtime.0", 5.0f);
        // A text left over from before makes it visible that the first pass empties the difference
        // instead of leaving it alone.
        Properties().SetProperty(CString("game.race.checkpointtimediff"), CProperty_String("old"));

        // The first pass heads for 1, which has no split yet: the lap time is stored and the text emptied.
        Lap(*mine, {2.0f});
        EXPECT_FLOAT_EQ(Float("player.levels.oval.bestcheckpointtime.1"), 2.0f);
        EXPECT_EQ(Text("game.race.checkpointtimediff"), "");
        // The lap clock restarted at the first pass, so this split is 5 s and not 7 s. Against the
        // stored 5.512 s that is 0.512 s faster, and the record drops to 5 s.
        Lap(*mine, {5.0f});
        EXPECT_EQ(Text("game.race.checkpointtimediff"), faster);
        EXPECT_FLOAT_EQ(Float("player.levels.oval.bestcheckpointtime.2"), 5.0f);
        // The lap clock is now at 5 + 1.25 = 6.25 s, which is 1.25 s slower than the stored 5 s.
        Lap(*mine, {1.25f});
        EXPECT_EQ(Text("game.race.checkpointtimediff"), slower);
        EXPECT_FLOAT_EQ(Float("player.levels.oval.bestcheckpointtime.0"), 5.0f) << "a slower split stays";
        // The lap boundary is reached at 7.75 s; the next lap's split at 2 is compared with the first lap's.
        Lap(*mine, {1.5f});
        EXPECT_FLOAT_EQ(Float("player.levels.oval.bestcheckpointtime.1"), 2.0f);
        Lap(*mine, {1.5f});
        // The lap clock began again at the boundary, so the split is 1.5 s and beats the 5 s from
        // the lap before.
        EXPECT_FLOAT_EQ(Float("player.levels.oval.bestcheckpointtime.2"), 1.5f);
    }

};
} // namespace

TEST_F(RacerRecordsTest, AnAICarFarBehindTheBestHumanGetsAirborneSteeringAndGripWhichHumansNeverGet)
{
    Oval(3);
    CObjectComponent_CheckpointRacer* human = Vehicle("Me", Human);
    CObjectComponent_CheckpointRacer* ai = Vehicle("Ada", AI);
    Begin();
    // The human is one gate ahead, which makes the AI the one behind before any distance is looked
    // at.
    Drive(*human, 2);
    Drive(*ai, 1);
    CObjectComponent_WheeledVehiclePhysics& car = CarOf(*ai);

    // Help needs more than 1000 units: exactly 1000 gets none and 1001 does. The order matters
    // too, because 900 after 1500 shows that the help is taken away again.
    const struct
    {
        float Behind;
        bool Airborne;
        float Grip;
    } cases[] = {{1500.0f, true, 2.0f}, {900.0f, false, 0.0f}, {1000.0f, false, 0.0f}, {1001.0f, true, 2.0f}};
    for (const auto& c : cases)
    {
        // The factors 0.6 and 0.8 put the car exactly Behind units from the origin in the plane.
        // The height of 300 must not count, since with it the 1000 case would come to about 1044
        // and get help.
        ai->GetOwner()->SetPosition(C3DVector(-0.6f * c.Behind, -0.8f * c.Behind, 300.0f));
        ai->Update(0.1f);
        EXPECT_EQ(car.GetAirborneSteering(), c.Airborne) << c.Behind;
        EXPECT_FLOAT_EQ(car.GetExtraGrip(), c.Grip) << c.Behind;
    }
    // Far ahead is no help either.
    Drive(*ai, 3);
    ai->GetOwner()->SetPosition(C3DVector(5000.0f, 0.0f, 0.0f));
    ai->Update(0.1f);
    EXPECT_FALSE(car.GetAirborneSteering());
    EXPECT_FLOAT_EQ(car.GetExtraGrip(), 0.0f);

    // A human car keeps what it has, wherever it is.
    CObjectComponent_WheeledVehiclePhysics& mine = CarOf(*human);
    // These values differ from what the AI's help and steering hold would set, so any write to the
    // human's car would show.
    mine.SetExtraGrip(7.0f);
    mine.SetSteeringAllowed(false);
    human->GetOwner()->SetPosition(C3DVector(-9000.0f, 0.0f, 0.0f));
    human->Update(0.1f);
    EXPECT_FLOAT_EQ(mine.GetExtraGrip(), 7.0f);
    EXPECT_FALSE(mine.GetAirborneSteering());
    EXPECT_FALSE(mine.IsSteeringAllowed());
}

TEST_F(RacerRecordsTest, AnAICarCannotSteerForHalfASecondAfterTheStartAndAfterEachCheckpoint)
{
    Oval(3, false);
    CObjectComponent_CheckpointRacer* ai = Vehicle("Ada", AI);
    CObjectComponent_CheckpointRacer* human = Vehicle("Me", Human);
    Begin();
    CObjectComponent_WheeledVehiclePhysics& car = CarOf(*ai);
    // Both cars are locked by hand so that the release can only come from StartRace.
    car.EnableMovement(false);
    CarOf(*human).EnableMovement(false);

    Race->StartRace();
    EXPECT_TRUE(car.IsMovementEnabled()) << "released at the start";
    EXPECT_TRUE(CarOf(*human).IsMovementEnabled());
    // The two steps add up to exactly 0.5 s and steering is still off. It comes back with the next
    // update.
    for (float dt : {0.25f, 0.25f})
    {
        ai->Update(dt);
        EXPECT_FALSE(car.IsSteeringAllowed());
    }
    ai->Update(0.1f);
    EXPECT_TRUE(car.IsSteeringAllowed()) << "after 0.5 s";

    Drive(*ai, 1);
    ai->Update(0.3f);
    EXPECT_FALSE(car.IsSteeringAllowed()) << "held again after a checkpoint";
    // 0.3 + 0.3 is already past 0.5 s, yet steering stays off for this update. The hold ends on
    // the first update that begins with its time used up, so long frames stretch it.
    ai->Update(0.3f);
    EXPECT_FALSE(car.IsSteeringAllowed());
    ai->Update(0.1f);
    EXPECT_TRUE(car.IsSteeringAllowed());

    // A human's checkpoint holds nothing.
    CarOf(*human).SetSteeringAllowed(true);
    Drive(*human, 1);
    human->Update(0.1f);
    EXPECT_TRUE(CarOf(*human).IsSteeringAllowed());
}

TEST_F(RacerRecordsTest, OnlyTheLocalPlayersCarGetsSprayBelowLowQualityAndARacerWithoutACarRacesOn)
{
    Oval(2, false);
    CObjectComponent_CheckpointRacer* mine = Vehicle("Me", Human);
    CObjectComponent_CheckpointRacer* ai = Vehicle("Ada", AI);
    CObjectComponent_CheckpointRacer* walker = Car("walker", Human);
    MakeLocal(*mine);
    Begin();

    const struct
    {
        int Quality;  // -1: missing
        bool Spray;
    } cases[] = {{-1, true}, {0, true}, {1, true}, {2, false}, {3, false}};
    for (const auto& c : cases)
    {
        // The node is removed in each round, so the -1 case really starts without the setting and
        // not with the value of the round before.
        if (CPropertyTreeNode* node = Properties().GetPropertyNode(CString("settings.graphics.quality")))
        {
            node->GetParent()->RemoveChild(*node);
            delete node;
        }
        if (c.Quality >= 0)
            Properties().SetProperty(CString("settings.graphics.quality"), CProperty_Int(c.Quality));
        // Spray is switched off before each start, so a true afterwards must come from StartRace.
        CarOf(*mine).SetSprayEffects(false);
        Race->StartRace();
        EXPECT_EQ(CarOf(*mine).GetSprayEffects(), c.Spray) << c.Quality;
        EXPECT_FALSE(CarOf(*ai).GetSprayEffects()) << c.Quality;
        EXPECT_EQ(Int("settings.graphics.quality"), c.Quality < 0 ? 0 : c.Quality) << "made as 0 when missing";
    }

    // A racer on an object without a car counts its laps like any other.
    Drive(*walker, 4);
    walker->Update(0.6f);
    EXPECT_EQ(walker->GetLaps(), 1);
    EXPECT_EQ(walker->GetRacerState(), CObjectComponent_CheckpointRacer::RacerState_Racing);
}

TEST_F(RacerRecordsTest, TheLocalPlayersFinishClearsItsAutoGasOnly)
{
    Oval(1);
    MakeScreens();
    CObjectComponent_CheckpointRacer* mine = Vehicle("Me", Human);
    CObjectComponent_CheckpointRacer* other = Vehicle("You", Human);
    MakeLocal(*mine);
    Begin();
    Drive(*mine, 3);
    EXPECT_TRUE(InputOf(*mine).IsAutoGasAllowed()) << "still racing";
    // The other human finishes first, which shows that finishing alone does not clear auto-gas.
    // The racer must also be the local player.
    Drive(*other, 4);
    Drive(*mine, 1);
    ASSERT_EQ(mine->GetRacerState(), CObjectComponent_CheckpointRacer::RacerState_Finished);
    EXPECT_FALSE(InputOf(*mine).IsAutoGasAllowed());
    EXPECT_TRUE(InputOf(*other).IsAutoGasAllowed()) << "not the local player's";
}

TEST_F(RacerRecordsTest, TheFirstLapSetsTheLevelsBestLapAndOnlyAFasterOneReplacesIt)
{
    RecordsRace("arcade");
}

TEST_F(RacerRecordsTest, ATimeTrialLapAlsoSetsTheBestRecordedLap)
{
    RecordsRace("timetrial");
}

TEST_F(RacerRecordsTest, AFinishedRacerCrossingTheLineAgainKeepsEveryRecord)
{
    MakeScreens("timetrial");
    Oval(1);
    CObjectComponent_CheckpointRacer* mine = Vehicle("Me", Human);
    MakeLocal(*mine);
    Begin();
    // The single lap takes 4 + 4 + 4 = 12 s and the race 1 + 12 = 13 s.
    Lap(*mine, {1.0f, 4.0f, 4.0f, 4.0f});
    ASSERT_EQ(mine->GetRacerState(), CObjectComponent_CheckpointRacer::RacerState_Finished);
    EXPECT_FLOAT_EQ(Float("player.levels.oval.bestlaptime"), 12.0f);

    // Its clocks stand still now: laps and splits crossed after the finish are no times.
    Lap(*mine, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    // Six more passes are two more laps, so gates still count after the finish. With a running
    // clock those laps would take 3 s each and beat the 12 s record.
    EXPECT_EQ(mine->GetLaps(), 3);
    EXPECT_FLOAT_EQ(Float("player.levels.oval.bestlaptime"), 12.0f);
    EXPECT_FLOAT_EQ(Float("player.levels.oval.bestrecordedlaptime"), 12.0f);
    EXPECT_FLOAT_EQ(Float("game.race.lastlaptime"), 12.0f);
    EXPECT_FLOAT_EQ(Float("player.levels.oval.bestracetime"), 13.0f);
    EXPECT_FLOAT_EQ(Float("game.race.lastracetime"), 13.0f);
    EXPECT_FLOAT_EQ(Float("player.levels.oval.bestcheckpointtime.1"), 1.0f);
    EXPECT_FLOAT_EQ(Float("player.levels.oval.bestcheckpointtime.2"), 4.0f);
    // This is the lap clock at the third pass, 4 + 4 = 8 s. The gates crossed later at one-second
    // steps have not replaced it.
    EXPECT_FLOAT_EQ(Float("player.levels.oval.bestcheckpointtime.0"), 8.0f);
}

TEST_F(RacerRecordsTest, TimeTrialSplitsShowTheDifferenceToTheFastestLapTimeAtEachCheckpoint)
{
    SplitsRace("timetrial", "[c33ff33ff]-0.512s", "[cff5533ff]+1.250s");
}

TEST_F(RacerRecordsTest, OtherModesKeepTheSplitsWithAnEmptyDifference)
{
    SplitsRace("arcade", "", "");
}

TEST_F(RacerRecordsTest, AnAIRacerKeepsTheSplitsOfAnArcadeRaceWithAnEmptyDifference)
{
    MakeScreens("arcade");
    Oval(2);
    CObjectComponent_CheckpointRacer* mine = Vehicle("Me", Human);
    CObjectComponent_CheckpointRacer* ai = Vehicle("Ada", AI);
    MakeLocal(*mine);
    Begin();
    Lap(*mine, {1.0f, 6.0f});
    // The AI's 4 s beats the 6 s the local player left under id 2, so split records, unlike lap
    // records, are open to AI racers in this mode.
    Lap(*ai, {1.0f, 4.0f});
    EXPECT_FLOAT_EQ(Float("player.levels.oval.bestcheckpointtime.2"), 4.0f);
    EXPECT_EQ(Text("game.race.checkpointtimediff"), "");
    EXPECT_FLOAT_EQ(Float("game.race.checkpointtime"), 6.0f) << "the local player's only";
}
