// The local player's race HUD: the race UI screen and its speed, timer, lap and position texts, the direction arrow,
// the finishing message, and the name tags of a multiplayer race.

#include "racing/RaceSupport.h"

#include "framework/AI/goals/AIGoal_GotoPosition.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIMeshView.h"
#include "framework/UI/UITextWidget.h"
#include "framework/components/ObjectComponent_PathPlanner.h"
#include "framework/graphics/DebugRender.h"
#include "framework/graphics/GraphicsObject_DebugText.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The HUD's widgets, one level down in a panel.
const char* const HudXml = "<object class='CUIScreen'><object class='CUIWidget' WidgetName='panel'>"
                           "<object class='CUITextWidget' WidgetName='SpeedText'/>"
                           "<object class='CUITextWidget' WidgetName='TimerText'/>"
                           "<object class='CUITextWidget' WidgetName='LapText'/>"
                           "<object class='CUITextWidget' WidgetName='RacePositionText'/>"
                           "<object class='CUIMeshView' WidgetName='DirectionArrow'/>"
                           "</object></object>";
const char* const CompletedXml =
    "<object class='CUIScreen'><object class='CUITextWidget' WidgetName='MessageText'/></object>";

class RacerHudTest : public OvalRaceTest
{
protected:
    void TearDown() override
    {
        // The renderer is a static pointer that a test may aim at an object of its own. Clearing
        // it here as well covers a test that ends before its own reset, so that no later test
        // draws through a dead pointer.
        CDebugRender::DefaultTextRenderer = nullptr;
        RaceTest::TearDown();
    }
    // The race screens in the mode: both start screens hold the HUD, the race-completed screen the message text
    // unless left plain.
    void HudScreens(const char* mode, bool messageText = true)
    {
        // The mode goes in before the race prepares its screens below, since the race's mode
        // decides which of the two start screens is the HUD.
        Properties().SetProperty(CString("game.race.mode"), CProperty_String(mode));
        std::string xml = "<GameComponent>";
        for (const char* screen : {"Checkpoint", "LapCompleted", "RaceCompleted", "StartRace", "StartTimeTrial"})
        {
            // Held as a string so that the comparisons below look at the characters; comparing the
            // plain pointers would not.
            const std::string name = screen;
            const std::string path = "ui/" + std::string(CString(screen).to_lower().c_str()) + ".obx";
            const char* content = "<object class='CUIScreen'/>";
            if (name == "StartRace" || name == "StartTimeTrial")
                content = HudXml;
            else if (name == "RaceCompleted" && messageText)
                content = CompletedXml;
            // The template has to be on disk before ReadFromXML below follows the path that the
            // next line puts into the race's XML.
            Folder.WriteFile(path, content);
            xml += "<" + name + "UIScreen resource='" + path + "'/>";
        }
        CaptureStdoutOf([&] {
            Race->ReadFromXML(*Parse(xml + "</GameComponent>"));
            Race->PreWorldActivate(*TheWorld);
        });
        // A marker text: a finish that writes no message leaves "before" in place, which a test
        // can tell from an empty or a wrong message. With messageText false there is no such
        // widget and the marker is skipped.
        if (CUITextWidget* message = Widget<CUITextWidget>(CGameComponent_CheckPointRace::RaceScreen_RaceCompleted,
                                                           "MessageText"))
            message->SetText(CString("before"));
    }
    // Updates this one racer and nothing else, so other cars stand still and each test decides
    // whose time passes. A dt of 0 rewrites the texts without moving the timers on.
    void Frame(CObjectComponent_CheckpointRacer& car, float dt)
    {
        CaptureStdoutOf([&] { car.Update(dt); });
    }
    // Null when the race has no such screen, when no widget has the name, or when the widget is of
    // another type. The lookup has to go below the first level, because the HUD's widgets sit
    // inside a panel.
    template <class T>
    T* Widget(CGameComponent_CheckPointRace::ERaceScreen screen, const char* name) const
    {
        CUIScreen* found = Race->GetRaceScreen(screen);
        return found ? dynamic_cast<T*>(found->GetChildByName(CString(name), true, false)) : nullptr;
    }
    std::string HudText(const char* name) const
    {
        const CUITextWidget* text = Widget<CUITextWidget>(
            Race->GetRaceMode() == ERaceMode_TimeTrial ? CGameComponent_CheckPointRace::RaceScreen_StartTimeTrial
                                                       : CGameComponent_CheckPointRace::RaceScreen_StartRace,
            name);
        return text ? text->GetText().c_str() : "<none>";
    }
    std::string Message() const
    {
        const CUITextWidget* text =
            Widget<CUITextWidget>(CGameComponent_CheckPointRace::RaceScreen_RaceCompleted, "MessageText");
        return text ? text->GetText().c_str() : "<none>";
    }
    // A closing screen may still be active in the manager while it fades, so the transition state
    // is checked too: from TransitioningOut onward a screen counts as closed. Null counts as not
    // shown.
    static bool Shown(const CUIScreen* screen)
    {
        return screen && CGameFramework::StaticGetUIManager()->IsScreenActive(screen->GetName().GetString()) &&
               screen->GetTransitionState() < EWidgetTransitionState_TransitioningOut;
    }
    // Looks at the StartRace screen whatever the mode and does not check for null, so HudScreens
    // must have run first, with a mode other than the time trial for the arrow to be the live one.
    float ArrowYaw() const
    {
        return Widget<CUIMeshView>(CGameComponent_CheckPointRace::RaceScreen_StartRace, "DirectionArrow")
            ->GetMeshRotation()
            .ToEuler()
            .Yaw;
    }
    // The "oval" in the path is the name of the level file that RaceTest::SetUp gives the world.
    // The time is in seconds, and 0 stands for no best lap.
    static void SetBestLap(float time)
    {
        Properties().SetProperty(CString("player.levels.oval.bestlaptime"), CProperty_Float(time));
    }

};

