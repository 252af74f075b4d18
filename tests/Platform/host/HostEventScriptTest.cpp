// The event script: its lines become device events queued before their frame's drain.

#include "Platform/host/HostEventScript.h"
#include "Platform/host/HostScreen.h"
#include "support/LogLines.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
std::vector<CHostEvent> Frame(CHostEventScript& script, long frame)
{
    CHostEventQueue::Clear();
    script.QueueFrame(frame);
    std::vector<CHostEvent> events;
    CHostEvent event;
    while (CHostEventQueue::Pop(event))
        events.push_back(event);
    return events;
}
} // namespace

TEST(HostEventScript, EveryCommandQueuesItsEventBeforeItsFrame)
{
    CHostEventScript script;
    CLogLines log;
    script.Parse("# a comment\n"
                 "\n"
                 "2 touch down 1 512 300\r\n"
                 "1 tilt 10 -20.5 90\n"
                 "2 touch move 1 4 7\n"
                 "2 touch up 1 0 0\n"
                 "3 text a b\xE2\x98\xBA\n"
                 "3 back\n"
                 "3 swipe-down\n"
                 "4 inactive\n"
                 "4 active\n"
                 "5 capture frames/five.png\n"
                 "6 exit");
    EXPECT_EQ(log.Text, "");
    EXPECT_TRUE(script.HasTilt());

    std::vector<CHostEvent> events = Frame(script, 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Domain, HostEventDomain_Sensor);
    EXPECT_EQ(events[0].Code, HostSensorEvent_AzimuthPitchRoll);
    EXPECT_EQ(events[0].Azimuth, 10.0f);
    EXPECT_EQ(events[0].Pitch, -20.5f);
    EXPECT_EQ(events[0].Roll, 90.0f);

    events = Frame(script, 2);
    ASSERT_EQ(events.size(), 3u);
    const int codes[] = {HostScreenEvent_TouchDown, HostScreenEvent_TouchMove, HostScreenEvent_TouchRelease};
    const int xs[] = {512, 4, 0};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(events[i].Domain, HostEventDomain_Screen);
        EXPECT_EQ(events[i].Code, codes[i]);
        EXPECT_EQ(events[i].TouchId, 1);
        EXPECT_EQ(events[i].X, xs[i]);
    }
    EXPECT_EQ(events[0].Y, 300);

    events = Frame(script, 3);
    std::vector<int> symbols;
    std::vector<int> navigator;
    for (const CHostEvent& e : events)
        (e.Domain == HostEventDomain_Screen ? symbols : navigator)
            .push_back(e.Domain == HostEventDomain_Screen ? e.KeySymbol : e.Code);
    EXPECT_EQ(symbols, (std::vector<int>{'a', ' ', 'b', 0x263A}));
    EXPECT_EQ(navigator, (std::vector<int>{HostNavigatorEvent_Back, HostNavigatorEvent_SwipeDown}));

    events = Frame(script, 4);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Code, HostNavigatorEvent_WindowInactive);
    EXPECT_EQ(events[1].Code, HostNavigatorEvent_WindowActive);

    events = Frame(script, 5);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Domain, HostEventDomain_Capture);
    EXPECT_EQ(events[0].FileName, "frames/five.png");

    events = Frame(script, 6);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Domain, HostEventDomain_Navigator);
    EXPECT_EQ(events[0].Code, HostNavigatorEvent_Exit);
    EXPECT_TRUE(Frame(script, 7).empty());
}

TEST(HostEventScript, KeyLinesPressAndReleaseTheMovementAndSwitchKeys)
{
    CHostEventScript script;
    CLogLines log;
    script.Parse("1 key up down\n1 key left down\n2 key up up\n2 key right down\n2 key down up\n"
                 "3 key w down\n3 key a up\n3 key s down\n3 key d up\n4 key f4 down\n4 key f6 down\n");
    EXPECT_EQ(log.Text, "");
    std::vector<CHostEvent> events = Frame(script, 1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Code, HostScreenEvent_Keyboard);
    EXPECT_EQ(events[0].KeySymbol, HostKeySymbol_Up);
    EXPECT_EQ(events[0].KeyFlags, HostKeyFlag_Down);
    EXPECT_EQ(events[1].KeySymbol, HostKeySymbol_Left);
    events = Frame(script, 2);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].KeySymbol, HostKeySymbol_Up);
    EXPECT_EQ(events[0].KeyFlags, 0);
    EXPECT_EQ(events[1].KeySymbol, HostKeySymbol_Right);
    EXPECT_EQ(events[2].KeySymbol, HostKeySymbol_Down);
    EXPECT_EQ(events[2].KeyFlags, 0);
    events = Frame(script, 3);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].KeySymbol, HostKeySymbol_W);
    EXPECT_EQ(events[0].KeyFlags, HostKeyFlag_Down);
    EXPECT_EQ(events[1].KeySymbol, HostKeySymbol_A);
    EXPECT_EQ(events[1].KeyFlags, 0);
    EXPECT_EQ(events[2].KeySymbol, HostKeySymbol_S);
    EXPECT_EQ(events[3].KeySymbol, HostKeySymbol_D);
    events = Frame(script, 4);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].KeySymbol, HostKeySymbol_F4);
    EXPECT_EQ(events[1].KeySymbol, HostKeySymbol_F6);
    EXPECT_EQ(events[1].KeyFlags, HostKeyFlag_Down);
}

