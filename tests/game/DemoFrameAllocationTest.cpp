// The demo game run whole, headless: once warm, a frame takes no heap block in engine code, at the demo's own size and
// with its level copied a hundred times. What the GL driver and the window system take for themselves is left out
// (told by the caller's library); Lua's allocator is the engine's.
#include "Components/GameComponent_RenderDemo.h"
#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "framework/AI/goals/AIGoal_GotoPosition.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "Platform/host/HostEventQueue.h"
#include "Platform/host/HostEventScript.h"
#include "framework/core/LogOutput.h"
#include "framework/core/World.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"
#include "support/AllocationCounter.h"
#include "support/DemoStart.h"
#include "support/ProbedApplication.h"
#include "support/ScaledDemoGame.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <atomic>
#include <vector>

namespace
{
// Whether a script's print, a property path, Lua's world-object look-ups, a script component's messages, goal creation
// and a projectile's component list have stopped taking blocks: until then the check of every frame in play reports
// what it finds instead of failing on it.
constexpr bool ScriptPathsTakeNoBlock = true;

// What the probe saw, frame by frame; it goes with the program, they stay.
struct SFrame
{
    size_t Blocks;
    bool Logged;
    // A brain of the world took up a new goal or leg, or planned its way, since the last frame.
    bool GoalChanged;
};
struct SProbeRun
{
    // Measuring starts at this frame at the earliest, and once the game script's trip to the hollow and back has
    // ended (the clearing activated after the hollow) and, where the tour goes on, the dungeon has been built, followed
    // by some seconds of play for the fades.
    int FirstMeasured = 0;
    bool WaitForDungeon = false;
    int StartedAt = -1;
    size_t Measured = 0;
    std::vector<SFrame> Frames;
    size_t WorldObjects = 0;
    std::string Callers;
    // Those of the first frame that logged or saw a goal change and took blocks.
    std::string BusyCallers;
    // How far the dungeon's warden walked over the measured frames.
    float WardenWalked = 0.0f;
};
SProbeRun Probed;

// Updated first in every frame: once measuring has started, notes the engine's blocks taken since its last update and
// whether anything was logged meanwhile; ends the run when the frames measured are in. The trip is waited for rather
// than expected at a frame: loading takes as long as the machine's load makes it.
class CAllocationProbe : public CGameComponent, public CLogOutputListener
{
public:
    CAllocationProbe() : CGameComponent(CIndexedString(CString("AllocationProbe"), CIndexedString::NoNumber)) {}
    // The level loader's thread logs too.
    void Output(CString const& text) override
    {
        Logged.store(true);
        // Searched in place: a copy of every line would be the probe's own block in the frames it measures.
        const char* line = text.c_str();
        if (std::strstr(line, "hollow: hollow activated") != nullptr)
            InHollow.store(true);
        else if (InHollow.load() && std::strstr(line, "clearing: clearing activated") != nullptr)
            Back.store(true);
        else if (Back.load() && std::strstr(line, "demo: the player starts in the dungeon") != nullptr)
            InDungeon.store(true);
    }
    void Update(float dt) override
    {
        ++Frame;
        if (Back.load() && (!Probed.WaitForDungeon || InDungeon.load()))
        {
            SettledTime += dt;
            ++SettledFrames;
        }
        // In the dungeon the warden walks in from a room out of view: the first drawing of its figure takes its
        // blocks once, some four seconds after its placing, so the measured frames start later there.
        const double settle = Probed.WaitForDungeon ? 6.0 : 3.0;
        if (Probed.StartedAt < 0 && Frame >= Probed.FirstMeasured && SettledTime >= settle && SettledFrames >= 60)
        {
            Probed.StartedAt = Frame + 1;
            AllocationCounter::IgnoreGLDriverCallers();
        }
        const CWorldObjectBase* wardenObject = Warden();
        const C3DVector warden = wardenObject ? wardenObject->GetPosition() : C3DVector();
        const bool goalChanged = AnyGoalChanged();
        if (Probed.StartedAt > 0 && Frame > Probed.StartedAt && Probed.Frames.size() < Probed.Measured)
            Probed.WardenWalked += (warden - LastWarden).GetMagnitude();
        LastWarden = warden;
        const size_t now = AllocationCounter::CountOutsideIgnored();
        if (Probed.StartedAt > 0 && Frame > Probed.StartedAt && Probed.Frames.size() < Probed.Measured)
        {
            const bool logged = Logged.exchange(false);
            Probed.Frames.push_back({now - Last, logged, goalChanged});
            // The callers reported are those of the first quiet frame that took blocks, and those of the first other
            // frame that did.
            const bool busy = logged || goalChanged;
            if (busy && now != Last && Probed.BusyCallers.empty())
            {
                Probed.BusyCallers = AllocationCounter::FirstCallers();
                if (Probed.BusyCallers.empty())
                    Probed.BusyCallers = "-";
            }
            if (!QuietFrameTookBlocks && (busy || now == Last))
                AllocationCounter::ForgetCallers();
            else
                QuietFrameTookBlocks = true;
        }
        // What the probe took for its notes is not the next frame's.
        Last = AllocationCounter::CountOutsideIgnored();
        Logged.store(false);
        if (Probed.StartedAt > 0 && Frame == Probed.StartedAt + static_cast<int>(Probed.Measured))
        {
            CHostEventQueue::Push(CHostEvent::Navigator(HostNavigatorEvent_Exit));
            Probed.Callers = AllocationCounter::FirstCallers();
            if (CWorld* world = Owner ? Owner->GetCurrentWorld() : nullptr)
                for (const auto& object : world->GetObjects())
                    Probed.WorldObjects += object ? 1 : 0;
        }
    }