// A go-to goal already heading for a steering point.
class CSteeringGoal : public CAIGoal_GotoPosition
{
public:
    explicit CSteeringGoal(const C3DVector& point)
        : CAIGoal_GotoPosition(CIndexedString("goto", CIndexedString::NoNumber))
    {
        // Set straight into the inherited member, so the goal has a point to steer for before it
        // has been updated or has any path.
        SteeringPoint = point;
    }
};
} // namespace

// Runs the same race once for each mode in a single world, so each round has to clear what the
// last one left behind.
TEST_F(RacerHudTest, TheRaceUIScreenShowsAtBeginPlayWithTheSpeedAndTheLapTimer)
{
    for (const char* mode : {"arcade", "timetrial"})
    {
        SCOPED_TRACE(mode);
        HudScreens(mode);
        // Oval appends to this vector, so without the clearing the indices 0 to 2 would still name
        // the gates of the round before.
        Gates.clear();
        // No automatic start: the HUD must already be up after Begin, before StartRace sets the
        // race going.
        Oval(3, false);
        CObjectComponent_CheckpointRacer* mine = Car("Me", Human);
        CObjectComponent_CheckpointRacer* ai = Car("Ada");
        MakeLocal(*mine);
        Begin();
        const bool timeTrial = std::string(mode) == "timetrial";
        CUIScreen* hud = Race->GetRaceUIScreen();
        ASSERT_EQ(ScreenName(hud), timeTrial ? "StartTimeTrialScreen" : "StartRaceScreen");
        EXPECT_TRUE(Shown(hud));
        EXPECT_FALSE(Shown(Race->GetRaceScreen(timeTrial ? CGameComponent_CheckPointRace::RaceScreen_StartRace
                                                         : CGameComponent_CheckPointRace::RaceScreen_StartTimeTrial)));

        Race->StartRace();
        CObjectComponent_Physics* physics = mine->GetOwner()->GetPhysicsComponent();
        // The text is the horizontal speed divided by 8 and cut to a whole number: (60, 80) has
        // length 100, 100 / 8 is 12.5, shown as 12. Counting the -900 of Z would give 113. 63.9
        // gives 7, not 8, so nothing is rounded up. For 3e9 the expected 250000000 is 2e9 / 8, so
        // very high speeds are capped. 1e30 squared is beyond a float's range, and it and NaN are
        // both to show 0.
        const struct
        {
            C3DVector Velocity;
            const char* Speed;
        } speeds[] = {{C3DVector(60.0f, 80.0f, -900.0f), "12"},
                      {C3DVector(0.0f, -63.9f, 0.0f), "7"},
                      {C3DVector(7.9f, 0.0f, 4000.0f), "0"},
                      {C3DVector(3e9f, 0.0f, 0.0f), "250000000"},
                      {C3DVector(1e30f, 1e30f, 0.0f), "0"},
                      {C3DVector(NAN, 0.0f, 0.0f), "0"}};
        for (const auto& s : speeds)
        {
            physics->SetCurrentVelocity(s.Velocity);
            Frame(*mine, 0.25f);
            EXPECT_EQ(HudText("SpeedText"), s.Speed);
        }
        EXPECT_EQ(HudText("TimerText"), "01.500") << "six frames of 0.25 s";
        // The AI racer writes no HUD.
        physics->SetCurrentVelocity(C3DVector());
        // Brings the text to "0" first. The AI car's speed of 800 would read as "100", so a write
        // from its update could not go unnoticed.
        Frame(*mine, 0.0f);
        ai->GetOwner()->GetPhysicsComponent()->SetCurrentVelocity(C3DVector(800.0f, 0.0f, 0.0f));
        Frame(*ai, 0.25f);
        EXPECT_EQ(HudText("SpeedText"), "0");

        // The other start screen's widgets are never written.
        const CUITextWidget* other = Widget<CUITextWidget>(
            timeTrial ? CGameComponent_CheckPointRace::RaceScreen_StartRace
                      : CGameComponent_CheckPointRace::RaceScreen_StartTimeTrial,
            "SpeedText");
        // Makes sure the widget exists, so that the empty text below means unwritten and not
        // missing.
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(std::string(other->GetText().c_str()), "");
        // The next round registers a new set of cars and of gates with the same ids 0 to 2;
        // emptying the race's lists keeps the two sets from mixing.
        Race->ClearRacers();
        Race->ClearCheckpoints();
    }
}