TEST(HostEventScript, KeyLinesTakeEveryLetterEnterAndSpace)
{
    CHostEventScript script;
    CLogLines log;
    std::string text;
    for (char letter = 'a'; letter <= 'z'; ++letter)
        text += std::string("1 key ") + letter + " down\n";
    script.Parse(CString((text + "2 key enter down\n2 key space up\n2 key i up\n").c_str()));
    EXPECT_EQ(log.Text, "");
    std::vector<CHostEvent> events = Frame(script, 1);
    ASSERT_EQ(events.size(), 26u);
    for (int i = 0; i < 26; ++i)
    {
        EXPECT_EQ(events[static_cast<size_t>(i)].KeySymbol, HostKeySymbol_LetterBase + 'A' + i);
        EXPECT_EQ(events[static_cast<size_t>(i)].KeyFlags, HostKeyFlag_Down);
    }
    EXPECT_EQ(events[22].KeySymbol, HostKeySymbol_W);
    events = Frame(script, 2);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].KeySymbol, HostKeySymbol_Enter);
    EXPECT_EQ(events[0].KeyFlags, HostKeyFlag_Down);
    EXPECT_EQ(events[1].KeySymbol, HostKeySymbol_Space);
    EXPECT_EQ(events[1].KeyFlags, 0);
    EXPECT_EQ(events[2].KeySymbol, HostLetterKeySymbol('I'));
}

TEST(HostEventScript, SetLinesQueueAGamePropertyWithItsValue)
{
    CHostEventScript script;
    CLogLines log;
    script.Parse("2 set demo.tour 1\n2 set player_2.name Ash\n");
    EXPECT_EQ(log.Text, "");
    EXPECT_TRUE(Frame(script, 1).empty());
    const std::vector<CHostEvent> events = Frame(script, 2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Domain, HostEventDomain_Property);
    EXPECT_EQ(events[0].PropertyPath, "demo.tour");
    EXPECT_EQ(events[0].PropertyValue, "1");
    EXPECT_EQ(events[1].PropertyPath, "player_2.name");
    EXPECT_EQ(events[1].PropertyValue, "Ash");
}

TEST(HostEventScript, AFrameThatWasSkippedIsQueuedWithTheNext)
{
    CHostEventScript script;
    script.Parse("2 back\n3 exit\n");
    EXPECT_FALSE(script.HasTilt());
    EXPECT_TRUE(Frame(script, 1).empty());
    EXPECT_EQ(Frame(script, 5).size(), 2u);
    EXPECT_TRUE(Frame(script, 5).empty());
}

