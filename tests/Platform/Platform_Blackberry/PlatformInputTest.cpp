// The entry's draining of platform events into the input state and the platform input's conversion into controls,
// driven through the host event queue as the desktop and the event script drive it.

#include "Platform/Platform_Blackberry/PlatformInput.h"
#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/host/HostEventQueue.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControl_AsciiBuffer.h"
#include "framework/input/InputControl_Float.h"
#include "framework/input/InputControl_Key.h"
#include "support/FakeKeyClock.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Another name for the fake clock's time, so that a test moves time by assigning to it.
double& FakeSeconds = CFakeKeyClock::Seconds;

// Runs input along its full path. Tests push host events, draining turns them into global state
// such as the touch slots, held keys, gesture counters and typed text, and polling turns that
// state into control values and a list of events. Since the state is global, it is reset both
// before and after each test, while the controls belong to the test.
class PlatformInputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetPlatformState();
        CGameInput::AddControls(Controls);
    }
    // Held touches and queued events would reach the next test that polls the platform input.
    void TearDown() override
    {
        ResetPlatformState();
    }

    static void ResetPlatformState()
    {
        TouchTracker = CTouchInputTracker();
        AsciiInputBuffer = CString();
        BackspacePressed = MenuSwiped = BackGestureSwiped = 0;
        for (CPolledButton& held : HeldKeys)
            held = CPolledButton();
        SensorVector[0] = SensorVector[1] = SensorVector[2] = 0.0f;
        PendingCaptures.clear();
        CHostEventQueue::Clear();
        // The roll history lies inside the platform input and not in the globals above, so it
        // needs its own reset.
        CPlatformInput::ResetRollSmoothing();
    }

    // Drains what was queued, then runs one frame's poll; returns the numbers of the frame's events.
    std::vector<int> Frame(bool sensor = false)
    {
        // Draining must come before the poll, or the events would show up one frame late. The flag
        // decides whether tilt readings are taken over.
        DrainPlatformEvents(sensor);
        Events.clear();
        EXPECT_TRUE(CPlatformInput::GetInput(Controls, Events));
        std::vector<int> values;
        for (const CInputEvent& event : Events)
        {
            values.push_back(event.Value);
            // An event carries both a number and a control, and the number must lead to that same
            // control in the map.
            EXPECT_EQ(event.Control, Controls.GetControl(event.Value));
        }
        return values;
    }

    CInputControl_Key& Key(EGameInputControl value)
    {
        // A cast to a reference throws std::bad_cast if the control is of another kind, so a wrong
        // mapping fails at once.
        return dynamic_cast<CInputControl_Key&>(*Controls.GetControl(value));
    }
    float Value(EGameInputControl value)
    {
        return dynamic_cast<CInputControl_Float&>(*Controls.GetControl(value)).Value;
    }

    // Time starts at 1000 seconds and stands still until a test changes it, which keeps the repeat
    // checks independent of the machine's speed.
    CFakeKeyClock Clock{1000.0};
    CControlMap Controls;
    std::vector<CInputEvent> Events;
};
} // namespace

TEST_F(PlatformInputTest, TouchLogsPressesMouse1AtItsViewportPositionAndReleases)
{
    CHostEventQueue::Push(CHostEvent::Touch(HostScreenEvent_TouchDown, 0, 512, 300));
    std::vector<int> events;
    EXPECT_EQ(CaptureStdoutOf([&] { events = Frame(); }), "touch 0 at 512 300\n");
    EXPECT_EQ(events, std::vector<int>{EGameInputControl_Key_Mouse1_Left});
    EXPECT_TRUE(Key(EGameInputControl_Key_Mouse1_Left).GetKeyPressed());
    // Positions are divided by the last pixel and not by the width: 512 / 1023 is about 0.5005.
    // That way the corner pixel (1023, 599), used further down, gives exactly 1 on both axes.
    EXPECT_FLOAT_EQ(Value(EGameInputControl_Cursor1_XAxis), 512.0f / 1023.0f);
    EXPECT_FLOAT_EQ(Value(EGameInputControl_Cursor1_YAxis), 300.0f / 599.0f);

    // A move and the release between two frames: the frame sees the final state only.
    CHostEventQueue::Push(CHostEvent::Touch(HostScreenEvent_TouchMove, 0, 100, 50));
    CHostEventQueue::Push(CHostEvent::Touch(HostScreenEvent_TouchRelease, 0, 1023, 599));
    EXPECT_EQ(CaptureStdoutOf([&] { events = Frame(); }), "");
    EXPECT_EQ(events, std::vector<int>{EGameInputControl_Key_Mouse1_Left});
    EXPECT_TRUE(Key(EGameInputControl_Key_Mouse1_Left).GetKeyReleased());
    EXPECT_FLOAT_EQ(Value(EGameInputControl_Cursor1_XAxis), 1.0f);
    EXPECT_FLOAT_EQ(Value(EGameInputControl_Cursor1_YAxis), 1.0f);
    // The release is posted once; after it the control is silent.
    EXPECT_TRUE(Frame().empty());
}