// The colour depends on two things: a best lap above 0 must exist, and the lap time must be equal
// to it or greater.
TEST_F(RacerHudTest, TheTimerTurnsFromGreenToOrangeTheMomentTheLapTimeReachesTheBestLap)
{
    HudScreens("arcade");
    Oval(3);
    CObjectComponent_CheckpointRacer* mine = Car("Me", Human);
    MakeLocal(*mine);
    Begin();
    const CUITextWidget* timer =
        Widget<CUITextWidget>(CGameComponent_CheckPointRace::RaceScreen_StartRace, "TimerText");
    const CColor green(0.2f, 0.8f, 0.2f, 1.0f);
    const CColor orange(1.0f, 0.3f, 0.0f, 1.0f);

    // The times are exact in binary floating point: 1.5 is below 2.0 and stays green, and 1.5 +
    // 0.5 is exactly 2.0, so the orange below tests equality and not a rounding error.
    SetBestLap(2.0f);
    Frame(*mine, 1.5f);
    EXPECT_EQ(HudText("TimerText"), "01.500");
    EXPECT_EQ(timer->GetColor(), green);
    Frame(*mine, 0.5f);
    EXPECT_EQ(HudText("TimerText"), "02.000");
    EXPECT_EQ(timer->GetColor(), orange);
    // No best lap yet.
    SetBestLap(0.0f);
    // The lap is now at 2 + 100 seconds. The text keeps counting in seconds past 60 instead of
    // going over to minutes.
    Frame(*mine, 100.0f);
    EXPECT_EQ(HudText("TimerText"), "102.000");
    EXPECT_EQ(timer->GetColor(), green);
    // The first pass starts the lap again.
    SetBestLap(5.0f);
    // 102 + 7.5 seconds is far over the new best of 5, so the timer is orange just before the pass
    // that has to turn it back.
    Frame(*mine, 7.5f);
    EXPECT_EQ(timer->GetColor(), orange);
    Drive(*mine, 1);
    // A frame of no length: it redraws the timer after the pass without adding to the new lap, so
    // the text must be exactly zero.
    Frame(*mine, 0.0f);
    EXPECT_EQ(HudText("TimerText"), "00.000");
    EXPECT_EQ(timer->GetColor(), green);
}

