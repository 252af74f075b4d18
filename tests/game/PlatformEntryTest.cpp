// The platform entry run whole on the real window: the demo's command line whatever the process was given, an event
// script driving touches, tilt, window (in)activity and captures through the loop, and the end through its "exit".
// The sound thread runs once the window's activity reaches the audio client.

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/host/HostEventQueue.h"
#include "Platform/host/HostEventScript.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"
#include "support/LogLines.h"
#include "support/PngPicture.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
CString GivenCommandLine;
CString GivenAppName;
bool ApplicationDeleted = false;

class CWatchedApplication : public QELApplication
{
public:
    using QELApplication::QELApplication;
    ~CWatchedApplication() override { ApplicationDeleted = true; }
};

QELApplication* MakeWatchedApplication(const CString& commandLine, const CString& appName)
{
    GivenCommandLine = commandLine;
    GivenAppName = appName;
    ApplicationDeleted = false;
    return new CWatchedApplication(commandLine, appName);
}

// Empty when the file is no RGB PNG.
CPngPicture ReadRgbPng(const std::string& path)
{
    CPngPicture picture = ReadPngPicture(path, PNG_FORMAT_RGB);
    return picture.FileFormat == PNG_FORMAT_RGB ? picture : CPngPicture();
}

const unsigned int Marker = 0xFF8000;

class ThreadPlatformEntry : public testing::Test
{
protected:
    void SetUp() override
    {
        // A game of the demo component and the platform's input device, at the path the entry always starts.
        Folder.WriteFile("resources/hollowpinestorm/hollowpinestorm.gml",
                         std::string("<Game name=\"entry\"><GameComponent class=\"CGameInput\">"
                                     "<InputDevice class=\"CInputDevice_PlatformNative\"/></GameComponent>"
                                     "<GameComponent class=\"CGameComponent_RenderDemo\"/></Game>"));
        // The engine's viewport layout, whose world viewport the demo component draws into.
        const std::string layout = "resources/basic/ui/defaultviewportlayout.obx";
        Folder.WriteFile(layout, CTempWorkingFolder::ReadFile(std::string(TEST_DATA_DIR) + "/../../" + layout));
    }

    // Runs the entry with that event script; returns its standard output.
    std::string Run(const std::string& script, int argc, const char** argv)
    {
        Folder.WriteFile("run.events", script);
        setenv(CHostEventScript::EnvironmentVariable, "run.events", 1);
        int result = -1;
        const std::string out = CaptureStdoutOf([&] { result = RunPlatformEntry(MakeWatchedApplication, argc, argv); });
        unsetenv(CHostEventScript::EnvironmentVariable);
        EXPECT_EQ(result, 0);
        return out;
    }

    CTempWorkingFolder Folder;
};
} // namespace

TEST_F(ThreadPlatformEntry, StartsTheDemoGameWhateverItIsGivenAndEndsOnTheScriptsExit)
{
    const char* argv[] = {"hollowpine", "other.gml", "-resx=5"};
    CLogLines log;
    const std::string out = Run("1 tilt 0 0 90\n2 inactive\n3 active\n6 exit\n", 3, argv);

    EXPECT_EQ(GivenCommandLine, "resources/hollowpinestorm/hollowpinestorm.gml ");
    EXPECT_EQ(GivenAppName, "TamwickBlackberry");
    EXPECT_NE(out.find("Done app->Initialize"), std::string::npos);
    EXPECT_TRUE(log.Contains("Has SENSOR_TYPE_AZIMUTH_PITCH_ROLL sensor\n"));
    // Inactive stops no frame: all six run, and the exit ends the loop, deletes the application and the audio client.
    EXPECT_EQ(GRenderedFrameCount.load(), 6);  // the run's framework counted them
    EXPECT_TRUE(ApplicationDeleted);
    EXPECT_EQ(QELApplication::GlobalApplication, nullptr);
    EXPECT_EQ(CGameFramework::Game.Get(), nullptr);
    EXPECT_EQ(GAudioMixer, nullptr);
}

