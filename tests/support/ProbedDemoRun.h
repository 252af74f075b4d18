#pragma once
// Runs the demo headless, watched by a probe, from a copy of the checkout's resources in the test's working folder
// (the package left out, so the loose files are read) and with a "frames" folder for its captures; the event script
// is named relative to that folder.

#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/host/HostEventScript.h"
#include "support/ProbedApplication.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// The run's exit code; its log goes to the string.
template <class Probe>
int RunProbedDemo(const CTempWorkingFolder& folder, const char* eventScript, std::string& log)
{
    namespace fs = std::filesystem;
    fs::copy(fs::path(TEST_DATA_DIR) / ".." / ".." / "resources", fs::path(folder.Path()) / "resources",
             fs::copy_options::recursive);
    fs::remove(fs::path(folder.Path()) / "resources" / "hollowpinestorm" / "hollowpinestorm.wad");
    fs::create_directories(fs::path(folder.Path()) / "frames");
    setenv(CHostEventScript::EnvironmentVariable, eventScript, 1);
    int result = -1;
    const char* argv[] = {"hollowpine"};
    log = CaptureStdoutOf([&] { result = RunPlatformEntry(MakeProbedApplication<Probe>, 1, argv); });
    unsetenv(CHostEventScript::EnvironmentVariable);
    return result;
}