TEST_F(PlatformInputTest, PointerCountsOnlyWhileItsButtonIsHeld)
{
    CHostEventQueue::Push(CHostEvent::Pointer(40, 30, 0));
    EXPECT_TRUE(Frame().empty());
    // Moving the pointer without its button takes no slot, so the cursor value stays at 0 as well.
    EXPECT_FALSE(TouchTracker.Slots[0].InUse);
    EXPECT_FLOAT_EQ(Value(EGameInputControl_Cursor1_XAxis), 0.0f);

    CHostEventQueue::Push(CHostEvent::Pointer(40, 30, HostPointerButton_Left));
    EXPECT_EQ(Frame(), std::vector<int>{EGameInputControl_Key_Mouse1_Left});
    // A pointer event without the button ends the touch that the button began. Its position still
    // counts, so the slot moves from 40 to 80 before it is let go.
    CHostEventQueue::Push(CHostEvent::Pointer(80, 60, 0));
    EXPECT_EQ(Frame(), std::vector<int>{EGameInputControl_Key_Mouse1_Left});
    EXPECT_TRUE(Key(EGameInputControl_Key_Mouse1_Left).GetKeyReleased());
    EXPECT_EQ(TouchTracker.Slots[0].X, 80);
    // Motion after the release changes nothing.
    CHostEventQueue::Push(CHostEvent::Pointer(200, 200, 0));
    Frame();
    EXPECT_EQ(TouchTracker.Slots[0].X, 80);
}

// A click or a key tap shorter than a frame: its press and its release arrive before one poll.
TEST_F(PlatformInputTest, APressAndReleaseWithinOneFrameArePressedThenReleased)
{
    const struct
    {
        const char* Name;
        std::vector<CHostEvent> Events;
        EGameInputControl Control;
    } cases[] = {
        {"click", {CHostEvent::Pointer(40, 30, HostPointerButton_Left), CHostEvent::Pointer(60, 50, 0)},
         EGameInputControl_Key_Mouse1_Left},
        {"touch",
         {CHostEvent::Touch(HostScreenEvent_TouchDown, 0, 40, 30), CHostEvent::Touch(HostScreenEvent_TouchRelease, 0, 60, 50)},
         EGameInputControl_Key_Mouse1_Left},
        {"key", {CHostEvent::Key(HostKeySymbol_W, true), CHostEvent::Key(HostKeySymbol_W, false)}, EGameInputControl_Key_W},
        {"arrow", {CHostEvent::Key(HostKeySymbol_Left, true), CHostEvent::Key(HostKeySymbol_Left, false)},
         EGameInputControl_Key_Cursor_Left},
    };
    for (const auto& tap : cases)
    {
        for (const CHostEvent& event : tap.Events)
            CHostEventQueue::Push(event);
        // A tap is spread over two polls. The first reports the press although the release is
        // already known, the second reports the release, and the third is empty.
        const std::vector<int> control{tap.Control};
        CaptureStdoutOf([&] { EXPECT_EQ(Frame(), control) << tap.Name; });
        EXPECT_TRUE(Key(tap.Control).GetKeyPressed()) << tap.Name;
        if (tap.Control == EGameInputControl_Key_Mouse1_Left)
        {
            // The press keeps the place where it happened, 40, while the release position 60 waits
            // for the second frame.
            EXPECT_FLOAT_EQ(Value(EGameInputControl_Cursor1_XAxis), 40.0f / 1023.0f) << tap.Name;
        }
        EXPECT_EQ(Frame(), control) << tap.Name;
        EXPECT_TRUE(Key(tap.Control).GetKeyReleased()) << tap.Name;
        if (tap.Control == EGameInputControl_Key_Mouse1_Left)
        {
            EXPECT_FLOAT_EQ(Value(EGameInputControl_Cursor1_XAxis), 60.0f / 1023.0f) << tap.Name;
        }
        EXPECT_TRUE(Frame().empty()) << tap.Name;
    }

    // Two clicks within one frame are two presses, each released; a flood of them stays bounded and ends released.
    for (int click = 0; click < 2; ++click)
    {
        CHostEventQueue::Push(CHostEvent::Pointer(10, 10, HostPointerButton_Left));
        CHostEventQueue::Push(CHostEvent::Pointer(10, 10, 0));
    }
    // Four changes were queued and each frame takes one, which gives press, release, press,
    // release.
    std::vector<bool> pressed;
    for (int frame = 0; frame < 4; ++frame)
    {
        Frame();
        pressed.push_back(Key(EGameInputControl_Key_Mouse1_Left).GetKeyPressed());
    }
    EXPECT_EQ(pressed, (std::vector<bool>{true, false, true, false}));
    for (int click = 0; click < 1000; ++click)
    {
        CHostEventQueue::Push(CHostEvent::Pointer(10, 10, HostPointerButton_Left));
        CHostEventQueue::Push(CHostEvent::Pointer(10, 10, 0));
    }
    // A thousand clicks are two thousand changes, yet these 34 frames must be enough to work off
    // whatever was kept. What is dropped may not include the final release, or the button would
    // stay held for good.
    for (int frame = 0; frame < 2 * 16 + 2; ++frame)
        Frame();
    EXPECT_FALSE(Key(EGameInputControl_Key_Mouse1_Left).GetHeld());
    EXPECT_TRUE(Frame().empty());
}

