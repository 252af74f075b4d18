// The checkpoint racer: laps, screens and the finish, elimination draws, the AI's pace and target, and the host's
// checkpoint message.

#include "racing/RaceSupport.h"

#include "framework/UI/UIManager.h"
#include "framework/network/GameComponent_Network.h"
#include "support/ScriptedRandom.h"
#include "support/VectorNear.h"

#include <cmath>
#include <vector>

namespace
{
class CheckpointRacerTest : public OvalRaceTest
{
protected:
    static CObjectComponent_AIBrain* BrainOf(CObjectComponent_CheckpointRacer& car)
    {
        return static_cast<CObjectComponent_AIBrain*>(
            car.GetOwner()->GetObjectComponent(Class_CObjectComponent_AIBrain));
    }
    static float SlowdownOf(CObjectComponent_CheckpointRacer& car)
    {
        return BrainOf(car)->GetProperty<CProperty_Float>(Named("SlowdownRequest"))->GetValue();
    }

};

// A network message as the host sends it: the id, then the racer's race, lap and best lap times.
std::vector<unsigned char> CheckpointMessage(unsigned int handle, unsigned int id, const char* tag = "chck",
                                             float raceTime = 0.0f, float lapTime = 0.0f, float bestLap = 0.0f)
{
    std::vector<unsigned char> bytes(CObjectComponent_CheckpointRacer::CheckpointTimesMessageSize, 0);
    bytes[0] = 6;
    bytes[2] = static_cast<unsigned char>(handle & 0xFF);
    bytes[3] = static_cast<unsigned char>(handle >> 8);
    std::copy(tag, tag + 4, bytes.begin() + 8);
    NetworkBytes::PutU32(&bytes[12], id);
    NetworkBytes::PutFloat(&bytes[16], raceTime);
    NetworkBytes::PutFloat(&bytes[20], lapTime);
    NetworkBytes::PutFloat(&bytes[24], bestLap);
    return bytes;
}
} // namespace

TEST_F(CheckpointRacerTest, TheFirstPassStartsLapZeroAndTheLastLapFinishesWithScreensForTheLocalPlayer)
{
    Oval(3);
    MakeScreens();
    CObjectComponent_CheckpointRacer* car = Car("Me", Human);
    MakeLocal(*car);
    Begin();
    ASSERT_TRUE(car->IsLocalPlayer());
    EXPECT_EQ(car->GetLaps(), -1);

    Drive(*car, 1);
    EXPECT_EQ(car->GetLaps(), 0);
    EXPECT_EQ(ScreenName(car->GetScreenToShow()), "CheckpointScreen") << "not the lap screen";
    EXPECT_FLOAT_EQ(car->GetScreenTimer(), CObjectComponent_CheckpointRacer::ScreenTime);
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    EXPECT_TRUE(ui->IsScreenActive(car->GetScreenToShow()->GetName().GetString()));

    Drive(*car, 3);
    EXPECT_EQ(car->GetLaps(), 1);
    EXPECT_EQ(ScreenName(car->GetScreenToShow()), "LapCompletedScreen");
    Drive(*car, 3);
    EXPECT_EQ(car->GetLaps(), 2);
    EXPECT_EQ(car->GetRacerState(), CObjectComponent_CheckpointRacer::RacerState_Racing);
    Drive(*car, 2);
    EXPECT_EQ(ScreenName(car->GetScreenToShow()), "CheckpointScreen");
    Drive(*car, 1);
    // The third return after the first pass.
    EXPECT_EQ(car->GetLaps(), 3);
    EXPECT_EQ(car->GetRacerState(), CObjectComponent_CheckpointRacer::RacerState_Finished);
    EXPECT_EQ(car->GetFinishingPlace(), 0);
    EXPECT_EQ(ScreenName(car->GetScreenToShow()), "RaceCompletedScreen");
    EXPECT_EQ(Int("player.levels.oval.lastfinish"), 0);
    EXPECT_EQ(car->GetNextCheckpointID(), 1u);

    // A finished racer keeps counting, with no more screens.
    Drive(*car, 3);
    EXPECT_EQ(car->GetLaps(), 4);
    EXPECT_EQ(car->GetScreenToShow(), nullptr);
    EXPECT_EQ(car->GetRacerState(), CObjectComponent_CheckpointRacer::RacerState_Finished);
    EXPECT_EQ(car->GetFinishingPlace(), 0);
}