// No frame runs in this test, so the lap text has to be written by the gate passes themselves.
TEST_F(RacerHudTest, TheLapTextAppearsAfterTheFirstPassAndNeverPassesTheLapCount)
{
    HudScreens("arcade");
    Oval(3);
    CObjectComponent_CheckpointRacer* mine = Car("Me", Human);
    MakeLocal(*mine);
    Begin();
    EXPECT_EQ(HudText("LapText"), "");
    Drive(*mine, 1);
    EXPECT_EQ(HudText("LapText"), "1/3");
    // These are gates 1 and 2. The lap goes up at gate 0, so the text stays at the first lap.
    Drive(*mine, 2);
    EXPECT_EQ(HudText("LapText"), "1/3");
    // Each round touches gates 0, 1 and 2. Gate 0 is passed for the 2nd, 3rd, 4th and 5th time,
    // and its 4th pass completes the third lap. The last two rounds therefore come at or after the
    // finish, where counting on would show "4/3".
    for (const char* text : {"2/3", "3/3", "3/3", "3/3"})
    {
        Drive(*mine, 3);
        EXPECT_EQ(HudText("LapText"), text) << mine->GetLaps();
    }
    EXPECT_EQ(mine->GetRacerState(), CObjectComponent_CheckpointRacer::RacerState_Finished);
}

// Passed gates decide the order, and between equal counts the car that got there first stays
// ahead: with two passes each, Ada is before Bo. The local car's text has to change when another
// car passes a gate, since no frame is run here.
TEST_F(RacerHudTest, ThePositionTextFollowsTheStandings)
{
    HudScreens("arcade");
    Oval(2);
    CObjectComponent_CheckpointRacer* mine = Car("Me", Human);
    CObjectComponent_CheckpointRacer* ada = Car("Ada");
    CObjectComponent_CheckpointRacer* bo = Car("Bo");
    MakeLocal(*mine);
    Begin();
    Drive(*mine, 1);
    EXPECT_EQ(HudText("RacePositionText"), "1/3");
    Drive(*ada, 2);
    EXPECT_EQ(HudText("RacePositionText"), "2/3");
    Drive(*bo, 2);
    EXPECT_EQ(HudText("RacePositionText"), "3/3");
    // Brings the local car to three passes against two for the others. With two laps to drive,
    // nobody finishes and the standings stay open.
    Drive(*mine, 2);
    EXPECT_EQ(HudText("RacePositionText"), "1/3");
}

// The arrow's target is the direction from a point 200 behind the car to the next checkpoint,
// measured against the car's heading. Each frame turns the arrow by at most PI * dt.
TEST_F(RacerHudTest, TheDirectionArrowTurnsAtHalfATurnASecondTowardTheNextTarget)
{
    HudScreens("arcade");
    Settings(0, 3);
    // Gate 0 lies to the side of the car, which faces along X, and not straight ahead as on the
    // oval, so the arrow has something to turn to.
    Gate(0, 1, C3DVector(0.0f, 1000.0f, 0.0f));
    Gate(1, 0, C3DVector(1000.0f, 0.0f, 0.0f));
    CObjectComponent_CheckpointRacer* mine = Car("Me", Human);
    MakeLocal(*mine);
    Begin();
    Race->StartRace();
    EXPECT_FLOAT_EQ(ArrowYaw(), 0.0f);

    // Seen from 200 behind the car, checkpoint 0 lies at atan2(1000, 200) to the left.
    const float toward = std::atan2(1000.0f, 200.0f);
    // The target is about 1.373 radians away and a tenth of a second allows 0.314, so the arrow
    // stops on the way. The full second below allows 3.14 and must stop at the target without
    // swinging past it.
    Frame(*mine, 0.1f);
    EXPECT_NEAR(ArrowYaw(), PI * 0.1f, 1e-4f);
    Frame(*mine, 1.0f);
    EXPECT_NEAR(ArrowYaw(), toward, 1e-4f) << "no further than the target";
    // The car turns to face it: the arrow swings back toward straight ahead.
    mine->GetOwner()->SetRotation(CQuaternion(CEulerRotation(PI / 2.0f, 0.0f, 0.0f)));
    // The car now faces +Y, so the point 200 behind it is (0, -200) and the checkpoint at (0,
    // 1000) lies dead ahead: the target is 0. The arrow goes from 1.373 to 1.059, and reaches 0 in
    // the next frame.
    Frame(*mine, 0.1f);
    EXPECT_NEAR(ArrowYaw(), toward - PI * 0.1f, 1e-4f);
    Frame(*mine, 1.0f);
    EXPECT_NEAR(ArrowYaw(), 0.0f, 1e-4f);
}