TEST_F(PlatformInputTest, FourTouchIdsGetSlotsAndAFifthIsDropped)
{
    for (int id = 0; id < 5; ++id)
        CHostEventQueue::Push(CHostEvent::Touch(HostScreenEvent_TouchDown, id, 100 * id, 10));
    CaptureStdoutOf([&] {
        // Five touches went down but only four events come: the fifth finds every slot taken and
        // leaves no trace.
        EXPECT_EQ(Frame(), (std::vector<int>{78, 79, 80, 81}));
    });
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(TouchTracker.Slots[static_cast<size_t>(slot)].TouchId, slot);
    // 300 is the place of touch 3, the last one accepted; the dropped touch was at 400.
    EXPECT_FLOAT_EQ(Value(EGameInputControl_Cursor4_XAxis), 300.0f / 1023.0f);
}

TEST_F(PlatformInputTest, AFirstTouchWithAnotherIdThanZeroIsReleasedInItsOwnSlot)
{
    // Slots are given out by order of arrival and not by id, so touch 7 lands in slot 0 and drives
    // the first mouse button.
    CHostEventQueue::Push(CHostEvent::Touch(HostScreenEvent_TouchDown, 7, 10, 10));
    CaptureStdoutOf([&] { Frame(); });
    CHostEventQueue::Push(CHostEvent::Touch(HostScreenEvent_TouchRelease, 7, 10, 10));
    EXPECT_EQ(Frame(), std::vector<int>{EGameInputControl_Key_Mouse1_Left});
    EXPECT_FALSE(Key(EGameInputControl_Key_Mouse1_Left).GetHeld());
    // The release found slot 0 by its id. Had the id not been matched, a second slot might have
    // been taken and the first left held.
    EXPECT_FALSE(TouchTracker.Slots[1].InUse);
}

