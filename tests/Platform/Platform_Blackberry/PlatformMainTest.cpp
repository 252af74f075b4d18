// The entry's start-up services: music files copied out of the packages, the event sources with the orientation
// sensor, and the game input's poll reaching the platform input.

#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/host/HostEventQueue.h"
#include "Platform/host/HostEventScript.h"
#include "Platform/host/HostWebService.h"
#include "WadWriter.h"
#include "framework/AI/AIDebugFlags.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/components/GameComponents/OnlinePlatform_HVK.h"
#include "framework/components/GameComponents/GameComponent_Cursor.h"
#include "framework/core/IndexedString.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/GraphicsObject_DebugText.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControlBase.h"
#include "framework/input/InputDevice_PlatformNative.h"
#include "framework/io/GameComponent_FileIOManager.h"
#include "support/LogLines.h"
#include "support/ProbedApplication.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

TEST(PlatformMain, PackedMusicIsCopiedIntoTheUserDataFolderKeepingFilesThere)
{
    CTempWorkingFolder folder;
    CWadWriter writer;
    writer.Add("resources/startup/new.mp3", "new tune", EWadEntryMode::Compressed);
    writer.Add("resources/startup/old.mp3", "packed tune", EWadEntryMode::Stored);
    writer.Add("resources/startup/notes.txt", "no music", EWadEntryMode::Stored);
    folder.WriteFile("startup.wad", writer.Build());
    bool mounted = false;
    CaptureStdoutOf([&] { mounted = CGameComponent_FileIOManager::RegisterPackageFile(CFile("startup.wad"), false); });
    ASSERT_TRUE(mounted);
    folder.WriteFile("home/.local/share/hollowpine/resources/startup/old.mp3", std::string("tune already there"));

    CaptureStdoutOf([] { ExtractMusicFiles(); });
    const auto text = [](const std::string& path) {
        const std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(path);
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(text(folder.UserData() + "/resources/startup/new.mp3"), "new tune");
    EXPECT_EQ(text(folder.UserData() + "/resources/startup/old.mp3"), "tune already there");
    EXPECT_TRUE(CTempWorkingFolder::ReadFile(folder.UserData() + "/resources/startup/notes.txt").empty());
}

TEST(PlatformMain, TheSensorExistsOnlyForAScriptThatTilts)
{
    CHostEventScript script;
    script.Parse("1 back\n");
    CLogLines log;
    EXPECT_FALSE(RequestPlatformEvents(script));
    EXPECT_EQ(log.Text, "");
    script.Parse("1 back\n5 tilt 0 0 30\n");
    EXPECT_TRUE(RequestPlatformEvents(script));
    EXPECT_EQ(log.Text, "Has SENSOR_TYPE_AZIMUTH_PITCH_ROLL sensor\n");
    CHostEventQueue::StopSystemEvents();
}

TEST(PlatformMain, TheGameInputsPollReadsThePlatformDevice)
{
    CGameInput input(CIndexedString(CString("GameInputSystem"), CIndexedString::NoNumber));
    CGameInput::InputManager.Reset();
    CGameInput::InputManager.AddInputDevice(
        new CInputDevice_PlatformNative(Class_CInputDevice_PlatformNative.GetUniqueObjectName()));
    // A touch another test left held would post at every poll.
    TouchTracker = CTouchInputTracker();
    AsciiInputBuffer = CString();
    BackspacePressed = MenuSwiped = BackGestureSwiped = 0;
    CHostEventQueue::Clear();
    // A key or button another test pressed and released stays latched until a poll takes it: two polls take it.
    CGameInput::InputManager.GetInput(false);
    CGameInput::InputManager.GetInput(false);
    CHostEventQueue::Push(CHostEvent::Navigator(HostNavigatorEvent_Back));
    DrainPlatformEvents(false);
    CGameInput::InputManager.GetInput(false);
    const std::vector<CInputEvent>& events = CGameInput::InputManager.GetEvents();
    std::string seen;
    for (const CInputEvent& event : events)
        seen += std::string(event.Control ? event.Control->GetName().c_str() : "?") + " ";
    ASSERT_EQ(events.size(), 1u) << seen;
    EXPECT_EQ(events.front().Value, EGameInputControl_Key_BackTick);
    EXPECT_EQ(events.front().Control->GetName(), "EGameInputControl_Key_BackTick");
    EXPECT_TRUE(events.front().Control->GetKeyPressed());
    CGameInput::InputManager.GetInput(false);
    EXPECT_TRUE(CGameInput::InputManager.GetEvents().front().Control->GetKeyReleased());
    CGameInput::InputManager.GetInput(false);
    EXPECT_TRUE(CGameInput::InputManager.GetEvents().empty());
    CGameInput::InputManager.Reset();
}

// F4 on the keyboard reaches the UI manager's frame-rate switch through the platform device: from the next frame on the
// frame statistics line shows the frame rate as a number, until F4 comes again.
namespace
{
// A test game whose keys come through the platform device, with a screen shown (the switches answer while one is, as
// the HUD is in play); it goes with the bench.
struct CSwitchBench
{
    CTempWorkingFolder Folder;
    CGameFramework* Game = nullptr;
    CSwitchBench()
    {
        CGameInput::InputManager.Reset();
        CaptureStdoutOf([] { NewTestFramework(); });
        Game = CGameFramework::Game.Get();
        CGameInput::InputManager.AddInputDevice(
            new CInputDevice_PlatformNative(Class_CInputDevice_PlatformNative.GetUniqueObjectName()));
        CHostEventQueue::Clear();
        CaptureStdoutOf([&] {
            Game->UIManager->ShowScreen(*new CUIScreen(CString("hud")), CString(), -1, false);
            Game->UIManager->Update(0.0f);
        });
    }
    ~CSwitchBench()
    {
        CaptureStdoutOf([] { CGameFramework::Game = nullptr; });
        CGameInput::InputManager.Reset();
    }
};
} // namespace

TEST(PlatformMain, F4SwitchesTheFrameRateReadOutOnAndOff)
{
    CSwitchBench bench;
    CGameFramework& game = *bench.Game;
    CGraphicsObject_DebugText& text = *game.UIManager->GetUISceneGraph()->GetDebugText();
    // A frame of 20 ms with F4 pressed or not; the read-out it shows, empty without one.
    const auto frame = [&](bool pressF4) {
        if (pressF4)
            CHostEventQueue::Push(CHostEvent::KeyDown(HostKeySymbol_F4));
        DrainPlatformEvents(false);
        std::string shown;
        CaptureStdoutOf([&] {
            CGameInput::InputManager.GetInput(false);
            game.Update(0.02f);
            if (!text.GetScreenTextObjects().empty())
                shown = text.GetScreenTextObjects().back().Text.c_str();
            game.Render();
        });
        return shown;
    };
    EXPECT_EQ(frame(false), "");
    const std::string pressed = frame(true);
    EXPECT_TRUE(std::regex_match(pressed, std::regex("FPS: 50\\.0 Tris: [0-9]+ DrwCl: [0-9]+"))) << pressed;
    const std::string next = frame(false);
    EXPECT_TRUE(std::regex_match(next, std::regex("FPS: 50\\.0 .*"))) << next;
    EXPECT_EQ(frame(true), "");
    EXPECT_EQ(frame(false), "");
}

// F6 on the keyboard reaches the UI manager's debug-drawing switch through the platform device: off at the start, on
// after one press, off after the next.
TEST(PlatformMain, F6SwitchesTheDebugDrawingOnAndOff)
{
    const bool before = GDrawDebugLines;
    GDrawDebugLines = false;
    CSwitchBench bench;
    CGameFramework& game = *bench.Game;
    const auto frame = [&](bool pressF6) {
        if (pressF6)
            CHostEventQueue::Push(CHostEvent::KeyDown(HostKeySymbol_F6));
        DrainPlatformEvents(false);
        CaptureStdoutOf([&] {
            CGameInput::InputManager.GetInput(false);
            game.Update(0.02f);
        });
        return GDrawDebugLines;
    };
    EXPECT_FALSE(frame(false));
    EXPECT_TRUE(frame(true));
    EXPECT_TRUE(frame(false));
    EXPECT_FALSE(frame(true));
    // The key's release counts down in the next poll: nothing is left for a later run.
    EXPECT_FALSE(frame(false));
    GDrawDebugLines = before;
}

// The game's cursor image marks a mouse: a pointer event (the mouse moving, with or without its button) shows it; a
// touch going down, or a key that drives the game going down, hides it again. A key's release changes nothing.
TEST(PlatformMain, TheCursorShowsWhileAMouseMovesAndATouchOrADrivingKeyHidesIt)
{
    CSwitchBench bench;
    CGameComponent* found = nullptr;
    ASSERT_TRUE(bench.Game->GetGameComponent(&found, Class_CGameComponent_Cursor));
    const auto* cursor = static_cast<const CGameComponent_Cursor*>(found);
    EXPECT_FALSE(cursor->IsShown()) << "hidden until a mouse moves";
    const struct
    {
        CHostEvent Event;
        bool Shown;
    } steps[] = {
        {CHostEvent::Pointer(300, 200, 0), true},
        {CHostEvent::Touch(HostScreenEvent_TouchDown, 0, 300, 200), false},
        {CHostEvent::Touch(HostScreenEvent_TouchRelease, 0, 300, 200), false},
        {CHostEvent::Pointer(310, 200, HostPointerButton_Left), true},
        {CHostEvent::Pointer(310, 200, 0), true},
        {CHostEvent::Key(HostKeySymbol_W, true), false},
        {CHostEvent::Pointer(320, 210, 0), true},
        {CHostEvent::Key(HostKeySymbol_W, false), true},
    };
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i)
    {
        CHostEventQueue::Push(steps[i].Event);
        CaptureStdoutOf([] { DrainPlatformEvents(false); });
        EXPECT_EQ(cursor->IsShown(), steps[i].Shown) << "step " << i;
    }
    CaptureStdoutOf([] { CGameInput::InputManager.GetInput(false); });
}