TEST(HostEventScript, LinesThatCannotBeReadAreReportedAndSkipped)
{
    const char* lines[] = {
        "x back", "0 back", "-3 back", "99999999999999999999 back", "4", "4 jump", "4 back now",
        "4 touch down 1 2", "4 touch press 1 2 3", "4 touch down 1 2 y", "4 touch down 1 2 3000000000",
        "4 tilt 1 2", "4 tilt 1 2 nan", "4 tilt 1 2 1e999", "4 text", "4 capture", "4 capture a.png b.png",
        // Outside the 1024 x 600 window, and angles past a whole turn.
        "4 touch down 0 2147483647 -2147483647", "4 touch move 1 -1 5", "4 touch up 0 1024 10", "4 touch down 0 5 600",
        "4 tilt 361 0 0", "4 tilt 0 -1e38 0",
        // Keys: a name and a direction, both known.
        "4 key", "4 key up", "4 key tab down", "4 key ab down", "4 key W down", "4 key up sideways", "4 key up down now",
        // A frame time from 0 to 0.1 seconds, one.
        "4 step", "4 step -0.01", "4 step 0.2", "4 step nan", "4 step 0.01 0.02", "4 step 0.01 fast",
        "4 step 0.01 paced paced",
        // A property path of names joined by single dots, and one value.
        "4 set", "4 set demo.tour", "4 set demo.tour 1 2", "4 set .demo 1", "4 set demo. 1", "4 set demo..tour 1",
        "4 set demo.@macro 1", "4 set demo/tour 1",
        // Seconds up to ten minutes, then a property path and maybe a value, or a widget's name.
        "4 wait", "4 wait 5", "4 wait 5 property", "4 wait 0 property demo.x", "4 wait -1 widget w", "4 wait nan widget w",
        "4 wait 601 widget w", "4 wait 5 property demo..x", "4 wait 5 property demo.x 1 2", "4 wait 5 widget",
        "4 wait 5 widget a b", "4 wait 5 screen a", "4 wait x property demo.x",
        // A key, then off or a rule: while, a property path, above or below, a number.
        "4 hold", "4 hold a", "4 hold tab off", "4 hold a on", "4 hold a while demo.x above", "4 hold a while demo.x 3",
        "4 hold a while demo..x above 3", "4 hold a while demo.x over 3", "4 hold a while demo.x below nan",
        "4 hold a when demo.x below 3", "4 hold a while demo.x below 3 4",
    };
    for (const char* line : lines)
    {
        CHostEventScript script;
        CLogLines log;
        script.Parse(CString("1 exit\n") + line + "\n2 back");
        EXPECT_EQ(log.Text.rfind("WARNING: event script line 2: ", 0), 0u) << line << ": " << log.Text;
        EXPECT_NE(log.Text.find(std::string("'") + line + "'\n"), std::string::npos) << log.Text;
        EXPECT_FALSE(script.HasTilt()) << line;
        EXPECT_EQ(Frame(script, 1).size(), 1u) << line;
        EXPECT_EQ(Frame(script, 2).size(), 1u) << line;
        EXPECT_TRUE(Frame(script, 10).empty()) << line;
    }
}

// "wait" holds the script at its line until the condition holds: the frames it takes move every later line, and the
// game time of the frames, on by as many; a condition that never holds is given up after its seconds of real time.
TEST(HostEventScript, WaitLinesHoldTheLinesAfterThemUntilTheirConditionHolds)
{
    CHostEventScript script;
    CLogLines log;
    std::vector<std::string> asked;
    bool holds = false;
    script.SetCondition(
        [&](const CString& kind, const CString& name, const CString& value)
        {
            asked.push_back(std::string(kind.c_str()) + " " + name.c_str() + " " + value.c_str());
            return holds;
        });
    script.Parse("1 back\n2 wait 60 property demo.multi.players 2\n2 swipe-down\n3 step 0.05\n4 exit\n");
    EXPECT_EQ(Frame(script, 1).size(), 1u);
    // Frames 2 to 4 wait: nothing of the script, and the step of its frame 3 not yet.
    for (long frame = 2; frame <= 4; ++frame)
    {
        EXPECT_TRUE(Frame(script, frame).empty()) << frame;
        EXPECT_EQ(script.FrameTime(frame), 0.0f) << frame;
    }
    EXPECT_EQ(script.GetHeldFrames(), 3);
    EXPECT_EQ(asked, std::vector<std::string>(3, "property demo.multi.players 2"));
    EXPECT_EQ(log.Text, "");
    holds = true;
    std::vector<CHostEvent> events = Frame(script, 5);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Code, HostNavigatorEvent_SwipeDown);
    EXPECT_EQ(log.Text, "event script: waited for the property demo.multi.players = 2\n");
    // Script frame 3 is frame 6 now, and frame 4 is 7.
    EXPECT_TRUE(Frame(script, 6).empty());
    EXPECT_EQ(script.FrameTime(6), 0.05f);
    events = Frame(script, 7);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Code, HostNavigatorEvent_Exit);
    EXPECT_EQ(asked.size(), 4u);

    // Without a value any value will do; a widget is asked for by its name. A wait that holds at once takes no frame.
    asked.clear();
    script.Parse("1 wait 5 property demo.x\n1 wait 5 widget ServerName\n1 exit\n");
    EXPECT_EQ(Frame(script, 1).size(), 1u);
    EXPECT_EQ(asked, (std::vector<std::string>{"property demo.x ", "widget ServerName "}));
    EXPECT_EQ(script.GetHeldFrames(), 0);

    // Never: after its seconds of game time, the frames' steps counted however long they take, the script says so
    // with the frames it waited and goes on.
    holds = false;
    log.Text.clear();
    script.Parse("1 step 0.0625\n2 wait 0.25 widget ServerName\n2 exit\n");
    EXPECT_EQ(Frame(script, 1).size(), 0u);
    for (long frame = 2; frame <= 4; ++frame)
        EXPECT_TRUE(Frame(script, frame).empty()) << frame;
    EXPECT_EQ(log.Text, "");
    const std::vector<CHostEvent> last = Frame(script, 5);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].Code, HostNavigatorEvent_Exit);
    EXPECT_EQ(log.Text, "WARNING: event script: waited 0.25 s (4 frames) for the widget ServerName in vain\n");
    EXPECT_EQ(script.GetHeldFrames(), 3);
}