TEST_F(PlatformInputTest, AHeldTouchPostsEveryFrameAndRepeatsFromAThirdOfASecondUntilItsRelease)
{
    CHostEventQueue::Push(CHostEvent::Touch(HostScreenEvent_TouchDown, 0, 5, 5));
    CaptureStdoutOf([&] { Frame(); });
    const std::vector<int> mouse{EGameInputControl_Key_Mouse1_Left};
    const struct
    {
        double After;
        bool Repeats;
    } steps[] = {{0.1, false}, {0.29, false}, {0.31, true}, {0.36, true}, {0.42, true}, {1.5, true}};
    // The touch posts an event at every step, but the repeat flag sets in only later. By these
    // numbers it is still off after 0.29 seconds and on from 0.31, and it then stays on in each
    // step.
    for (const auto& step : steps)
    {
        FakeSeconds = 1000.0 + step.After;
        EXPECT_EQ(Frame(), mouse) << step.After;
        EXPECT_EQ(Key(EGameInputControl_Key_Mouse1_Left).GetRepeat(), step.Repeats) << step.After;
    }
    CHostEventQueue::Push(CHostEvent::Touch(HostScreenEvent_TouchRelease, 0, 5, 5));
    EXPECT_EQ(Frame(), mouse);
    EXPECT_FALSE(Key(EGameInputControl_Key_Mouse1_Left).GetRepeat());
    EXPECT_TRUE(Frame().empty());
}

TEST_F(PlatformInputTest, TypedCharactersArriveAsOneTextEvent)
{
    // The middle symbol is no ASCII character and is left out, so the text is "ab".
    for (int symbol : {int('a'), 0x263A, int('b')})
        CHostEventQueue::Push(CHostEvent::KeyDown(symbol));
    CHostEvent released = CHostEvent::KeyDown('z');
    // Clearing the flags turns the key press into something that is no press, and so z must not be
    // typed.
    released.KeyFlags = 0;
    CHostEventQueue::Push(released);
    EXPECT_EQ(Frame(), std::vector<int>{EGameInputControl_Keyboard_AsciiInput});
    auto& text = dynamic_cast<CInputControl_AsciiBuffer&>(*Controls.GetControl(EGameInputControl_Keyboard_AsciiInput));
    EXPECT_EQ(text.Text, "ab");
    EXPECT_TRUE(AsciiInputBuffer.empty());
    EXPECT_TRUE(Frame().empty());
    // The text lasts for one frame: the next poll empties the control even though nothing new was
    // typed.
    EXPECT_EQ(text.Text, "");
}

TEST_F(PlatformInputTest, ArrowKeysAreHeldFromTheirPressToTheirRelease)
{
    CHostEventQueue::Push(CHostEvent::Key(HostKeySymbol_Up, true));
    CHostEventQueue::Push(CHostEvent::Key(HostKeySymbol_Right, true));
    EXPECT_EQ(Frame(), (std::vector<int>{EGameInputControl_Key_Cursor_Up, EGameInputControl_Key_Cursor_Right}));
    EXPECT_TRUE(Key(EGameInputControl_Key_Cursor_Up).GetKeyPressed());
    // Held: an event every frame, and no text.
    EXPECT_EQ(Frame(), (std::vector<int>{EGameInputControl_Key_Cursor_Up, EGameInputControl_Key_Cursor_Right}));
    EXPECT_TRUE(Key(EGameInputControl_Key_Cursor_Right).GetHeld());
    EXPECT_TRUE(AsciiInputBuffer.empty());
    CHostEventQueue::Push(CHostEvent::Key(HostKeySymbol_Up, false));
    // The key let go still posts an event in this frame, which carries its release, while the
    // other one posts because it is held.
    EXPECT_EQ(Frame(), (std::vector<int>{EGameInputControl_Key_Cursor_Up, EGameInputControl_Key_Cursor_Right}));
    EXPECT_TRUE(Key(EGameInputControl_Key_Cursor_Up).GetKeyReleased());
    EXPECT_FALSE(Key(EGameInputControl_Key_Cursor_Down).GetHeld());
    CHostEventQueue::Push(CHostEvent::Key(HostKeySymbol_Right, false));
    Frame();
    EXPECT_TRUE(Frame().empty());

    // W, A, S, D are held the same way, as their letter keys.
    CHostEventQueue::Push(CHostEvent::Key(HostKeySymbol_W, true));
    CHostEventQueue::Push(CHostEvent::Key(HostKeySymbol_D, true));
    EXPECT_EQ(Frame(), (std::vector<int>{EGameInputControl_Key_W, EGameInputControl_Key_D}));
    EXPECT_TRUE(Key(EGameInputControl_Key_W).GetHeld());
    EXPECT_FALSE(Key(EGameInputControl_Key_A).GetHeld());
    EXPECT_TRUE(AsciiInputBuffer.empty());
    CHostEventQueue::Push(CHostEvent::Key(HostKeySymbol_W, false));
    CHostEventQueue::Push(CHostEvent::Key(HostKeySymbol_D, false));
    Frame();
    EXPECT_TRUE(Frame().empty());
}

