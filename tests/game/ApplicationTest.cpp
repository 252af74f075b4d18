/*
 * Takes QELApplication from command-line parsing through start-up, single frames and teardown, and
 * runs bb_main, which wraps the same steps in a loop. Most tests that start the application first
 * put a CScopedFactory in place, so that the window it makes writes its calls to a CWindowLog.
 * Results are read from that log, from captured stdout, from the log listeners and from globals
 * such as CGameFramework::Game. Those globals and the environment variables are shared by the
 * whole process, so a test has to leave them as the next one expects them.
 */
#include "framework/game/Application.h"

#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/ClientShader.h"
#include "framework/core/StopRequest.h"
#include "framework/io/GameComponent_FileIOManager.h"
#include "game/GameTestSupport.h"
#include "support/GLTestContext.h"
#include "support/LogLines.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "WadWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>

namespace
{
bool Has(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// An application started on the command line with a recording window; stdout is swallowed.
struct CStartedApp
{
    // Factory is set in the initializer list, before the body creates the application, so
    // Initialize already gets the recording window.
    explicit CStartedApp(const char* commandLine, CWindowLog* log) : Factory(log)
    {
        Output = CaptureStdoutOf([&] {
            App.reset(new QELApplication(commandLine, "Hollow"));
            App->Initialize();
        });
    }
    // The application goes here, in the body, while Factory still stands and stdout is captured;
    // left to the member destructors, its closing output would reach the test's own.
    ~CStartedApp()
    {
        CaptureStdoutOf([&] { App.reset(); });
    }

    CRecordingWindow::CScopedFactory Factory;
    std::unique_ptr<QELApplication> App;
    std::string Output;
};
} // namespace

TEST(Application, CommandLine_SwitchesAndParameters)
{
    CLogLines log;
    QELApplication::CSwitchMap switches;
    std::vector<CString> params;
    const std::string out = CaptureStdoutOf([&] {
        QELApplication::ParseCommandLine(
            "-RESX=1024 game.gml -a=b=c \"-windowtitle=My Game\" -x= -Level=One -level=Two -quiet \"two words\"",
            switches, params);
    });

    // Names are lowered and values keep their case; the map's order is by name. Of the two level
    // switches the later one wins. Neither a=b=c nor x= is split at its sign: the whole text
    // becomes the name, with the value 'true'. Quotes around a whole switch keep the blank in My
    // Game.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a=b=c", "true"}, {"level", "Two"}, {"quiet", "true"}, {"resx", "1024"}, {"windowtitle", "My Game"},
        {"x=", "true"}};
    // Stops the test on a different count, since the loop below indexes expected by the map's
    // entries.
    ASSERT_EQ(switches.size(), expected.size());
    size_t i = 0;
    for (const auto& entry : switches)
    {
        EXPECT_EQ(entry.first.c_str(), expected[i].first);
        EXPECT_EQ(entry.second.c_str(), expected[i].second);
        ++i;
    }
    ASSERT_EQ(params.size(), 2u);
    EXPECT_STREQ(params[0].c_str(), "game.gml");
    EXPECT_STREQ(params[1].c_str(), "two words");

    // The switch list goes to the platform log only; the command line and the parameters reach the log listeners.
    EXPECT_NE(out.find("Switches:\n[0]a=b=c --> 'true'\n[1]level --> 'Two'\n"), std::string::npos);
    EXPECT_NE(out.find("Params:\n[0] : game.gml\n[1] : two words\n"), std::string::npos);
    EXPECT_TRUE(log.Contains("CmdLine:-RESX=1024 game.gml"));
    EXPECT_TRUE(log.Contains("[0] : game.gml\n"));
    EXPECT_FALSE(log.Contains("Switches:"));
    EXPECT_FALSE(log.Contains("-->"));

    // The lookup ignores case, but needs the whole name: the entry is called x=, so x alone is not
    // found.
    EXPECT_TRUE(QELApplication::CmdLineSwitchPresentStatic(switches, "QUIET"));
    EXPECT_FALSE(QELApplication::CmdLineSwitchPresentStatic(switches, "x"));
}