TEST_F(CheckpointRacerTest, TheScreenTimerClosesTheScreenAndClocksRunOnlyWhileRacing)
{
    Oval(2, false);
    MakeScreens();
    CObjectComponent_CheckpointRacer* car = Car("Me", Human);
    MakeLocal(*car);
    Begin();
    car->Update(1.0f);
    EXPECT_FLOAT_EQ(car->GetRaceTime(), 0.0f);

    Race->StartRace();
    car->Update(0.25f);
    EXPECT_FLOAT_EQ(car->GetLapTime(), 0.25f);
    Drive(*car, 2);
    EXPECT_FLOAT_EQ(car->GetLapTime(), 0.0f) << "the first pass starts the lap";
    EXPECT_FLOAT_EQ(car->GetRaceTime(), 0.25f);
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    CUIScreen* shown = car->GetScreenToShow();
    ASSERT_NE(shown, nullptr);
    const CString tag = shown->GetName().GetString();
    EXPECT_TRUE(ui->IsScreenActive(tag));
    const CWeakPointer<CUIScreen> held(shown);
    CaptureStdoutOf([&] { car->Update(1.0f); });
    EXPECT_LT(shown->GetTransitionState(), EWidgetTransitionState_TransitioningOut);
    CaptureStdoutOf([&] { car->Update(0.6f); });
    ASSERT_TRUE(held);
    EXPECT_GE(shown->GetTransitionState(), EWidgetTransitionState_TransitioningOut) << "closed when the timer runs out";
}

TEST_F(CheckpointRacerTest, WithoutRaceOrSettingsNothingCountsAndTheSameIdChangesNothing)
{
    // No settings: ids are only stored.
    Gate(0, 1);
    Gate(1, 0);
    CObjectComponent_CheckpointRacer* car = Car("car");
    Begin();
    car->SetNextCheckpointID(1);
    car->SetNextCheckpointID(0);
    EXPECT_EQ(car->GetNextCheckpointID(), 0u);
    EXPECT_EQ(car->GetLaps(), -1);
    EXPECT_EQ(Race->GetStandings()[0].Key, CGameComponent_CheckPointRace::StartKey);

    // With settings, the id it already heads for is no progress.
    Settings(0, 3);
    car->SetNextCheckpointID(0);
    EXPECT_EQ(car->GetLaps(), -1);
    car->SetNextCheckpointID(1);
    EXPECT_EQ(car->GetLaps(), 0);

    // A racer in a game without a race only stores the id.
    CObjectComponent_CheckpointRacer loner(Named("loner"));
    loner.SetNextCheckpointID(5);
    EXPECT_EQ(loner.GetNextCheckpointID(), 5u);
    EXPECT_EQ(loner.GetLaps(), -1);
}