TEST_F(PlatformInputTest, LetterEnterAndSpaceKeysDriveTheirOwnControls)
{
    // Letters are given in both cases, b and F, and each has to reach the one control of its key.
    const struct
    {
        int Symbol;
        EGameInputControl Control;
    } cases[] = {{HostLetterKeySymbol('b'), EGameInputControl_Key_B}, {HostLetterKeySymbol('F'), EGameInputControl_Key_F},
                 {HostLetterKeySymbol('i'), EGameInputControl_Key_I}, {HostLetterKeySymbol('p'), EGameInputControl_Key_P},
                 {HostLetterKeySymbol('t'), EGameInputControl_Key_T}, {HostLetterKeySymbol('y'), EGameInputControl_Key_Y},
                 {HostLetterKeySymbol('z'), EGameInputControl_Key_Z}, {HostKeySymbol_Enter, EGameInputControl_Key_Enter},
                 {HostKeySymbol_Space, EGameInputControl_Key_Space}};
    for (const auto& key : cases)
    {
        CHostEventQueue::Push(CHostEvent::Key(key.Symbol, true));
        EXPECT_EQ(Frame(), std::vector<int>{key.Control}) << key.Symbol;
        EXPECT_TRUE(Key(key.Control).GetKeyPressed());
        // These symbols stand for keys and not for characters, so pressing them must not type
        // anything as well.
        EXPECT_TRUE(AsciiInputBuffer.empty());
        CHostEventQueue::Push(CHostEvent::Key(key.Symbol, false));
        EXPECT_EQ(Frame(), std::vector<int>{key.Control});
        EXPECT_TRUE(Key(key.Control).GetKeyReleased());
        EXPECT_TRUE(Frame().empty());
    }
    // Every letter has a control of its own.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
    {
        CHostEventQueue::Push(CHostEvent::Key(HostLetterKeySymbol(letter), true));
        // Relies on the letter controls being numbered without gaps from A to Z: D is expected at
        // the number of A plus 3.
        EXPECT_EQ(Frame(), std::vector<int>{EGameInputControl_Key_A + (letter - 'A')}) << letter;
        CHostEventQueue::Push(CHostEvent::Key(HostLetterKeySymbol(letter), false));
        // Polls the release away, or its event would turn up in the next letter's list.
        Frame();
    }
    EXPECT_TRUE(Frame().empty());
}

TEST_F(PlatformInputTest, AButtonLeftHeldWithoutAFingerIsReleased)
{
    // As a run that ended with a finger down leaves the controls for the next one.
    Key(EGameInputControl_Key_Mouse1_Left).UpdateKeyState(true);
    // No touch was ever tracked, so the poll finds the control held with no finger behind it and
    // posts the missing release.
    EXPECT_EQ(Frame(), std::vector<int>{EGameInputControl_Key_Mouse1_Left});
    EXPECT_TRUE(Key(EGameInputControl_Key_Mouse1_Left).GetKeyReleased());
    EXPECT_TRUE(Frame().empty());
}

TEST_F(PlatformInputTest, GesturesPressTheirKeysForOneFrame)
{
    const struct
    {
        std::vector<CHostEvent> Events;
        std::vector<int> Keys;
    } cases[] = {
        {{CHostEvent::Navigator(HostNavigatorEvent_Back)}, {EGameInputControl_Key_BackTick}},
        {{CHostEvent::Navigator(HostNavigatorEvent_Back), CHostEvent::Navigator(HostNavigatorEvent_SwipeDown)},
         {EGameInputControl_Controller_Button_Start, EGameInputControl_Key_BackTick}},
        {{CHostEvent::KeyDown(HostKeySymbol_Backspace)}, {EGameInputControl_Key_Back}},
    };
    for (const auto& gesture : cases)
    {
        for (const CHostEvent& event : gesture.Events)
            CHostEventQueue::Push(event);
        // The order follows the poll and not the queue: in the second case Back was pushed first,
        // yet the Start button's event leads.
        EXPECT_EQ(Frame(), gesture.Keys);
        for (int key : gesture.Keys)
            EXPECT_TRUE(Key(static_cast<EGameInputControl>(key)).GetKeyPressed());
        // Nothing new was queued. Gestures have no release event of their own, so the poll
        // supplies it one frame after the press.
        EXPECT_EQ(Frame(), gesture.Keys);
        for (int key : gesture.Keys)
            EXPECT_TRUE(Key(static_cast<EGameInputControl>(key)).GetKeyReleased());
        EXPECT_TRUE(Frame().empty());
    }
    EXPECT_FALSE(Key(EGameInputControl_Controller_Button_Start).GetHeld());
}