TEST(Application, CommandLine_UnquotedValueStopsAtTheBlank)
{
    CTempWorkingFolder folder;
    std::unique_ptr<QELApplication> app;
    CaptureStdoutOf([&] { app.reset(new QELApplication("-windowtitle=My Game -resy=600 -standalone", "Hollow")); });
    EXPECT_STREQ(app->AppName.c_str(), "My");
    ASSERT_EQ(app->CmdLineParams.size(), 1u);
    EXPECT_STREQ(app->CmdLineParams[0].c_str(), "Game");
    // -1 stands for a side that was not given. The constructor only stores what it parsed; the
    // missing side is worked out during Initialize, which is not called here.
    EXPECT_EQ(app->ResX, -1);
    EXPECT_EQ(app->ResY, 600);
    EXPECT_TRUE(app->Standalone);
    ASSERT_NE(app->GetCmdLineSwitchValue("ResY"), nullptr);
    EXPECT_EQ(app->GetCmdLineSwitchValue("resz"), nullptr);
    // The constructor enters the application as the global one and the destructor takes it out
    // again.
    EXPECT_EQ(QELApplication::GlobalApplication, app.get());
    app.reset();
    EXPECT_EQ(QELApplication::GlobalApplication, nullptr);
}

TEST(Application, GameFile_IsTheLastParameterContainingGml)
{
    CTempWorkingFolder folder;
    folder.WriteFile("b.gml", "<Game/>");
    folder.WriteFile("x.gml.bak", "<Game/>");
    struct Case
    {
        std::vector<CString> Params;
        const char* Gml;
        bool Warns;
    };
    // The name counts wherever .gml stands in it, so x.gml.bak is taken over the earlier b.gml,
    // while b.GML does not match and leaves the result empty. A file that does not exist is still
    // returned, with a warning.
    const Case cases[] = {
        {{"a.gml", "b.gml"}, "b.gml", false},
        {{"b.gml", "x.gml.bak", "readme.txt"}, "x.gml.bak", false},
        {{"b.GML"}, "", false},
        {{}, "", false},
        {{"missing.gml"}, "missing.gml", true},
    };
    for (const Case& c : cases)
    {
        CString gml;
        const std::string out = CaptureStdoutOf([&] { gml = QELApplication::GetGmlFromCommandLine(c.Params); });
        EXPECT_STREQ(gml.c_str(), c.Gml);
        EXPECT_EQ(out.find("cmd line warning : gml specified on cmd line does not exist:\n 'missing.gml'") !=
                      std::string::npos,
                  c.Warns);
    }
}

TEST(Application, StartUp_WindowSizeAspectAndTitle)
{
    // Expected holds calls that must be among those made, with others allowed beside them;
    // AspectCalls is an exact count.
    struct Case
    {
        const char* CommandLine;
        std::vector<std::string> Expected;
        int AspectCalls;
    };
    // A side that is not given follows from the other at 16:9, rounded down: 1024 * 9 / 16 = 576,
    // and 600 * 16 / 9 = 1066.7 gives 1066. Only the given side is held to 16384, so the derived
    // width may pass it: 16384 * 16 / 9 gives 29127. For a width of 1 the height would be 0 and is
    // raised to 1. Zero or negative sizes mean full screen.
    const Case cases[] = {
        {"-RESX=1024 game.gml", {"CenterWindow 1024x576"}, 0},
        {"-resy=600", {"CenterWindow 1066x600"}, 0},
        {"-resx=800 -resy=600", {"CenterWindow 800x600"}, 0},
        {"-resx=0", {"SetFullscreen"}, 0},
        {"", {"SetFullscreen", "SetTitle Hollow"}, 0},
        {"-16x10 -16x9 -4x3", {"SetDesiredAspectRatio 1.3333334"}, 1},
        {"-16x10 -16x9", {"SetDesiredAspectRatio 1.7777778"}, 1},
        {"-16X10", {"SetDesiredAspectRatio 1.6000000"}, 1},
        {"-windowtitle=Race", {"SetTitle Race", "SetSwapInterval 0"}, 0},
        // Sizes beyond any screen are held to 16384 before the other side is derived; tiny ones keep a side of 1.
        {"-resy=2000000000", {"CenterWindow 29127x16384"}, 0},
        {"-resx=99999999999999999999", {"CenterWindow 16384x9216"}, 0},
        {"-resx=1", {"CenterWindow 1x1"}, 0},
        {"-resx=-2000000000 -resy=-5", {"SetFullscreen"}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.CommandLine);
        CTempWorkingFolder folder;
        CWindowLog log;
        CStartedApp started(c.CommandLine, &log);
        for (const std::string& call : c.Expected)
            EXPECT_TRUE(Has(log.Calls, call)) << call;
        // rfind from position 0 matches only at the start of the call, whatever ratio follows.
        // Several aspect switches together must still end in one call.
        EXPECT_EQ(std::count_if(log.Calls.begin(), log.Calls.end(),
                                [](const std::string& call) { return call.rfind("SetDesiredAspectRatio", 0) == 0; }),
                  c.AspectCalls);
        EXPECT_TRUE(started.App->Standalone);
    }
}