// "hold" rules press a key on the frames whose property lies beyond their number and let it up on the others, asked
// once a frame from their line on, through frames spent waiting too; a key with several rules is down while any holds,
// and "off" drops a key's rules and lets it up.
TEST(HostEventScript, HoldRulesPressAKeyWhileAPropertyLiesBeyondANumber)
{
    CHostEventScript script;
    CLogLines log;
    double bearing = 0.0;
    bool ready = false;
    std::vector<std::string> asked;
    script.SetCondition(
        [&](const CString& kind, const CString& name, const CString& value)
        {
            asked.push_back(std::string(kind.c_str()) + " " + name.c_str() + " " + value.c_str());
            if (kind == "property")
                return ready;
            const double limit = std::atof(value.c_str());
            return kind == "above" ? bearing > limit : bearing < limit;
        });
    script.Parse("2 hold a while game.bearing above 3\n2 hold d while game.bearing below -3\n"
                 "2 hold d while game.bearing above 40\n4 wait 60 property game.ready\n4 back\n9 hold d off\n");
    EXPECT_EQ(log.Text, "");
    EXPECT_TRUE(Frame(script, 1).empty());
    EXPECT_TRUE(asked.empty());

    // Each frame: the bearing, and the keys that go down (+) or up (-) before it.
    const struct
    {
        double Bearing;
        std::vector<int> Keys;
    } frames[] = {
        {0.0, {}},                                       // 2: nothing beyond either number
        {5.0, {HostKeySymbol_A}},                        // 3: left
        {-10.0, {-HostKeySymbol_A, HostKeySymbol_D}},    // 4 (waiting): right
        {-10.0, {}},                                     // 5 (waiting): still right, no event
        {50.0, {HostKeySymbol_A}},                       // 6 (waiting): a's rule, and d's second rule keeps d down
        {3.0, {-HostKeySymbol_A, -HostKeySymbol_D}},     // 7 (waiting): at the number is not beyond it
    };
    long frame = 2;
    for (const auto& expected : frames)
    {
        SCOPED_TRACE(frame);
        bearing = expected.Bearing;
        std::vector<int> keys;
        for (const CHostEvent& event : Frame(script, frame))
            if (event.Code == HostScreenEvent_Keyboard)
                keys.push_back(event.KeyFlags & HostKeyFlag_Down ? event.KeySymbol : -event.KeySymbol);
        EXPECT_EQ(keys, expected.Keys);
        ++frame;
    }
    EXPECT_EQ(script.GetHeldFrames(), 4);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "above game.bearing 3"), 6);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "below game.bearing -3"), 6);

    // The wait over (script frame 4 is frame 8 now), d's rules go at script frame 9 (frame 13) and d with them.
    ready = true;
    bearing = -10.0;
    std::vector<CHostEvent> events = Frame(script, 8);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Code, HostNavigatorEvent_Back);
    EXPECT_EQ(events[1].KeySymbol, HostKeySymbol_D);
    for (frame = 9; frame < 13; ++frame)
        EXPECT_TRUE(Frame(script, frame).empty()) << frame;
    events = Frame(script, 13);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].KeySymbol, HostKeySymbol_D);
    EXPECT_EQ(events[0].KeyFlags, 0);
    bearing = 10.0;
    events = Frame(script, 14);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].KeySymbol, HostKeySymbol_A);
    asked.clear();
    Frame(script, 15);
    EXPECT_EQ(asked, std::vector<std::string>{"above game.bearing 3"});
}