    const CWorldObjectBase* Warden() const
    {
        CGameComponent* found = nullptr;
        if (!Owner || !Owner->GetGameComponent(&found, Class_CGameComponent_RenderDemo))
            return nullptr;
        return static_cast<CGameComponent_RenderDemo*>(found)->GetDungeonWarden();
    }
    // The brain's goal, the leg it runs (its front sub-goal) and whether that still plans its way. Goals are told
    // by their unique names: a leg that ends and the next one made in its place can share an address.
    struct SGoalState
    {
        CIndexedString Goal;
        CIndexedString Leg;
        bool Planning = false;
    };
    static SGoalState GoalOf(const CWorldObjectBase* warden)
    {
        SGoalState state;
        const auto* brain = warden ? dynamic_cast<const CObjectComponent_AIBrain*>(
                                         warden->GetObjectComponent(Class_CObjectComponent_AIBrain))
                                   : nullptr;
        const CAIGoalBase* goal = brain ? brain->GetCurrentGoal() : nullptr;
        if (!goal)
            return state;
        state.Goal = goal->GetName();
        const CAIGoalBase* leg = goal->GetSubGoals().empty() ? goal : goal->GetSubGoals().front();
        state.Leg = leg->GetName();
        const auto* go = dynamic_cast<const CAIGoal_GotoPosition*>(leg);
        state.Planning = go && !go->IsPathReady();
        return state;
    }

    // Whether any brain of the world (the warden's, or the guards' of a scaled clearing, whose rounds may turn within
    // the measured frames) took up a new goal or leg, or planned, since the last frame. The states are kept by the
    // object's place in the world's list; the list is sized before measuring starts and grows only with the world.
    bool AnyGoalChanged()
    {
        CWorld* world = Owner ? Owner->GetCurrentWorld() : nullptr;
        if (!world)
            return false;
        const auto& objects = world->GetObjects();
        // Room for the objects spawned later (darts, effects), so growing takes no block in a measured frame.
        if (LastGoals.capacity() < objects.size())
            LastGoals.reserve(objects.size() * 2 + 256);
        if (LastGoals.size() < objects.size())
            LastGoals.resize(objects.size());
        bool changed = false;
        for (size_t i = 0; i < objects.size(); ++i)
        {
            const CWorldObjectBase* object = objects[i].Get();
            if (!object || !object->GetObjectComponent(Class_CObjectComponent_AIBrain))
                continue;
            const SGoalState goal = GoalOf(object);
            SGoalState& last = LastGoals[i];
            changed = changed || goal.Goal != last.Goal || goal.Leg != last.Leg || last.Planning;
            last = goal;
        }
        return changed;
    }