TEST(Application, StartUp_LogsBannerLooksForThePackageAndCreatesTheFramework)
{
    CTempWorkingFolder folder;
    folder.WriteFile("games/race/race.gml", "<Game/>");
    CWindowLog window;
    // The listener has to exist before the application, because the messages checked below are
    // logged while it starts.
    CLogLines log;
    CStartedApp started("games/race/race.gml", &window);

    const std::string dashes(47, '-');
    EXPECT_TRUE(log.Contains("\n" + dashes + "\n" + QELApplication::GetCopyrightText().c_str() + "\n" + dashes +
                             "\n\nAppName        : Hollow\n"));
    // No package was written, so both places are tried and fail: beside the game file and in the
    // working folder, each time under the game file's name with .wad.
    EXPECT_TRUE(log.Contains("Init: Looking for " + folder.Path() + "/games/race/race.wad\nFailed...\n"));
    EXPECT_TRUE(log.Contains("Init: Looking for " + folder.Path() + "/race.wad\nFailed...\n"));
    EXPECT_TRUE(log.Contains("InitializeStandalone took "));
    EXPECT_LT(log.Text.find("InitializeStandalone took "), log.Text.find("milliseconds\n"));
    ASSERT_NE(started.App->Framework.Get(), nullptr);
    EXPECT_EQ(CGameFramework::Game.Get(), started.App->Framework.Get());

    // Ends the application early to look at the global afterwards; the destructor of started then
    // finds an empty pointer.
    CaptureStdoutOf([&] { started.App.reset(); });
    EXPECT_EQ(CGameFramework::Game.Get(), nullptr);
}

TEST(Application, StartUp_MountsThePackageNamedLikeTheGameFile)
{
    CTempWorkingFolder folder;
    folder.WriteFile("games/kart/kart.gml", "<Game/>");
    CWadWriter writer;
    writer.Add("resources/kart/inside.txt", "packed", EWadEntryMode::Stored);
    // The package must be on disk before the application is created, since it is looked for during
    // start-up.
    ASSERT_TRUE(writer.WriteFile(folder.Path() + "/games/kart/kart.wad"));
    CWindowLog window;
    CLogLines log;
    CStartedApp started("games/kart/kart.gml", &window);
    EXPECT_FALSE(log.Contains("Failed..."));
    EXPECT_TRUE(CGameComponent_FileIOManager::IsPackageRegistered(CFile("games/kart/kart.wad")));
    // This file exists only inside the package, so finding it shows that lookups go through the
    // mounted package.
    EXPECT_TRUE(CFile("resources/kart/inside.txt").Exists());
}