TEST_F(RacerHudTest, AnAutopilotedCarsArrowPointsAtItsGoToGoalsSteeringPointWhileItsPlannerIsIdle)
{
    HudScreens("arcade");
    Settings(0, 3);
    Gate(0, 1, C3DVector(0.0f, 1000.0f, 0.0f));
    Gate(1, 0, C3DVector(1000.0f, 0.0f, 0.0f));
    // Built by hand because Car gives a car either a brain or player input, and this one needs
    // both, along with a planner that has been given no path.
    auto* brain = new CObjectComponent_AIBrain(Named("brain"));
    auto* mine = new CObjectComponent_CheckpointRacer(Named("racer"));
    Place("auto", C3DVector(),
          {new CObjectComponent_PlayerInput(Named("input")), brain,
           new CObjectComponent_PathPlanner(Named("planner")), mine});
    MakeLocal(*mine);
    Begin();
    Race->StartRace();
    brain->SetGoal(new CSteeringGoal(C3DVector(-1200.0f, -1000.0f, 0.0f)));
    // Three seconds allow a turn of 3 * PI, so the arrow arrives within the one frame. From (-200,
    // 0) the steering point lies at (-1000, -1000), an angle of about -2.356; checkpoint 0 would
    // give +1.373, so the two targets cannot be confused.
    Frame(*mine, 3.0f);
    // From 200 behind the car the point lies back and to the right.
    EXPECT_NEAR(ArrowYaw(), std::atan2(-1000.0f, -1000.0f), 1e-4f);
}

// The counterpart of the finish message tests: there the screen has a message text and stays up,
// here it has none and runs on a timer like the passing screens.
TEST_F(RacerHudTest, WithoutAMessageTextTheRaceCompletedScreenClosesAfterItsTime)
{
    HudScreens("arcade", false);
    Oval(1);
    CObjectComponent_CheckpointRacer* mine = Car("Me", Human);
    MakeLocal(*mine);
    Begin();
    // One lap takes four touches: gate 0 starts the lap, gates 1 and 2 follow, and gate 0 again
    // finishes it.
    Drive(*mine, 4);
    ASSERT_EQ(mine->GetRacerState(), CObjectComponent_CheckpointRacer::RacerState_Finished);
    CUIScreen* completed = Race->GetRaceScreen(CGameComponent_CheckPointRace::RaceScreen_RaceCompleted);
    EXPECT_TRUE(Shown(completed));
    EXPECT_FALSE(Shown(Race->GetRaceUIScreen())) << "the HUD closes at the finish";
    EXPECT_FLOAT_EQ(mine->GetScreenTimer(), CObjectComponent_CheckpointRacer::ScreenTime);
    Frame(*mine, 1.6f);
    EXPECT_FALSE(Shown(completed));
}

TEST_F(RacerHudTest, AFlashStillUpWhenTheNextCheckpointComesClosesSoTheFinishLeavesOnlyItsOwnScreen)
{
    HudScreens("arcade");
    Oval(1);
    CObjectComponent_CheckpointRacer* mine = Car("Me", Human);
    MakeLocal(*mine);
    Begin();
    // Passes gates 0, 1 and 2, which leaves the finishing touch of gate 0 for later.
    Drive(*mine, 3);
    CUIScreen* checkpoint = Race->GetRaceScreen(CGameComponent_CheckPointRace::RaceScreen_Checkpoint);
    ASSERT_TRUE(Shown(checkpoint));
    // The line comes within the flash's time.
    Frame(*mine, 0.5f);
    Drive(*mine, 1);
    ASSERT_EQ(mine->GetRacerState(), CObjectComponent_CheckpointRacer::RacerState_Finished);
    EXPECT_FALSE(Shown(checkpoint));
    CUIScreen* completed = Race->GetRaceScreen(CGameComponent_CheckPointRace::RaceScreen_RaceCompleted);
    EXPECT_TRUE(Shown(completed));
    // Well beyond the time of a passing screen. If the flash's timer were still running after the
    // finish, it would close the race-completed screen here.
    Frame(*mine, 5.0f);
    EXPECT_FALSE(Shown(checkpoint));
    EXPECT_TRUE(Shown(completed));
}