namespace
{
// The platform clock and the game time each frame's update saw.
std::vector<double> FrameClock;
std::vector<float> FrameTime;

class CClockProbe : public CGameComponent
{
public:
    CClockProbe() : CGameComponent(CIndexedString("ClockProbe", CIndexedString::NoNumber)) {}
    void Update(float dt) override
    {
        FrameClock.push_back(TimeGetSeconds());
        FrameTime.push_back(dt);
    }
};
} // namespace

TEST(ThreadPlatformEntryClock, TheScriptsStepMovesThePlatformClockByExactlyThatMuchPerFrame)
{
    CTempWorkingFolder folder;
    folder.WriteFile("resources/hollowpinestorm/hollowpinestorm.gml", std::string("<Game name=\"clock\"/>"));
    folder.WriteFile("run.events", std::string("1 step 0.05\n4 step 0.02\n6 step 0\n9 exit\n"));
    setenv(CHostEventScript::EnvironmentVariable, "run.events", 1);
    FrameClock.clear();
    FrameTime.clear();
    const char* argv[] = {"hollowpine"};
    int result = -1;
    CaptureStdoutOf([&] { result = RunPlatformEntry(MakeProbedApplication<CClockProbe>, 1, argv); });
    unsetenv(CHostEventScript::EnvironmentVariable);
    ASSERT_EQ(result, 0);
    ASSERT_GE(FrameClock.size(), 8u);
    // Frames 2 and 3 follow a 0.05 step, 4 and 5 a 0.02 step: the clock moved by exactly that much.
    EXPECT_EQ(FrameClock[1], FrameClock[0] + static_cast<double>(0.05f));
    EXPECT_EQ(FrameClock[2], FrameClock[1] + static_cast<double>(0.05f));
    EXPECT_EQ(FrameClock[3], FrameClock[2] + static_cast<double>(0.02f));
    EXPECT_EQ(FrameClock[4], FrameClock[3] + static_cast<double>(0.02f));
    EXPECT_FLOAT_EQ(FrameTime[1], 0.05f);
    EXPECT_FLOAT_EQ(FrameTime[4], 0.02f);
    // Back to the real clock: it goes on from there, never backwards.
    for (size_t i = 5; i < FrameClock.size(); ++i)
        EXPECT_GE(FrameClock[i], FrameClock[i - 1]) << i;
    // After the run the clock is the real one again.
    const double before = TimeGetSeconds();
    const uint64_t until = TimeGetTicks() + TimeGetTickRate() / 200;
    while (TimeGetTicks() < until)
    {
    }
    EXPECT_GT(TimeGetSeconds(), before);
}