TEST(Application, RunOnce_UpdatesRendersAndSwapsUntilShutdownIsRequested)
{
    CTempWorkingFolder folder;
    // Declared before the application so that it outlives the component, which keeps a pointer to
    // it.
    std::vector<std::string> journal;
    CWindowLog window;
    CStartedApp started("", &window);
    QELApplication& app = *started.App;
    CGameFramework& game = *app.Framework;
    auto* component = new CRecordingComponent("Recorder", &journal);
    game.AddGameComponent(*component, CGameComponent::eScopeGame);

    EXPECT_TRUE(app.RunOnce());
    // The first step is at least 0.17 s, clamped.
    EXPECT_FLOAT_EQ(game.FrameTime, 0.1f);
    EXPECT_EQ(window.Swaps, 1);
    EXPECT_TRUE(game.HasFocus);

    // Exclusive full screen without focus: the frame is skipped.
    window.Exclusive = true;
    window.Focus = false;
    // A skipped frame still returns true, so the loop goes on; only the frame count and the swaps
    // stand still.
    EXPECT_TRUE(app.RunOnce());
    EXPECT_EQ(game.FrameCount, 1);
    EXPECT_EQ(window.Swaps, 1);
    window.Exclusive = false;
    window.Focus = true;

    // Components hear of the request at once, but the loop ends later: the next RunOnce still runs
    // its frame, the second, and then returns false.
    app.SystemRequestedShutdown();
    EXPECT_TRUE(std::find(journal.begin(), journal.end(), "Recorder:OnAppShutdownRequested") != journal.end());
    EXPECT_FALSE(app.RunOnce());
    EXPECT_EQ(game.FrameCount, 2);
}

TEST(Application, PlatformEntry_RunsTheFramesTheEventScriptAsksForThenCleansUp)
{
    CTempWorkingFolder folder;
    CWindowLog window;
    CRecordingWindow::CScopedFactory factory(&window);
    folder.WriteFile("resources/hollowpinestorm/hollowpinestorm.gml", std::string("<Game name=\"entry\"/>"));
    // The recording window draws on no host surface: its capture is reported at the end, not left pending.
    folder.WriteFile("exit.events", std::string("2 capture never.png\n3 exit\n"));
    // bb_main takes its script from the environment, which outlives this test, so the variable is
    // removed right after the run.
    setenv("HOLLOWPINE_EVENT_SCRIPT", "exit.events", 1);
    const char* argv[] = {"hollowpine", "game.gml"};
    CLogLines log;
    const std::string out = CaptureStdoutOf([&] { EXPECT_EQ(bb_main(2, argv), 0); });
    unsetenv("HOLLOWPINE_EVENT_SCRIPT");
    EXPECT_EQ(window.Swaps, 3);
    EXPECT_TRUE(log.Contains("WARNING: no frame was captured into never.png\n"));
    EXPECT_TRUE(PendingCaptures.empty());
    // The game file is the one below resources, not the game.gml passed in argv.
    EXPECT_NE(out.find("CmdLine:resources/hollowpinestorm/hollowpinestorm.gml \n"), std::string::npos);
    EXPECT_NE(out.find("Done app->Initialize"), std::string::npos);
    EXPECT_EQ(CGameFramework::Game.Get(), nullptr);
    EXPECT_EQ(QELApplication::GlobalApplication, nullptr);
}

// A run whose event script cannot be read would never end: it stops before anything opens.
TEST(Application, PlatformEntry_AnUnreadableEventScriptStopsTheRunBeforeItStarts)
{
    CTempWorkingFolder folder;
    CWindowLog window;
    CRecordingWindow::CScopedFactory factory(&window);
    folder.WriteFile("resources/hollowpinestorm/hollowpinestorm.gml", std::string("<Game name=\"entry\"/>"));
    setenv("HOLLOWPINE_EVENT_SCRIPT", "missing.events", 1);
    const char* argv[] = {"hollowpine"};
    CLogLines log;
    CaptureStdoutOf([&] { EXPECT_EQ(bb_main(1, argv), 1); });
    unsetenv("HOLLOWPINE_EVENT_SCRIPT");
    // The whole log is compared, so any message from a start-up that went further would fail here.
    EXPECT_EQ(log.Text, "ERROR: cannot read the event script 'missing.events': No such file or directory\n"
                        "ERROR: the run stops before it starts\n");
    EXPECT_TRUE(window.Calls.empty());
    EXPECT_EQ(QELApplication::GlobalApplication, nullptr);
}