// Both modes draw into the same renderer, and the texts are counted at the end: three and not six
// shows that the arcade race added none.
TEST_F(RacerHudTest, MultiplayerRacesNameEveryCarAndMarkTheAIOnes)
{
    std::unique_ptr<CGraphicsObject_DebugText> drawable;
    CaptureStdoutOf([&] { drawable.reset(new CGraphicsObject_DebugText()); });
    CDebugRender::DefaultTextRenderer = drawable.get();
    for (const char* mode : {"arcade", "multi"})
    {
        HudScreens(mode);
        Oval(2);
        CObjectComponent_CheckpointRacer* mine = Car("Me", Human, C3DVector(10.0f, 20.0f, 30.0f));
        CObjectComponent_CheckpointRacer* ai = Car("Ada", AI, C3DVector(-5.0f, 0.0f, 0.0f));
        // It has player input but is not made local, so no player owns it. Its tag shows that
        // ownership, and not the kind of component, decides about the AI mark.
        CObjectComponent_CheckpointRacer* unowned = Car("You", Human);
        MakeLocal(*mine);
        Begin();
        for (CObjectComponent_CheckpointRacer* racer : {mine, ai, unowned})
            Frame(*racer, 0.1f);
        Race->ClearRacers();
    }
    CDebugRender::DefaultTextRenderer = nullptr;

    // Only the multiplayer race drew; a car no player owns is an AI one.
    const auto& drawn = drawable->GetWorldTextObjects();
    // Stops the test unless all three texts are there, since the loop below indexes them without a
    // check. They come in the order in which the racers were updated.
    ASSERT_EQ(drawn.size(), 3u);
    const char* names[] = {"Me", "Ada[AI]", "You[AI]"};
    // Each tag stands 100 above its car: a car at height 30 has its tag at 130.
    const C3DVector places[] = {C3DVector(10.0f, 20.0f, 130.0f), C3DVector(-5.0f, 0.0f, 100.0f),
                                C3DVector(0.0f, 0.0f, 100.0f)};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(std::string(drawn[i].Text.c_str()), names[i]);
        EXPECT_FLOAT_EQ(drawn[i].Position.X, places[i].X);
        EXPECT_FLOAT_EQ(drawn[i].Position.Y, places[i].Y);
        EXPECT_FLOAT_EQ(drawn[i].Position.Z, places[i].Z);
        EXPECT_FLOAT_EQ(drawn[i].ScaleX, 0.75f);
        EXPECT_EQ(drawn[i].Color, CColor(1.0f, 1.0f, 0.2f, 1.0f));
    }
}

namespace
{
// Takes the car from its player and out of its world, at once, when any screen closes.
class CDropOnClose : public CUIEventListener
{
public:
    void OnUIScreenClosed(CUIScreen*, const CString&) override
    {
        // Null before a test has set a car and again once the car is gone, so closes at other
        // times, and further closes during the removal, do nothing.
        CWorldObjectBase* car = Car.Get();
        if (!car)
            return;
        CPlayer* player = CGameFramework::StaticGetPlayerManager()->GetPlayer(0);
        // The player lets go first, so that it is not left with a car that has gone. Another car
        // that the player may have by now is left alone.
        if (player->GetWorldObject() == car)
            player->SetWorldObject(nullptr);
        car->GetWorld()->RemoveObject(*car, true, false);
    }
    // Weak, so that the listener does not keep alive the very car whose end the test checks.
    CWeakPointer<CWorldObjectBase> Car;
};
} // namespace