    int Frame = 0;
    C3DVector LastWarden;
    std::vector<SGoalState> LastGoals;
    std::atomic<bool> InHollow{false};
    std::atomic<bool> Back{false};
    std::atomic<bool> InDungeon{false};
    double SettledTime = 0;
    int SettledFrames = 0;
    size_t Last = 0;
    std::atomic<bool> Logged{false};
    bool QuietFrameTookBlocks = false;
};

class ThreadDemoFrameAllocation : public testing::Test
{
protected:
    // Runs the demo with its level copied that many times until the frames measured are in (or a frame far beyond);
    // returns the log.
    std::string RunDemo(int copies, int firstMeasured, size_t measured)
    {
        // A scaled game stays in its clearing (the dungeon would be one level, not the copies); the demo's own size
        // goes on to the dungeon, and is measured there.
        CopyScaledDemoGame(std::string(TEST_DATA_DIR) + "/../../resources", Folder.Path(), copies);
        // A finger held through the measured frames keeps the marker quad drawn. It rests on the ground at the
        // player's feet, so the player stays where it is.
        // A fixed frame time: a slow machine's longer frames would otherwise carry the glider over ground the
        // measured frames of a fast one never reach (first coming over a piece of ground grows lists once).
        Folder.WriteFile("run.events",
                         CSmallDemoWindow::Positions() + "1 step 0.033\n" + DemoTour() +
                             WithDemoStarted(std::to_string(firstMeasured - 50) + " touch down 0 512 341\n" +
                                         std::to_string(firstMeasured + static_cast<int>(measured) + 3000 +
                                                        DemoPausedFrames) +
                                         " exit\n"));
        setenv(CHostEventScript::EnvironmentVariable, "run.events", 1);
        Probed = SProbeRun();
        Probed.FirstMeasured = firstMeasured;
        Probed.WaitForDungeon = copies == 1;
        Probed.Measured = measured;
        Probed.Frames.reserve(measured);
        const char* argv[] = {"hollowpine"};
        int result = -1;
        const std::string log =
            CaptureStdoutOf([&] { result = RunPlatformEntry(MakeProbedApplication<CAllocationProbe>, 1, argv); });
        unsetenv(CHostEventScript::EnvironmentVariable);
        EXPECT_EQ(result, 0);
        return log;
    }

    // A frame in which a script printed made that line's text (in Lua and in the log), which is the script's doing,
    // and one in which a brain (the warden's, a guard's) took up a new goal or leg, or planned its way again (a go-to
    // goal does when its way is blocked, which in some builds' arithmetic happens every few frames at a doorway), makes
    // it and plans: every other frame takes nothing. Most frames print nothing.
    static void ExpectQuietFramesTakeNothing()
    {
        std::string counts;
        size_t quiet = 0, taken = 0;
        for (const SFrame& frame : Probed.Frames)
        {
            counts += std::to_string(frame.Blocks) + (frame.Logged ? "L" : "") + (frame.GoalChanged ? "G " : " ");
            quiet += frame.Logged ? 0 : 1;
            if (!frame.Logged && !frame.GoalChanged)
                taken += frame.Blocks;
        }
        EXPECT_GE(quiet, Probed.Measured / 2) << counts;
        EXPECT_EQ(taken, 0u) << "blocks per frame (L: a script printed, G: a brain's goal changed): " << counts
                             << "\nfirst callers (of the first quiet frame that took blocks):\n"
                             << Probed.Callers;
    }

    // Every measured frame, those in which scripts print or brains take up goals too, and there are some.
    static void ExpectEveryFrameTakesNothing()
    {
        std::string counts;
        size_t busy = 0, taken = 0;
        for (const SFrame& frame : Probed.Frames)
        {
            counts += std::to_string(frame.Blocks) + (frame.Logged ? "L" : "") + (frame.GoalChanged ? "G " : " ");
            busy += frame.Logged || frame.GoalChanged ? 1 : 0;
            taken += frame.Blocks;
        }
        EXPECT_GT(busy, 0u);
        const std::string report = "blocks per frame (L: a script printed, G: a brain's goal changed): " + counts +
                                   "\nfirst callers (of the first frame with a print or a goal change that took "
                                   "blocks):\n" +
                                   Probed.BusyCallers;
        if (ScriptPathsTakeNoBlock)
            EXPECT_EQ(taken, 0u) << report;
        else if (taken > 0)
            std::printf("%zu blocks in %zu frames that printed or changed goals; %s\n", taken, busy, report.c_str());
    }

    CTempWorkingFolder Folder;
    // Blocks are counted, not pixels.
    CSmallDemoWindow Small;
};
} // namespace