// SIGTERM's handler only records the request: the loop ends after the frame it came in, cleans up and gives the
// signal's conventional status.
TEST(Application, PlatformEntry_AStopRequestEndsTheLoopWithTheSignalsStatus)
{
    CTempWorkingFolder folder;
    CWindowLog window;
    // The request is made directly during the second swap, without raising a signal. The loop must
    // end with that frame, and the status is 128 + 15 = 143.
    window.OnSwap = [&window] {
        if (window.Swaps == 2)
            RequestStop(SIGTERM);
    };
    CRecordingWindow::CScopedFactory factory(&window);
    folder.WriteFile("resources/hollowpinestorm/hollowpinestorm.gml", std::string("<Game name=\"entry\"/>"));
    // Only a backstop: if the request were missed, the run would end at frame 50 and fail the
    // checks instead of going on forever.
    folder.WriteFile("exit.events", std::string("50 exit\n"));
    setenv("HOLLOWPINE_EVENT_SCRIPT", "exit.events", 1);
    const char* argv[] = {"hollowpine"};
    CLogLines log;
    CaptureStdoutOf([&] { EXPECT_EQ(bb_main(1, argv), 128 + SIGTERM); });
    unsetenv("HOLLOWPINE_EVENT_SCRIPT");
    EXPECT_EQ(window.Swaps, 2);
    EXPECT_TRUE(log.Contains("Stopped by signal 15\n"));
    // The request is cleared by the end of the run; left set, it would stop the next run in this
    // process.
    EXPECT_FALSE(IsStopRequested());
    EXPECT_EQ(CGameFramework::Game.Get(), nullptr);
    EXPECT_EQ(QELApplication::GlobalApplication, nullptr);
}

TEST(Application, PlatformEntry_RunsNoFrameAndFailsWhenTheWindowCannotOpen)
{
    CTempWorkingFolder folder;
    // With no log the factory gives no window, which is the failure this test needs.
    CRecordingWindow::CScopedFactory factory(nullptr);
    folder.WriteFile("resources/hollowpinestorm/hollowpinestorm.gml", std::string("<Game name=\"entry\"/>"));
    folder.WriteFile("exit.events", std::string("3 exit\n"));
    setenv("HOLLOWPINE_EVENT_SCRIPT", "exit.events", 1);
    // The counter is global and earlier tests have raised it, so it is compared with its value
    // before the run, not with zero.
    const int framesBefore = GRenderedFrameCount.load();
    const char* argv[] = {"hollowpine", "game.gml"};
    CLogLines log;
    const std::string out = CaptureStdoutOf([&] { EXPECT_EQ(bb_main(2, argv), 1); });
    unsetenv("HOLLOWPINE_EVENT_SCRIPT");
    EXPECT_TRUE(log.Contains("ERROR: the run stops: the game's window could not be made\n"));
    EXPECT_NE(out.find("GameWindow"), std::string::npos);
    EXPECT_EQ(out.find("InitializeStandalone took"), std::string::npos);
    EXPECT_EQ(GRenderedFrameCount.load(), framesBefore);
    EXPECT_EQ(CGameFramework::Game.Get(), nullptr);

    // Driven by hand, the stopped application refuses frames instead of using the missing window.
    std::unique_ptr<QELApplication> app;
    CaptureStdoutOf([&] {
        app.reset(new QELApplication("game.gml", "Hollow"));
        app->Initialize();
    });
    EXPECT_FALSE(app->Standalone);
    EXPECT_FALSE(app->RunOnce());
    CaptureStdoutOf([&] { app->SystemRequestedShutdown(); });
}