// The viewport comes from the window: on an 800 x 480 display the cursor divides by 799 and 479, so the marker sits
// under the finger; with the full-screen stand-in it would be a fifth of the way off.
TEST_F(ThreadPlatformEntry, ATouchIsLoggedAndMarkedInTheFrameCapturedBeforeItsSwap)
{
    setenv("HOLLOWPINE_DISPLAY_SIZE", "800x480", 1);
    const char* argv[] = {"hollowpine"};
    CLogLines log;
    Run("1 touch down 0 400 100\n1 capture held.png\n2 touch move 0 600 300\n2 capture moved.png\n"
        "3 touch up 0 600 300\n3 capture released.png\n4 capture missing/folder.png\n5 exit\n",
        1, argv);
    unsetenv("HOLLOWPINE_DISPLAY_SIZE");

    EXPECT_TRUE(log.Contains("touch 0 at 400 100\n"));
    EXPECT_FALSE(log.Contains("touch 0 at 600"));
    const CPngPicture held = ReadRgbPng(Folder.Path() + "/held.png");
    ASSERT_EQ(held.Width, 800u);
    ASSERT_EQ(held.Height, 480u);
    EXPECT_EQ(held.RgbAt(400, 100), Marker);
    EXPECT_NE(held.RgbAt(400, 130), Marker);
    EXPECT_NE(held.RgbAt(600, 300), Marker);
    const CPngPicture moved = ReadRgbPng(Folder.Path() + "/moved.png");
    ASSERT_EQ(moved.Width, 800u);
    EXPECT_EQ(moved.RgbAt(600, 300), Marker);
    EXPECT_NE(moved.RgbAt(400, 100), Marker);
    const CPngPicture released = ReadRgbPng(Folder.Path() + "/released.png");
    ASSERT_EQ(released.Width, 800u);
    EXPECT_NE(released.RgbAt(600, 300), Marker);
    // Each picture is named in the log; one that cannot be written is reported, and the run goes on to its exit.
    EXPECT_TRUE(log.Contains("frame captured into held.png\n"));
    EXPECT_FALSE(log.Contains("frame captured into missing/folder.png"));
    EXPECT_TRUE(log.Contains("WARNING: could not write the frame's picture to missing/folder.png\n"));
}

// A resize from the host's queue reaches the window: the frames after it are drawn, captured and touched at the new
// size (the marker under the finger at 320, 200 of a 640 x 400 window); a size no window can take is refused.
TEST_F(ThreadPlatformEntry, AResizedWindowDrawsCapturesAndTakesTouchesAtItsNewSize)
{
    setenv("HOLLOWPINE_DISPLAY_SIZE", "800x480", 1);
    const char* argv[] = {"hollowpine"};
    CHostEventQueue::Clear();
    CHostEventQueue::Push(CHostEvent::Resize(0, 480));
    CLogLines log;
    Run("1 capture large.png\n2 resize 640 400\n3 touch down 0 320 200\n3 capture small.png\n"
        "4 touch up 0 320 200\n5 exit\n",
        1, argv);
    unsetenv("HOLLOWPINE_DISPLAY_SIZE");

    EXPECT_TRUE(log.Contains("WARNING: the window cannot take the size 0 x 480\n"));
    EXPECT_TRUE(log.Contains("Window resized to 640 x 400\n"));
    EXPECT_EQ(ReadRgbPng(Folder.Path() + "/large.png").Width, 800u);
    const CPngPicture small = ReadRgbPng(Folder.Path() + "/small.png");
    ASSERT_EQ(small.Width, 640u);
    ASSERT_EQ(small.Height, 400u);
    EXPECT_EQ(small.RgbAt(320, 200), Marker);
    EXPECT_NE(small.RgbAt(320, 230), Marker);
}

// A pointer far outside the window (as a captured mouse can report) marks the window's nearest corner.
TEST_F(ThreadPlatformEntry, APointerFarOutsideTheWindowIsMarkedAtTheNearestCorner)
{
    setenv("HOLLOWPINE_DISPLAY_SIZE", "800x480", 1);
    const char* argv[] = {"hollowpine"};
    CHostEventQueue::Clear();
    CHostEventQueue::Push(CHostEvent::Pointer(2147483647, -2147483647, HostPointerButton_Left));
    CLogLines log;
    Run("1 capture corner.png\n2 exit\n", 1, argv);
    unsetenv("HOLLOWPINE_DISPLAY_SIZE");

    const CPngPicture corner = ReadRgbPng(Folder.Path() + "/corner.png");
    ASSERT_EQ(corner.Width, 800u);
    EXPECT_EQ(corner.RgbAt(797, 2), Marker);
    EXPECT_NE(corner.RgbAt(400, 240), Marker);
    // The button goes up again, so no later test starts with it held.
    CHostEventQueue::Push(CHostEvent::Pointer(0, 0, 0));
    DrainPlatformEvents(false);
    TouchTracker = CTouchInputTracker();
}