// Runs the sound thread with the rest of the program.
TEST_F(ThreadDemoFrameAllocation, WarmFramesTakeNoBlockInEngineCode)
{
    // Measured in the dungeon, after the game script's trips through the loading screen and their fades, with the
    // warden's brain running its patrol.
    const std::string log = RunDemo(1, 450, 100);
    ASSERT_EQ(Probed.Frames.size(), Probed.Measured) << log.substr(log.size() > 20000 ? log.size() - 20000 : 0);
    EXPECT_NE(log.find("demo: the player starts in the dungeon"), std::string::npos);
    EXPECT_NE(log.find("demo: the warden starts at"), std::string::npos);
    // Some three cells a second, for over three seconds.
    EXPECT_GT(Probed.WardenWalked, 500.0f);
    // The scripts' timers ran meanwhile.
    EXPECT_NE(log.find("hollowpinestorm: heartbeat at"), std::string::npos);
    EXPECT_NE(log.find("ranger: round at game time"), std::string::npos);
    ExpectQuietFramesTakeNothing();
    ExpectEveryFrameTakesNothing();
}

TEST_F(ThreadDemoFrameAllocation, WarmFramesTakeNoBlockInEngineCodeWithTheLevelCopiedAHundredTimes)
{
#if defined(__SANITIZE_THREAD__)
    // A hundred copies of the level are too slow to run under the thread checker.
    GTEST_SKIP() << "measured in the other builds";
#endif
    const std::string log = RunDemo(100, 330, 40);
    ASSERT_EQ(Probed.Frames.size(), Probed.Measured) << log.substr(0, 4000);
    EXPECT_GE(Probed.WorldObjects, 1000u);
    ExpectQuietFramesTakeNothing();
    ExpectEveryFrameTakesNothing();
}

namespace
{
// A stretch of the run's frames whose every frame is checked: [First, First + Count), counted from the program's
// first frame (paused ones too).
struct SWindow
{
    const char* Name;
    int First;
    int Count;
};
struct SWindowSeen
{
    std::vector<SFrame> Frames;
    // Where the window's blocks were taken: each call stack once, with the frame that first took it.
    std::vector<std::string> Callers;
};
struct SEveryFrameRun
{
    std::vector<SWindow> Windows;
    std::vector<SWindowSeen> Seen;
    int LastFrame = 0;
    size_t WorldObjects = 0;
};
SEveryFrameRun EveryFrame;

// Counts the engine's blocks of every frame, paused ones too, and notes them in the window the frame belongs to;
// ends the run after the last window.
class CEveryFrameProbe : public CGameComponent, public CLogOutputListener
{
public:
    CEveryFrameProbe() : CGameComponent(CIndexedString(CString("EveryFrameProbe"), CIndexedString::NoNumber)) {}
    bool UpdateWhenPaused() const override { return true; }
    void Output(CString const&) override { Logged.store(true); }
    void Update(float) override
    {
        ++Frame;
        const size_t now = AllocationCounter::CountOutsideIgnored();
        const size_t blocks = now - Last;
        const bool logged = Logged.exchange(false);
        for (size_t w = 0; w < EveryFrame.Windows.size(); ++w)
        {
            const SWindow& window = EveryFrame.Windows[w];
            if (Frame < window.First || Frame >= window.First + window.Count)
                continue;
            SWindowSeen& seen = EveryFrame.Seen[w];
            seen.Frames.push_back({blocks, logged, false});
            if (blocks > 0)
                NoteCallers(seen.Callers);
        }
        for (const SWindow& window : EveryFrame.Windows)
            if (Frame + 1 == window.First)
                // Libraries loaded since the last time are covered too; what this takes is left out below.
                AllocationCounter::IgnoreGLDriverCallers();
        if (Frame == EveryFrame.LastFrame)
        {
            CHostEventQueue::Push(CHostEvent::Navigator(HostNavigatorEvent_Exit));
            if (CWorld* world = Owner ? Owner->GetCurrentWorld() : nullptr)
                for (const auto& object : world->GetObjects())
                    EveryFrame.WorldObjects += object ? 1 : 0;
        }
        AllocationCounter::ForgetCallers();
        // The probe's own notes are not the frame's.
        Last = AllocationCounter::CountOutsideIgnored();
    }

private:
    void NoteCallers(std::vector<std::string>& callers) const
    {
        const std::string text = AllocationCounter::FirstCallers();
        for (size_t begin = 0; begin < text.size();)
        {
            size_t end = text.find('\n', begin);
            end = end == std::string::npos ? text.size() : end;
            const std::string stack = text.substr(begin, end - begin);
            begin = end + 1;
            bool known = false;
            for (const std::string& caller : callers)
                known = known || caller.compare(caller.find(' ') + 1, std::string::npos, stack) == 0;
            if (!known && callers.size() < 200)
                callers.push_back(std::to_string(Frame) + " " + stack);
        }
    }

