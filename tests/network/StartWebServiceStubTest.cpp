// scripts/start-webservice-stub, which scripts/run-game sources: the game's web-service stub for one run, on a free
// port of 127.0.0.1, and the game told where it is. Two at once each get a port of their own and serve; one that cannot
// start says so and fails, which stops the run.

#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace
{
// Runs the bash script from the checkout's root with the helper sourced; its output (both streams) and exit status.
std::string RunFromRoot(const CTempWorkingFolder& folder, const std::string& body, int& status)
{
    const std::string root = std::filesystem::canonical(TEST_DATA_DIR + "/../..").string();
    const std::string script = folder.WriteFile("run.sh", "set -u\ncd '" + root +
                                                              "'\nsource scripts/start-webservice-stub\n" + body);
    std::string output;
    FILE* pipe = popen(("bash '" + script + "' 2>&1").c_str(), "r");
    if (!pipe)
    {
        status = -1;
        return output;
    }
    char piece[256];
    while (size_t got = fread(piece, 1, sizeof piece, pipe))
        output.append(piece, got);
    const int result = pclose(pipe);
    status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}
} // namespace

TEST(RunGameWebServiceStub, TwoStubsAtOnceTakeTheirOwnFreePortsAndTheGameIsToldEach)
{
    CTempWorkingFolder folder;
    const std::string package = folder.WriteFile("bonus.wad", "a package of 25 bytes here");
    // Each fetch bounded by its own time-out; the stubs end with the script.
    const std::string body = "fetch() { python3 -c 'import sys, urllib.request; "
                             "print(len(urllib.request.urlopen(sys.argv[1], timeout=20).read()))' \"$1/bonus.wad\"; }\n"
                             "start_webservice_stub '" + package + "' '" + folder.Path() + "/one.log' || exit 1\n"
                             "first=$HOLLOWPINE_WEBSERVICE firstpid=$WEBSERVICE_STUB_PID\n"
                             "start_webservice_stub '" + package + "' '" + folder.Path() + "/two.log' || exit 1\n"
                             "echo \"$first $(fetch \"$first\")\"\n"
                             "echo \"$HOLLOWPINE_WEBSERVICE $(fetch \"$HOLLOWPINE_WEBSERVICE\")\"\n"
                             "stop_webservice_stub\n"
                             "WEBSERVICE_STUB_PID=$firstpid\n"
                             "stop_webservice_stub\n";
    int status = -1;
    const std::string output = RunFromRoot(folder, body, status);
    ASSERT_EQ(status, 0) << output;
    std::istringstream lines(output);
    std::string first, second;
    size_t firstSize = 0, secondSize = 0;
    lines >> first >> firstSize >> second >> secondSize;
    EXPECT_EQ(first.rfind("http://127.0.0.1:", 0), 0u) << output;
    EXPECT_EQ(second.rfind("http://127.0.0.1:", 0), 0u) << output;
    EXPECT_NE(first, second);
    EXPECT_EQ(firstSize, 26u) << output;
    EXPECT_EQ(secondSize, 26u) << output;
}

TEST(RunGameWebServiceStub, AStubThatCannotStartStopsTheRunWithAMessage)
{
    CTempWorkingFolder folder;
    const std::string body = "if start_webservice_stub none '" + folder.Path() +
                             "/no/such/folder/web.log'; then echo started; exit 0; fi\n"
                             "echo \"pid '${WEBSERVICE_STUB_PID:-}' address '${HOLLOWPINE_WEBSERVICE:-}'\"\n"
                             "exit 1\n";
    int status = -1;
    const std::string output = RunFromRoot(folder, body, status);
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("webservice-stub: cannot start on 127.0.0.1:0: [Errno 2] No such file or directory"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("run-game: the web-service stub did not start; the run stops\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("Traceback"), std::string::npos) << output;
    EXPECT_NE(output.find("pid '' address ''"), std::string::npos) << output;
}
