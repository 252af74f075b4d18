#pragma once
// Runs the demo headless, watched by a probe, from a copy of the checkout's resources in the test's working folder
// (the package left out, so the loose files are read) and with a "frames" folder for its captures; the event script
// is named relative to that folder.

#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/host/HostEventScript.h"
#include "support/DemoStart.h"
#include "support/ProbedApplication.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The window a run draws in: the full one, or the small one of a test that reads no pixels (see CSmallDemoWindow).
enum class EDemoWindow
{
    Full,
    Small
};

// The run's event script (a path relative to the working folder, or absolute) set for the program while it lives,
// in the window asked for: for a small one, a copy beside it whose touches land where the script's would on the full
// display.
class CDemoEventScript
{
public:
    CDemoEventScript(const CTempWorkingFolder& folder, const std::string& script, EDemoWindow window)
    {
        std::string path = script;
        if (window == EDemoWindow::Small)
        {
            Small.reset(new CSmallDemoWindow);
            const std::string full = script.empty() || script[0] == '/' ? script : folder.Path() + "/" + script;
            const std::vector<uint8_t> bytes = CTempWorkingFolder::ReadFile(full);
            path = folder.WriteFile(std::filesystem::path(full).filename().string() + ".small",
                                    CSmallDemoWindow::Positions() + std::string(bytes.begin(), bytes.end()));
        }
        setenv(CHostEventScript::EnvironmentVariable, path.c_str(), 1);
    }
    ~CDemoEventScript() { unsetenv(CHostEventScript::EnvironmentVariable); }
    CDemoEventScript(const CDemoEventScript&) = delete;
    CDemoEventScript& operator=(const CDemoEventScript&) = delete;

private:
    std::unique_ptr<CSmallDemoWindow> Small;
};

// The run's exit code; its log goes to the string.
template <class Probe>
int RunProbedDemo(const CTempWorkingFolder& folder, const char* eventScript, std::string& log,
                  EDemoWindow window = EDemoWindow::Full)
{
    namespace fs = std::filesystem;
    fs::copy(fs::path(TEST_DATA_DIR) / ".." / ".." / "resources", fs::path(folder.Path()) / "resources",
             fs::copy_options::recursive);
    fs::remove(fs::path(folder.Path()) / "resources" / "hollowpinestorm" / "hollowpinestorm.wad");
    fs::create_directories(fs::path(folder.Path()) / "frames");
    const CDemoEventScript script(folder, eventScript, window);
    int result = -1;
    const char* argv[] = {"hollowpine"};
    log = CaptureStdoutOf([&] { result = RunPlatformEntry(MakeProbedApplication<Probe>, 1, argv); });
    return result;
}
