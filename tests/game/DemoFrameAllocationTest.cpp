// The demo game run whole, headless: once warm, a frame takes no heap block in engine code. What the GL driver and
// the window system take for themselves is left out (told by the caller's library); Lua's allocator is the engine's.
#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/host/HostEventScript.h"
#include "framework/core/LogOutput.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"
#include "support/AllocationCounter.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const int FirstMeasured = 300;
const int Measured = 100;

// What the probe saw, frame by frame; it goes with the program, they stay.
struct SFrame
{
    size_t Blocks;
    bool Logged;
};
std::vector<SFrame> Frames;
std::string Callers;

// Updated first in every frame: notes the engine's blocks taken since its last update, and whether anything was
// logged meanwhile, from FirstMeasured on.
class CAllocationProbe : public CGameComponent, public CLogOutputListener
{
public:
    CAllocationProbe() : CGameComponent(CIndexedString(CString("AllocationProbe"), CIndexedString::NoNumber)) {}
    void Output(CString const&) override { Logged = true; }
    void Update(float) override
    {
        ++Frame;
        if (Frame == FirstMeasured - 1)
            AllocationCounter::IgnoreGLDriverCallers();
        const size_t now = AllocationCounter::CountOutsideIgnored();
        if (Frame > FirstMeasured && Frames.size() < Measured)
            Frames.push_back({now - Last, Logged});
        Last = now;
        Logged = false;
        if (Frame == FirstMeasured + Measured)
            Callers = AllocationCounter::FirstCallers();
    }

    int Frame = 0;
    size_t Last = 0;
    bool Logged = false;
};

class CProbedApplication : public QELApplication
{
public:
    using QELApplication::QELApplication;
    int Initialize() override
    {
        const int result = QELApplication::Initialize();
        if (Framework)
        {
            Framework->AddGameComponent(*new CAllocationProbe, CGameComponent::eScopeGame);
        }
        return result;
    }
};

QELApplication* MakeProbedApplication(const CString& commandLine, const CString& appName)
{
    return new CProbedApplication(commandLine, appName);
}
} // namespace

// Runs the sound thread with the rest of the program.
TEST(ThreadDemoFrameAllocation, WarmFramesTakeNoBlockInEngineCode)
{
    CTempWorkingFolder folder;
    namespace fs = std::filesystem;
    fs::copy(fs::path(TEST_DATA_DIR) / ".." / ".." / "resources", fs::path(folder.Path()) / "resources",
             fs::copy_options::recursive);
    fs::remove(fs::path(folder.Path()) / "resources" / "hollowpinestorm" / "hollowpinestorm.wad");
    // A finger held through the measured frames keeps the marker quad drawn.
    folder.WriteFile("run.events", "250 touch down 0 512 300\n" + std::to_string(FirstMeasured + Measured + 5) +
                                       " exit\n");
    setenv(CHostEventScript::EnvironmentVariable, "run.events", 1);
    const char* argv[] = {"hollowpine"};
    Frames.clear();
    Frames.reserve(Measured);
    Callers.clear();
    int result = -1;
    const std::string log = CaptureStdoutOf([&] {
        result = RunPlatformEntry(MakeProbedApplication, 1, argv);
    });
    unsetenv(CHostEventScript::EnvironmentVariable);
    ASSERT_EQ(result, 0) << log;
    ASSERT_EQ(Frames.size(), static_cast<size_t>(Measured)) << log;
    // The scripts' timers ran meanwhile; a frame in which a script printed made that line's text (in Lua and in the
    // log), which is the script's doing: every other frame takes nothing.
    EXPECT_NE(log.find("hollowpinestorm: heartbeat at"), std::string::npos);
    EXPECT_NE(log.find("ranger: round at game time"), std::string::npos);
    std::string counts;
    size_t quiet = 0, taken = 0;
    for (const SFrame& frame : Frames)
    {
        counts += std::to_string(frame.Blocks) + (frame.Logged ? "L " : " ");
        if (!frame.Logged)
        {
            ++quiet;
            taken += frame.Blocks;
        }
    }
    EXPECT_GE(quiet, static_cast<size_t>(Measured / 2)) << counts;
    EXPECT_EQ(taken, 0u) << "blocks per frame (L: a script printed): " << counts << "\nfirst callers:\n" << Callers;
}