// "step" queues no event: it sets the game time of its frame and the frames after, until the next one; 0 goes back to
// the clock's.
TEST(HostEventScript, StepLinesSetTheFrameTimeFromTheirFrameOn)
{
    CHostEventScript script;
    EXPECT_EQ(script.FrameTime(1), 0.0f);
    script.Parse("5 step 0\n3 step 0.05\n1 back\n4 step 0.1\n");
    EXPECT_FALSE(script.IsEmpty());
    const float expected[] = {0.0f, 0.0f, 0.05f, 0.1f, 0.0f, 0.0f};
    for (long frame = 1; frame <= 6; ++frame)
    {
        EXPECT_EQ(script.FrameTime(frame), expected[frame - 1]) << frame;
        EXPECT_EQ(Frame(script, frame).size(), frame == 1 ? 1u : 0u) << frame;
    }
    script.Parse("2 step 0.02\n");
    EXPECT_FALSE(script.IsEmpty());
    EXPECT_EQ(script.FrameTime(9), 0.02f);

    // "paced" holds for its step's frames only, and a step back to the clock paces nothing.
    script.Parse("2 step 0.02 paced\n4 step 0.03\n6 step 0 paced\n");
    const bool paced[] = {false, true, true, false, false, false, false};
    for (long frame = 1; frame <= 7; ++frame)
        EXPECT_EQ(script.FramePaced(frame), paced[frame - 1]) << frame;
    EXPECT_EQ(script.FrameTime(3), 0.02f);
}

TEST(HostEventScript, TheWindowsCornersAndWholeTurnsAreInRange)
{
    CHostEventScript script;
    CLogLines log;
    script.Parse("1 touch down 0 0 0\n1 touch up 0 1023 599\n1 tilt -360 360 0");
    EXPECT_EQ(log.Text, "");
    EXPECT_EQ(Frame(script, 1).size(), 3u);
}

// A script written for one display size drives a window of another: its touches land on the same place of the
// window, which the screens lay out by its size.
TEST(HostEventScript, TouchesAfterAPositionsLineMoveToTheSamePlaceOfTheWindow)
{
    CHostDisplayDescription small;
    small.Width = small.BufferWidth = 256;
    small.Height = small.BufferHeight = 150;
    CHostScreen::SetDisplay(&small);
    CHostEventScript script;
    CLogLines log;
    script.Parse("1 touch down 0 100 60\n2 positions 1024 600\n1 touch up 0 512 472\n1 touch move 0 1023 599\n"
                 "1 touch up 0 1024 10\n1 positions 0 600\n");
    CHostScreen::SetDisplay(nullptr);
    EXPECT_EQ(log.Text, "WARNING: event script line 5: the position is outside the 1024 x 600 of the positions line: "
                        "'1 touch up 0 1024 10'\n"
                        "WARNING: event script line 6: positions takes a width and a height from 1 to 16384: "
                        "'1 positions 0 600'\n");
    const std::vector<CHostEvent> events = Frame(script, 1);
    ASSERT_EQ(events.size(), 3u);
    // Before the line the window's own pixels; after it a quarter of each.
    const int xs[] = {100, 128, 255}, ys[] = {60, 118, 149};
    for (size_t i = 0; i < events.size(); ++i)
    {
        EXPECT_EQ(events[i].X, xs[i]) << i;
        EXPECT_EQ(events[i].Y, ys[i]) << i;
    }
    // A new script starts on the window's own pixels again.
    CHostScreen::SetDisplay(&small);
    script.Parse("1 touch down 0 200 100\n");
    CHostScreen::SetDisplay(nullptr);
    const std::vector<CHostEvent> again = Frame(script, 1);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].X, 200);
}

TEST(HostEventScript, TheEnvironmentNamesTheFile)
{
    CTempWorkingFolder folder;
    const std::string path = folder.WriteFile("events.txt", std::string("3 exit\n"));
    CHostEventScript script;
    unsetenv(CHostEventScript::EnvironmentVariable);
    EXPECT_TRUE(script.LoadFromEnvironment());
    EXPECT_TRUE(script.IsEmpty());

    setenv(CHostEventScript::EnvironmentVariable, path.c_str(), 1);
    EXPECT_TRUE(script.LoadFromEnvironment());
    EXPECT_EQ(Frame(script, 3).size(), 1u);

    // A missing file, and a folder (which opens but does not read), are reported as errors and leave no script.
    folder.WriteFile("folder/inside.txt", std::string("1 exit\n"));
    const struct
    {
        const char* Path;
        const char* Reason;
    } unreadable[] = {{"absent.txt", "No such file or directory"}, {"folder", "Is a directory"}};
    for (const auto& entry : unreadable)
    {
        ASSERT_TRUE(script.LoadFromEnvironment());
        CLogLines log;
        setenv(CHostEventScript::EnvironmentVariable, entry.Path, 1);
        EXPECT_FALSE(script.LoadFromEnvironment());
        EXPECT_TRUE(script.IsEmpty());
        EXPECT_EQ(log.Text, std::string("ERROR: cannot read the event script '") + entry.Path + "': " + entry.Reason +
                                "\n");
        setenv(CHostEventScript::EnvironmentVariable, path.c_str(), 1);
    }
    unsetenv(CHostEventScript::EnvironmentVariable);
}