    int Frame = 0;
    size_t Last = 0;
    std::atomic<bool> Logged{false};
};

class ThreadDemoEveryFrameAllocation : public testing::Test
{
protected:
    // Runs the demo with its level copied that many times through the event script's lines (frames counted from the
    // program's first) until the last window's frames are in; returns the log.
    std::string RunDemo(int copies, const std::string& events, const std::vector<SWindow>& windows)
    {
        CopyScaledDemoGame(std::string(TEST_DATA_DIR) + "/../../resources", Folder.Path(), copies);
        EveryFrame = SEveryFrameRun();
        EveryFrame.Windows = windows;
        EveryFrame.Seen.resize(windows.size());
        for (size_t w = 0; w < windows.size(); ++w)
        {
            EveryFrame.Seen[w].Frames.reserve(windows[w].Count);
            EveryFrame.Seen[w].Callers.reserve(64);
            EveryFrame.LastFrame = std::max(EveryFrame.LastFrame, windows[w].First + windows[w].Count);
        }
        Folder.WriteFile("run.events", CSmallDemoWindow::Positions() + "1 step 0.033\n" + events +
                                           std::to_string(EveryFrame.LastFrame + 3000) + " exit\n");
        setenv(CHostEventScript::EnvironmentVariable, "run.events", 1);
        const char* argv[] = {"hollowpine"};
        int result = -1;
        const std::string log =
            CaptureStdoutOf([&] { result = RunPlatformEntry(MakeProbedApplication<CEveryFrameProbe>, 1, argv); });
        unsetenv(CHostEventScript::EnvironmentVariable);
        EXPECT_EQ(result, 0);
        return log;
    }

    static size_t Blocks(size_t w)
    {
        size_t blocks = 0;
        for (const SFrame& frame : EveryFrame.Seen[w].Frames)
            blocks += frame.Blocks;
        return blocks;
    }

    static std::string Report(size_t w)
    {
        const SWindowSeen& seen = EveryFrame.Seen[w];
        std::string text = std::string(EveryFrame.Windows[w].Name) + ": blocks per frame (L: something was logged): ";
        for (const SFrame& frame : seen.Frames)
            text += std::to_string(frame.Blocks) + (frame.Logged ? "L " : " ");
        text += "\ncallers (frame, stack):\n";
        for (const std::string& caller : seen.Callers)
            text += caller + "\n";
        return text;
    }

    CTempWorkingFolder Folder;
    // Blocks are counted, not pixels.
    CSmallDemoWindow Small;
};
} // namespace

// Under the start screen (its turning figure, its buttons' components) and then under the options screen it opens,
// whose "Music on" button flashes after its tap, with the level loaded and paused beneath.
const char* const MenuEvents = "140 touch down 0 512 555\n141 touch up 0 512 555\n"
                               "150 touch down 0 512 300\n151 touch up 0 512 300\n";

TEST_F(ThreadDemoEveryFrameAllocation, EveryFrameUnderTheStartAndOptionsScreensTakesNoBlock)
{
    const std::string log = RunDemo(1, MenuEvents, {{"start screen", 30, 100}, {"options screen", 170, 100}});
    ASSERT_EQ(EveryFrame.Seen[1].Frames.size(), 100u) << log.substr(log.size() > 20000 ? log.size() - 20000 : 0);
    // The options button's tap, in the small window.
    EXPECT_NE(log.find("touch 0 at 128 75"), std::string::npos);
    for (size_t w = 0; w < EveryFrame.Windows.size(); ++w)
        EXPECT_EQ(Blocks(w), 0u) << Report(w);
}

TEST_F(ThreadDemoEveryFrameAllocation, EveryFrameUnderTheStartAndOptionsScreensTakesNoBlockWithTheLevelCopiedAHundredTimes)
{
#if defined(__SANITIZE_THREAD__)
    // A hundred copies of the level are too slow to run under the thread checker.
    GTEST_SKIP() << "measured in the other builds";
#endif
    const std::string log = RunDemo(100, MenuEvents, {{"start screen", 30, 40}, {"options screen", 170, 40}});
    ASSERT_EQ(EveryFrame.Seen[1].Frames.size(), 40u) << log.substr(0, 4000);
    EXPECT_GE(EveryFrame.WorldObjects, 1000u);
    for (size_t w = 0; w < EveryFrame.Windows.size(); ++w)
        EXPECT_EQ(Blocks(w), 0u) << Report(w);
}