namespace
{
// The web-service setting as the first frame's update sees it.
std::string SeenWebService;

class CWebServiceProbe : public CGameComponent
{
public:
    CWebServiceProbe() : CGameComponent(CIndexedString("WebServiceProbe", CIndexedString::NoNumber)) {}
    void Update(float) override
    {
        if (!SeenWebService.empty())
            return;
        std::unique_ptr<CProperty> setting = CGameFramework::Game->GetGameProperties().CopyProperty(
            CString(CHostWebService::Setting), PropertyType_String);
        SeenWebService = setting ? setting->ToString().c_str() : "(none)";
    }
};
} // namespace

// A run driven by an event script writes into a folder of its own inside the user data folder, emptied as it starts:
// what an earlier scripted run saved is gone, so every run of a script starts from the game as shipped. Free play
// keeps its files where they were, from run to run.
namespace
{
struct SSavedSeen
{
    std::string Folder;
    bool FoundBefore = false;
    int Frames = 0;
};
SSavedSeen SavedSeen;

// On its first frame notes whether "saved.txt" is in the user game folder and writes it there; then ends the run.
class CSavingProbe : public CGameComponent
{
public:
    CSavingProbe() : CGameComponent(CIndexedString("SavingProbe", CIndexedString::NoNumber)) {}
    void Update(float) override
    {
        if (SavedSeen.Frames++ > 0)
            return;
        SavedSeen.Folder = CFile::GetUserDataDirectory().GetFullPathName().c_str();
        const std::string saved = std::string(CFile::GetUserGameDirectory().GetFullPathName().c_str()) + "/saved.txt";
        SavedSeen.FoundBefore = CFile(CString(saved.c_str())).Exists();
        CFile::CreateDirectory(CFile::GetUserGameDirectory().GetFullPathName());
        if (FILE* file = std::fopen(saved.c_str(), "w"))
            std::fclose(file);
        CHostEventQueue::Push(CHostEvent::Navigator(HostNavigatorEvent_Exit));
    }
};
} // namespace