TEST_F(RacerHudTest, AUIListenerThatRemovesTheCarWhenAScreenClosesEndsItsRacerSafely)
{
    HudScreens("arcade");
    Oval(1);
    CObjectComponent_CheckpointRacer* first = Car("Me", Human);
    MakeLocal(*first);
    Begin();
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    CDropOnClose drop;
    ui->RegisterUIEventListener(drop);

    // The checkpoint screen closes in the frame update.
    Drive(*first, 1);
    // Taken while the racer still exists. After the next frame the plain pointer may no longer be
    // used, and only this can tell whether the racer is gone.
    const CWeakPointer<CObjectComponent_CheckpointRacer> held(first);
    drop.Car = first->GetOwner();
    // Two seconds outlast the checkpoint screen, so it closes inside the racer's own Update. The
    // car is removed in the middle of that call, which must then return without touching the racer
    // again.
    Frame(*first, 2.0f);
    EXPECT_FALSE(held);

    // The race UI screen closes at the finish.
    CObjectComponent_CheckpointRacer* second = Car("You", Human);
    MakeLocal(*second);
    Race->StartRace();
    const CWeakPointer<CObjectComponent_CheckpointRacer> heldSecond(second);
    drop.Car = second->GetOwner();
    Drive(*second, 3);
    Touch(*Gates[0], *second);
    EXPECT_FALSE(heldSecond);
    // The listener is a local object, so it has to be taken off the manager before it goes out of
    // scope.
    ui->UnregisterUIEventListener(drop);
}

// Racers in the race, the local player's finishing place, the message.
struct FinishCase
{
    // Counts the local player as well, so a race of 4 has three AI cars.
    unsigned int Racers;
    // Counted from 0, as GetFinishingPlace gives it: 1 is second place. It must be below Racers,
    // because it is also the number of AI cars that finish first.
    unsigned int Place;
    const char* Message;
};

// Adds the parameter to the HUD fixture in a class of its own, so that the tests above can stay
// plain TEST_F ones.
class RacerFinishMessageTest : public RacerHudTest, public ::testing::WithParamInterface<FinishCase>
{
};

TEST_P(RacerFinishMessageTest, TheFinishWritesThePlaceAndKeepsTheRaceCompletedScreenUp)
{
    const FinishCase& c = GetParam();
    HudScreens("arcade");
    Oval(1);
    CObjectComponent_CheckpointRacer* mine = Car("Me", Human);
    std::vector<CObjectComponent_CheckpointRacer*> others;
    for (unsigned int i = 1; i < c.Racers; ++i)
        others.push_back(Car(("ai" + std::to_string(i)).c_str()));
    MakeLocal(*mine);
    Begin();
    // That many AI cars drive the whole race, four touches each, before the local car moves. The
    // others have not started when it finishes, so its place is exactly Place.
    for (unsigned int i = 0; i < c.Place; ++i)
        Drive(*others[i], 4);
    Drive(*mine, 4);
    ASSERT_EQ(mine->GetFinishingPlace(), static_cast<int>(c.Place));
    EXPECT_EQ(Message(), c.Message);
    CUIScreen* completed = Race->GetRaceScreen(CGameComponent_CheckPointRace::RaceScreen_RaceCompleted);
    EXPECT_TRUE(Shown(completed));
    EXPECT_FALSE(Shown(Race->GetRaceUIScreen()));
    // Longer than the 1.6 seconds after which the same screen closes when it has no message text.
    Frame(*mine, 5.0f);
    EXPECT_TRUE(Shown(completed)) << "stays up";
}

// A car alone in the race is first and last at once, and being first wins. "Last" goes before the
// ordinal: 4th of 4 is not called 4th. The ordinals end with 10th, so 11th of 12 writes nothing
// and the marker "before" stays, while 12th of 12 is last again.
INSTANTIATE_TEST_SUITE_P(Places, RacerFinishMessageTest,
                         ::testing::Values(FinishCase{1, 0, "You are the winner!"},
                                           FinishCase{4, 1, "You finished 2nd"},
                                           FinishCase{4, 2, "You finished 3rd"},
                                           FinishCase{4, 3, "You finished last..."},
                                           FinishCase{12, 9, "You finished 10th"},
                                           FinishCase{12, 10, "before"},
                                           FinishCase{12, 11, "You finished last..."}));