TEST_F(CheckpointRacerTest, EliminationDrawsUntilAnotherExistingCheckpointAndKeepsItsTargetWithoutOne)
{
    Properties().SetProperty(CString("game.race.mode"), CProperty_String("elimination"));
    CaptureStdoutOf([&] { Race->PreWorldActivate(*TheWorld); });
    Settings(0, 3);
    Gate(0, 1);
    CObjectComponent_CheckpointRacer* car = Car("car");
    Begin();

    // One checkpoint: nothing to draw, the racer keeps its target.
    CScriptedRandom random({0});
    car->SetNextCheckpointID(1);
    EXPECT_EQ(random.Draws(), 0u);
    EXPECT_EQ(car->GetNextCheckpointID(), 0u);
    EXPECT_EQ(car->GetLaps(), -1);

    // Ids 0, 1 and 3: the draw is taken modulo 5 until it names one of them other than the one reached.
    Gate(1, 3);
    Gate(3, 0);
    Begin();
    random.Script({5, 7, 4, 8, 11});  // 0 (reached), 2 (none), 4 (none), 3
    car->SetNextCheckpointID(1);
    EXPECT_EQ(random.Draws(), 4u);
    EXPECT_EQ(car->GetNextCheckpointID(), 3u);
    EXPECT_EQ(car->GetLaps(), 0);

    // A source that never fits gives up after its bound and takes the first fitting id.
    random.Script({3});
    car->SetNextCheckpointID(1);
    EXPECT_EQ(random.Draws(), 1000u);
    EXPECT_EQ(car->GetNextCheckpointID(), 0u);
}

TEST_F(CheckpointRacerTest, AnAIRacerSlowsWhenFarAheadOfTheBestHumanDownToTheDifficultysFloor)
{
    Oval(2);
    CObjectComponent_CheckpointRacer* human = Car("Me", Human);
    CObjectComponent_CheckpointRacer* ai = Car("Ada");
    Begin();
    // The AI is one checkpoint ahead of the human, who has passed the first.
    Drive(*human, 1);
    Drive(*ai, 2);

    const struct
    {
        float Ahead;
        int Difficulty;
        float Pace;
    } cases[] = {{500.0f, 0, 1.0f},    {1500.0f, 0, 0.95f}, {10000.0f, 0, 0.2f},
                 {10000.0f, 1, 0.9f},  {3000.0f, 1, 0.9f},  {1500.0f, 1, 0.95f}};
    for (const auto& c : cases)
    {
        Properties().SetProperty(CString("settings.gameplay.difficulty"), CProperty_Int(c.Difficulty));
        human->GetOwner()->SetPosition(C3DVector(0.0f, 0.0f, 0.0f));
        ai->GetOwner()->SetPosition(C3DVector(0.6f * c.Ahead, 0.8f * c.Ahead, 500.0f));
        ai->Update(0.1f);
        EXPECT_NEAR(ai->GetSpeedMultiplier(), c.Pace, 1e-5f) << c.Ahead << " at difficulty " << c.Difficulty;
        EXPECT_NEAR(SlowdownOf(*ai), c.Pace, 1e-5f);
    }

    // Behind the human: the settings' base pace; a human racer has no pace of its own.
    Race->GetRaceSettings()->AISpeedMultiplier = 0.8f;
    Drive(*human, 2);
    ai->Update(0.1f);
    EXPECT_NEAR(ai->GetSpeedMultiplier(), 0.8f, 1e-6f);
    human->Update(0.1f);
    EXPECT_FLOAT_EQ(human->GetSpeedMultiplier(), 1.0f);

    // A finished AI racer is capped at 0.2 even far behind.
    Drive(*ai, 5);
    ASSERT_EQ(ai->GetRacerState(), CObjectComponent_CheckpointRacer::RacerState_Finished);
    Drive(*human, 6);
    ai->GetOwner()->SetPosition(C3DVector(-5000.0f, 0.0f, 0.0f));
    ai->Update(0.1f);
    EXPECT_FLOAT_EQ(ai->GetSpeedMultiplier(), 0.2f);
}