TEST(ThreadPlatformEntryWebService, ARunTellsTheGameTheWebServiceItsEnvironmentNamesOrTheDefault)
{
    CTempWorkingFolder folder;
    folder.WriteFile("resources/hollowpinestorm/hollowpinestorm.gml", std::string("<Game name=\"web\"/>"));
    folder.WriteFile("run.events", std::string("2 exit\n"));
    setenv(CHostEventScript::EnvironmentVariable, "run.events", 1);
    const char* argv[] = {"hollowpine"};
    for (const char* named : {"http://127.0.0.1:40123", ""})
    {
        if (*named)
            setenv(CHostWebService::EnvironmentVariable, named, 1);
        SeenWebService.clear();
        int result = -1;
        CaptureStdoutOf([&] { result = RunPlatformEntry(MakeProbedApplication<CWebServiceProbe>, 1, argv); });
        unsetenv(CHostWebService::EnvironmentVariable);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(SeenWebService, *named ? named : DefaultHVKServer);
    }
    unsetenv(CHostEventScript::EnvironmentVariable);
}

TEST(ThreadPlatformEntryUserData, AScriptedRunStartsFromAnEmptyFolderOfItsOwnAndFreePlayKeepsItsFiles)
{
    CTempWorkingFolder folder;
    folder.WriteFile("resources/hollowpinestorm/hollowpinestorm.gml", std::string("<Game name=\"saving\"/>"));
    folder.WriteFile("run.events", std::string("1 step 0.05\n50 exit\n"));
    const char* argv[] = {"hollowpine"};
    const auto run = [&](bool scripted) {
        if (scripted)
            setenv(CHostEventScript::EnvironmentVariable, "run.events", 1);
        SavedSeen = SSavedSeen();
        int result = -1;
        CaptureStdoutOf([&] { result = RunPlatformEntry(MakeProbedApplication<CSavingProbe>, 1, argv); });
        unsetenv(CHostEventScript::EnvironmentVariable);
        EXPECT_EQ(result, 0);
        return SavedSeen;
    };
    for (int time = 0; time < 2; ++time)
    {
        const SSavedSeen scripted = run(true);
        EXPECT_EQ(scripted.Folder, folder.UserData() + "/scripted");
        EXPECT_FALSE(scripted.FoundBefore) << "run " << time;
    }
    EXPECT_TRUE(CFile(CString((folder.UserData() + "/scripted/game/saved.txt").c_str())).Exists());
    EXPECT_FALSE(run(false).FoundBefore);
    const SSavedSeen second = run(false);
    EXPECT_EQ(second.Folder, folder.UserData());
    EXPECT_TRUE(second.FoundBefore) << "free play loads what it saved";
    run(true);
    EXPECT_TRUE(CFile(CString((folder.UserData() + "/game/saved.txt").c_str())).Exists())
        << "a scripted run leaves free play's files alone";
    EXPECT_EQ(CFile::GetUserDataDirectory().GetFullPathName(), CString(folder.UserData().c_str()));
}