// The platform's own window: its context reaches the renderer, and teardown lets the renderer and then the window go
// before the framework, so nothing released later reaches GL.
TEST(Application, StartUp_PlatformWindowGivesTheRendererItsContext)
{
    CTempWorkingFolder folder;
    std::unique_ptr<QELApplication> app;
    CaptureStdoutOf([&] {
        app.reset(new QELApplication("game.gml", "Hollow"));
        app->Initialize();
    });
    ASSERT_TRUE(app->Standalone);
    // Generation 0 means that no context is current, so this shows that the platform's window made
    // one.
    ASSERT_NE(CHostGLContext::GetCurrentGeneration(), 0u);
    CClientShader shader;
    CaptureStdoutOf([&] {
        EXPECT_TRUE(app->RunOnce());
        CClientRenderer::CreateClientRenderer();
        shader.Init("late", {});
    });
    // Without a real program the silence checked at the end would prove nothing, as Destroy would
    // have nothing to release.
    ASSERT_NE(shader.GetHandle().Program, 0u);
    CaptureStdoutOf([&] { app.reset(); });
    EXPECT_FALSE(CClientRenderer::IsClientRendererInitialized());
    EXPECT_EQ(CHostGLContext::GetCurrentGeneration(), 0u);

    // Recording begins after the context has gone. The shader still holds its old program, yet
    // neither its Destroy nor the renderer's release and reset may make a GL call.
    CGLCallRecorder recorder;
    shader.Destroy();
    CClientRenderer::ReleaseClientRenderer();
    CClientRenderer::ResetRenderer();
    EXPECT_TRUE(recorder.GetCalls().empty());
}

TEST(Application, StartUp_StopsWhenThePlatformWindowGetsNoContext)
{
    CTempWorkingFolder folder;
    // The platform window does not accept an angle of 45, so it fails before it has a context.
    setenv("ORIENTATION", "45", 1);
    std::unique_ptr<QELApplication> app;
    // The orientation message goes to stderr, which CaptureStdoutOf does not take, so it needs a
    // capture of its own.
    testing::internal::CaptureStderr();
    const std::string out = CaptureStdoutOf([&] {
        app.reset(new QELApplication("game.gml", "Hollow"));
        app->Initialize();
    });
    const std::string errors = testing::internal::GetCapturedStderr();
    unsetenv("ORIENTATION");
    EXPECT_NE(errors.find("Navigator returned an unexpected orientation angle."), std::string::npos);
    EXPECT_NE(out.find("GameWindow"), std::string::npos);
    EXPECT_FALSE(app->Standalone);
    EXPECT_FALSE(app->RunOnce());
    EXPECT_EQ(CHostGLContext::GetCurrentGeneration(), 0u);
}

TEST(Application, StartUp_AppliesTheLoggingSwitches)
{
    CTempWorkingFolder folder;
    CWindowLog window;
    {
        // A comma separates the names, and the quotes around Audio are dropped before it is
        // stored.
        CStartedApp started("-onlylog=Physics,\"Audio\" -dontlog=Network", &window);
        const auto permit = CLogOutput::GetPermitList();
        const auto suppress = CLogOutput::GetSuppressList();
        EXPECT_FALSE(CLogOutput::GetPermitAll());
        EXPECT_EQ(permit.count(CIndexedString("Physics", CIndexedString::NoNumber)), 1u);
        EXPECT_EQ(permit.count(CIndexedString("Audio", CIndexedString::NoNumber)), 1u);
        EXPECT_EQ(suppress.count(CIndexedString("Network", CIndexedString::NoNumber)), 1u);
    }
    {
        // The first application has ended with its block, but the log filters are static: -logall
        // has to turn back on what -onlylog turned off.
        CStartedApp started("-logall", &window);
        EXPECT_TRUE(CLogOutput::GetPermitAll());
    }
    // The suppress list outlives the application too, and Network would stay muted in later tests.
    CLogOutput::ClearSuppressList();
}