TEST_F(CheckpointRacerTest, TheAITargetIsTheNextCheckpointLeftTowardTheOneAfter)
{
    Oval(2);
    CObjectComponent_CheckpointRacer* ai = Car("Ada");
    CObjectComponent_AIBrain* brain = BrainOf(*ai);
    auto target = [&] {
        return brain->GetProperty<CProperty_ObjectReference>(Named("ScriptedMoveTarget"))->GetObject();
    };
    auto arrival = [&] { return brain->GetProperty<CProperty_Vector>(Named("TargetArrivalDirection"))->GetValue(); };
    // Joining the race it heads for the first checkpoint.
    EXPECT_EQ(target(), Gates[0]->GetOwner());
    ExpectNear(arrival(), C3DVector(1.0f, 0.0f, 0.0f));

    Drive(*ai, 2);
    EXPECT_EQ(target(), Gates[2]->GetOwner());
    ExpectNear(arrival(), C3DVector(-1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(ai->GetHoldTimer(), CObjectComponent_CheckpointRacer::HoldTime);

    // Two checkpoints on one spot leave no direction; a missing target or next changes nothing.
    ai->SetAITarget(Gates[1]->GetOwner(), Gates[1]->GetOwner());
    EXPECT_EQ(target(), Gates[1]->GetOwner());
    ExpectNear(arrival(), C3DVector());
    ai->SetAITarget(Gates[0]->GetOwner(), nullptr);
    EXPECT_EQ(target(), Gates[0]->GetOwner());
    ExpectNear(arrival(), C3DVector());
    ai->SetAITarget(nullptr, Gates[2]->GetOwner());
    EXPECT_EQ(target(), Gates[0]->GetOwner());

    // A player's car with a brain: the brain no longer steers it.
    CObjectComponent_CheckpointRacer* human = Car("Me", Human);
    auto* seeing = new CObjectComponent_AIBrain(Named("brain"));
    auto* racer = new CObjectComponent_CheckpointRacer(Named("racer"));
    Place("driven", C3DVector(), {new CObjectComponent_PlayerInput(Named("input")), seeing, racer});
    EXPECT_FALSE(seeing->ControlsMovement);
    EXPECT_TRUE(BrainOf(*ai)->ControlsMovement);
    EXPECT_TRUE(human->HasPlayerInput());
}

TEST_F(CheckpointRacerTest, TheHostSendsEachCountedCheckpointAndAClientTakesItAsALocalTouch)
{
    Oval(2);
    CObjectComponent_CheckpointRacer* host = Car("host");
    Begin();
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    network->SetNetworkMode(CGameComponent_Network::NetworkMode_Host);
    const unsigned int handle = network->AddReplicatedObject(*host->GetOwner());
    const unsigned int counter = CGameComponent_Network::GetMessageCounter();
    host->Update(2.5f);
    Drive(*host, 1);
    Touch(*Gates[2], *host);  // not counted: not sent
    ASSERT_EQ(network->GetOutgoingMessages().size(), 1u);
    const CGameComponent_Network::COutgoingMessage& sent = network->GetOutgoingMessages()[0];
    EXPECT_EQ(sent.Target, 0xFFFFu);
    // The times as the car reached the checkpoint: 2.5 s into the race and into the lap, no best lap yet.
    std::vector<unsigned char> expected = CheckpointMessage(handle, 1, "chck", 2.5f, 2.5f, 0.0f);
    NetworkBytes::PutU32(&expected[4], counter);
    EXPECT_EQ(sent.Data, expected);

    // A client: its own copy of the car and a twin that is touched locally.
    network->ClearOutgoingMessages();
    network->SetNetworkMode(CGameComponent_Network::NetworkMode_Client);
    CObjectComponent_CheckpointRacer* remote = Car("remote");
    CObjectComponent_CheckpointRacer* twin = Car("twin");
    const unsigned int remoteHandle = network->AddReplicatedObject(*remote->GetOwner());
    Begin();
    for (int step = 0; step < 4; ++step)
    {
        const std::vector<unsigned char> message =
            CheckpointMessage(remoteHandle, (remote->GetNextCheckpointID() + 1) % 3);
        CaptureStdoutOf([&] { network->ClientHandleUserMessage(message.data(), 16); });
        Drive(*twin, 1);
        EXPECT_EQ(remote->GetNextCheckpointID(), twin->GetNextCheckpointID()) << step;
        EXPECT_EQ(remote->GetLaps(), twin->GetLaps()) << step;
        EXPECT_EQ(Race->GetStandings()[0].Key, Race->GetStandings()[1].Key) << step;
    }
    EXPECT_TRUE(network->GetOutgoingMessages().empty()) << "a client sends nothing";

    // Short datagrams, other tags and other handles move nothing.
    const unsigned int before = remote->GetNextCheckpointID();
    std::vector<unsigned char> message = CheckpointMessage(remoteHandle, (before + 1) % 3);
    // Cut short in a buffer of its own size, so a read past its end shows.
    for (size_t size : {8u, 12u, 15u})
    {
        const std::vector<unsigned char> cut(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(size));
        CaptureStdoutOf([&] { network->ClientHandleUserMessage(cut.data(), static_cast<unsigned>(cut.size())); });
    }
    CaptureStdoutOf([&] {
        network->ClientHandleUserMessage(CheckpointMessage(remoteHandle, (before + 1) % 3, "chcx").data(), 16);
        network->ClientHandleUserMessage(CheckpointMessage(remoteHandle + 5, (before + 1) % 3).data(), 16);
        network->ClientHandleUserMessage(CheckpointMessage(0xFFFF, (before + 1) % 3).data(), 16);
    });
    EXPECT_EQ(remote->GetNextCheckpointID(), before);

    // The host takes no checkpoint messages.
    network->SetNetworkMode(CGameComponent_Network::NetworkMode_Host);
    CaptureStdoutOf([&] { network->ServerHandleUserMessage(message.data(), 16); });
    EXPECT_EQ(remote->GetNextCheckpointID(), before);
    network->ClearOutgoingMessages();
    network->SetNetworkMode(CGameComponent_Network::NetworkMode_None);
}

TEST_F(CheckpointRacerTest, AClientCountsItsLapsOnTheHostsClockUnlessTheTimesAreNoClocks)
{
    Oval(2);
    Begin();
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    network->SetNetworkMode(CGameComponent_Network::NetworkMode_Client);
    CObjectComponent_CheckpointRacer* remote = Car("remote");
    const unsigned int handle = network->AddReplicatedObject(*remote->GetOwner());
    Begin();
    auto pass = [&](float raceTime, float lapTime, float bestLap) {
        const std::vector<unsigned char> message =
            CheckpointMessage(handle, (remote->GetNextCheckpointID() + 1) % 3, "chck", raceTime, lapTime, bestLap);
        CaptureStdoutOf(
            [&] { network->ClientHandleUserMessage(message.data(), static_cast<unsigned>(message.size())); });
    };
    // The client's own clock runs ahead of the host's; the host's times stand at each checkpoint.
    remote->Update(7.0f);
    pass(3.0f, 3.0f, 0.0f);
    EXPECT_FLOAT_EQ(remote->GetRaceTime(), 3.0f);
    EXPECT_FLOAT_EQ(remote->GetLapTime(), 0.0f) << "the first pass starts the lap";
    remote->Update(20.0f);
    pass(20.0f, 17.0f, 0.0f);
    pass(35.0f, 32.0f, 0.0f);
    pass(43.5f, 40.5f, 0.0f);
    EXPECT_EQ(remote->GetLaps(), 1);
    EXPECT_FLOAT_EQ(remote->GetBestLapTime(), 40.5f) << "the lap the host timed";
    EXPECT_FLOAT_EQ(remote->GetRaceTime(), 43.5f);

    // Times no clock shows leave the client's own.
    for (float bad : {std::nanf(""), -1.0f, HUGE_VALF, 1e9f})
    {
        remote->Update(0.5f);
        const float raceTime = remote->GetRaceTime();
        pass(bad, 1.0f, 1.0f);
        EXPECT_FLOAT_EQ(remote->GetRaceTime(), raceTime) << bad;
    }
    EXPECT_EQ(remote->GetFinishingPlace(), 0) << "the laps still count";
    network->SetNetworkMode(CGameComponent_Network::NetworkMode_None);
}