// A headless run whose script has no exit (one mistyped, or a file that is no script) stops by itself a few hundred
// frames after the script's last line, with an error and status 1.
namespace
{
int FramesRun = 0;

// Counts frames; past a bound far beyond the margin it ends the run itself, so a run the entry never stops ends too.
class CFrameCounter : public CGameComponent
{
public:
    CFrameCounter() : CGameComponent(CIndexedString("FrameCounter", CIndexedString::NoNumber)) {}
    void Update(float) override
    {
        if (++FramesRun == 1000)
            CHostEventQueue::Push(CHostEvent::Navigator(HostNavigatorEvent_Exit));
    }
};
} // namespace

TEST(ThreadPlatformEntryEnd, AHeadlessRunWhoseScriptNeverExitsStopsAfterItsLastLine)
{
    CTempWorkingFolder folder;
    folder.WriteFile("resources/hollowpinestorm/hollowpinestorm.gml", std::string("<Game name=\"endless\"/>"));
    const struct
    {
        const char* Name;
        std::string Text;
        long LastLine;
    } cases[] = {
        {"typo", "1 step 0.01\n20 set test.value 1\n40 exti\n", 20},
        {"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\n\x03\0>\0\x01\0\0\0", 20), 0},
    };
    const char* argv[] = {"hollowpine"};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        folder.WriteFile("run.events", c.Text);
        setenv(CHostEventScript::EnvironmentVariable, "run.events", 1);
        FramesRun = 0;
        int result = -1;
        const std::string log =
            CaptureStdoutOf([&] { result = RunPlatformEntry(MakeProbedApplication<CFrameCounter>, 1, argv); });
        unsetenv(CHostEventScript::EnvironmentVariable);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(FramesRun, c.LastLine + CHostEventScript::FramesAfterLastLine + 1);
        EXPECT_NE(log.find("ERROR: the event script's last line came at frame " + std::to_string(c.LastLine) +
                           " and no exit followed: the headless run stops 300 frames later"),
                  std::string::npos)
            << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    }
}

// A HOME the program cannot write (here one that is no folder, which stops root too) is said once, and the run goes
// on, keeping what it writes in a fresh folder of the temporary folder.
TEST(ThreadPlatformEntryUserData, AHomeThatCannotBeWrittenIsSaidOnceAndTheRunKeepsItsFilesInATemporaryFolder)
{
    CTempWorkingFolder folder;
    folder.WriteFile("resources/hollowpinestorm/hollowpinestorm.gml", std::string("<Game name=\"saving\"/>"));
    folder.WriteFile("run.events", std::string("1 step 0.05\n50 exit\n"));
    const std::string home = folder.WriteFile("plainfile", std::string("not a folder"));
    folder.WriteFile("tmp/.keep", std::string());
    const char* previousTemp = std::getenv("TMPDIR");
    const std::string keptTemp = previousTemp ? previousTemp : "";
    setenv("HOME", home.c_str(), 1);
    setenv("TMPDIR", (folder.Path() + "/tmp").c_str(), 1);
    setenv(CHostEventScript::EnvironmentVariable, "run.events", 1);
    SavedSeen = SSavedSeen();
    const char* argv[] = {"hollowpine"};
    int result = -1;
    const std::string log =
        CaptureStdoutOf([&] { result = RunPlatformEntry(MakeProbedApplication<CSavingProbe>, 1, argv); });
    unsetenv(CHostEventScript::EnvironmentVariable);
    setenv("HOME", folder.Home().c_str(), 1);
    if (previousTemp)
        setenv("TMPDIR", keptTemp.c_str(), 1);
    else
        unsetenv("TMPDIR");

    EXPECT_EQ(result, 0);
    const std::string said = "WARNING: the user data folder " + home +
                             "/.local/share/hollowpine cannot be written (Not a directory): this run keeps what it "
                             "writes in " +
                             folder.Path() + "/tmp/hollowpine-";
    EXPECT_EQ(CountOccurrences(log, said), 1u) << log;
    EXPECT_EQ(CountOccurrences(log, "ERROR: could not create folder"), 0u) << log;
    EXPECT_EQ(SavedSeen.Folder.rfind(folder.Path() + "/tmp/hollowpine-", 0), 0u) << SavedSeen.Folder;
    EXPECT_TRUE(CFile(CString((SavedSeen.Folder + "/game/saved.txt").c_str())).Exists());
    EXPECT_EQ(CFile::GetUserDataDirectory().GetFullPathName(), CString(folder.UserData().c_str()));
}