TEST_F(PlatformInputTest, RollIsTheMeanOfTheLastThreeFramesAndTiltNeedsTheSensor)
{
    CHostEventQueue::Push(CHostEvent::Tilt(90.0f, 45.0f, 90.0f));
    // With the sensor off the reading is dropped while draining, so the roll stays at 0.
    Frame(false);
    EXPECT_FLOAT_EQ(Value(EGameInputControl_Controller_Orientation_Roll), 0.0f);

    // Clears what the frame above left in the roll history; its zero would otherwise pull down the
    // mean checked next.
    CPlatformInput::ResetRollSmoothing();
    CHostEventQueue::Push(CHostEvent::Tilt(90.0f, 45.0f, 90.0f));
    Frame(true);
    const float pi = 3.1415927f;
    // The readings come in degrees and the controls hold radians: 90 becomes pi / 2 and 45 becomes
    // pi / 4. A single frame after the reset already gives the full value, not a third of it.
    EXPECT_FLOAT_EQ(Value(EGameInputControl_Controller_Orientation_Roll), pi / 2);
    EXPECT_FLOAT_EQ(Value(EGameInputControl_Controller_Orientation_Yaw), pi / 2);
    EXPECT_FLOAT_EQ(Value(EGameInputControl_Controller_Orientation_Pitch), pi / 4);
    // Without a new tilt event the last reading stays in force, so these frames fill the history
    // with 90 degrees.
    Frame(true);
    Frame(true);
    EXPECT_FLOAT_EQ(Value(EGameInputControl_Controller_Orientation_Roll), pi / 2);

    CHostEventQueue::Push(CHostEvent::Tilt(0.0f, 0.0f, 0.0f));
    // The zeros push out the old readings one frame at a time: (90 + 90 + 0) / 3 is 60 degrees,
    // (90 + 0 + 0) / 3 is 30, and then 0.
    for (float expected : {pi / 3, pi / 6, 0.0f})
    {
        Frame(true);
        // The last expected value is 0, where a comparison relative to the value's size leaves no
        // room for rounding, so a fixed tolerance is used.
        EXPECT_NEAR(Value(EGameInputControl_Controller_Orientation_Roll), expected, 1e-6f);
    }
}

TEST_F(PlatformInputTest, CaptureRequestsWaitForTheLoopInOrder)
{
    CHostEventQueue::Push(CHostEvent::Capture("one.png"));
    CHostEventQueue::Push(CHostEvent::Capture("two.png"));
    Frame();
    // Draining only collects the names in the order they came; the poll leaves the list alone, and
    // it stays for the loop to work off.
    EXPECT_EQ(PendingCaptures, (std::vector<CString>{"one.png", "two.png"}));
}

TEST_F(PlatformInputTest, MissingControlsAreSkippedAndTheTextBufferStillEmpties)
{
    CControlMap empty;
    AsciiInputBuffer = "x";
    BackGestureSwiped = 2;
    TouchTracker.Slots[0].InUse = true;
    std::vector<CInputEvent> events;
    // Calls the poll directly, because Frame would use the fixture's full set of controls. Every
    // lookup in the empty map fails, and none may be followed.
    EXPECT_TRUE(CPlatformInput::GetInput(empty, events));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(AsciiInputBuffer.empty());
    // The counter goes on from 2 to 1 although its key has no control, so a gesture cannot stay
    // pending. The typed text is likewise dropped and does not wait for a later poll.
    EXPECT_EQ(BackGestureSwiped, 1);
}