namespace
{
// A demo run's event script as the run itself plays it, without its captures (writing a picture is the test's doing,
// not the game's) and its exit: the windows' frames decide where this run ends.
std::string PlayedEvents(const char* script)
{
    const std::vector<uint8_t> bytes =
        CTempWorkingFolder::ReadFile(std::string(TEST_DATA_DIR) + "/../../resources/hollowpinestorm/" + script);
    const std::string text(bytes.begin(), bytes.end());
    std::string events;
    for (size_t begin = 0; begin < text.size();)
    {
        size_t end = text.find('\n', begin);
        end = end == std::string::npos ? text.size() : end;
        const std::string line = text.substr(begin, end - begin);
        begin = end + 1;
        if (line.empty() || line[0] == '#' || line.find(" capture ") != std::string::npos ||
            line.find(" exit") != std::string::npos || line.find(" step ") != std::string::npos)
            continue;
        events += line + "\n";
    }
    return events;
}
} // namespace

// The README's race run: the four cars held on the grid while the intro camera circles and the HUD fades in; the
// second lap, the cars racing with the HUD, the touch screen's power-up list and the crates up, the lap's banner over
// them and closing, and each gate's banner shown and closed again up to the finish; and the result screen with the
// standings. Measured from the second lap: in the first, each gate's list of the pointers heading for it grows to its
// most and the mine's blast makes its effect. The lap banner's only showing is left out (frame 1207, and 1208, whose
// drawing files it): it is that screen's first, which lays its text out and makes its font page's materials and its
// scene atoms for the first time. The gate banner was first shown in the first lap: every later showing and closing
// of a banner takes nothing.
TEST_F(ThreadDemoEveryFrameAllocation, EveryFrameOfTheRaceTakesNoBlock)
{
#if defined(__SANITIZE_THREAD__)
    // A whole race is too slow to run under the thread checker.
    GTEST_SKIP() << "measured in the other builds";
#endif
    const std::string log = RunDemo(1, PlayedEvents("race.events"),
                                    {{"on the grid", 160, 23},
                                     {"second lap", 1101, 106},
                                     {"a banner up", 1209, 48},
                                     {"racing on", 1257, 844},
                                     {"the result", 2400, 60}});
    ASSERT_EQ(EveryFrame.Seen.back().Frames.size(), 60u) << log.substr(log.size() > 20000 ? log.size() - 20000 : 0);
    EXPECT_NE(log.find("course: the touch screen's power-up list is up"), std::string::npos);
    EXPECT_NE(log.find("course: a lap of the player's in"), std::string::npos);
    EXPECT_NE(log.find("course: the race is over"), std::string::npos);
    for (size_t w = 0; w < EveryFrame.Windows.size(); ++w)
        EXPECT_EQ(Blocks(w), 0u) << Report(w);
}

// The README's gauntlet run and a walk after it: the grown level standing before the walk, and, once the player's
// first pick-up, shove and blast and the grunts' first sight and plans of it are over, the player walking to and fro
// with the grunts on its heels. A frame in which the level script logs the cell the player enters makes that line's
// text in Lua, which may take the script's memory a new block: those frames are told, not held to nothing.
TEST_F(ThreadDemoEveryFrameAllocation, EveryFrameOfTheGauntletTakesNoBlock)
{
    const std::string log = RunDemo(1,
                                    PlayedEvents("gauntlet.events") +
                                        "330 key a down\n400 key a up\n400 key d down\n470 key d up\n"
                                        "470 key a down\n540 key a up\n540 key d down\n610 key d up\n",
                                    {{"standing", 130, 28}, {"walking to and fro", 410, 190}});
    ASSERT_EQ(EveryFrame.Seen.back().Frames.size(), 190u) << log.substr(log.size() > 20000 ? log.size() - 20000 : 0);
    EXPECT_NE(log.find("gauntlet: CWorldObject shoves the barrel"), std::string::npos);
    EXPECT_NE(log.find("gauntlet: the player's health is 95"), std::string::npos);
    EXPECT_EQ(Blocks(0), 0u) << Report(0);
    size_t quiet = 0, quietBlocks = 0, loggedBlocks = 0;
    for (const SFrame& frame : EveryFrame.Seen[1].Frames)
    {
        quiet += frame.Logged ? 0 : 1;
        (frame.Logged ? loggedBlocks : quietBlocks) += frame.Blocks;
    }
    EXPECT_GE(quiet, EveryFrame.Seen[1].Frames.size() / 2);
    EXPECT_EQ(quietBlocks, 0u) << Report(1);
    if (loggedBlocks > 0)
        std::printf("%zu blocks in frames that logged; %s\n", loggedBlocks, Report(1).c_str());
}
