// The online run of the README: "Online" on the start screen, a name typed and "Log in", "Send score" for the
// clearing, "Bonus" downloads bonus.wad from the web service and "Play" loads the level inside it. The web service is
// a stub on 127.0.0.1:8088, the address the game's settings name by default.

#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/host/HostEventScript.h"
#include "framework/game/Application.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/TestPaths.h"
#include "support/WebServiceStub.h"

#include "WadWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Handed to RunPlatformEntry below as the factory for the application the run plays; a plain
// function so that its address can be passed.
QELApplication* MakeOnlineRunApplication(const CString& commandLine, const CString& appName)
{
    return new QELApplication(commandLine, appName);
}

// The bonus package as the build packs it: the level under the game's "bonus" folder.
std::string BonusPackage()
{
    // A file that can't be opened gives an empty level here, not an error: the package is still
    // built, and the run's own checks have to notice.
    std::ifstream in(std::filesystem::path(TEST_DATA_DIR) / ".." / ".." / "resources" / "bonus" / "bonus.xml");
    const std::string level((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CWadWriter writer;
    writer.Add("resources/hollowpinestorm/bonus/bonus.xml", level, EWadEntryMode::Compressed);
    const std::vector<uint8_t> bytes = writer.Build();
    return std::string(bytes.begin(), bytes.end());
}
} // namespace

TEST(DemoOnline, TheOnlineRunSignsInSendsAScoreAndPlaysTheDownloadedBonusLevel)
{
    namespace fs = std::filesystem;
    // Declared outside the try so the stub lives on through the run and the request checks at the
    // end.
    std::unique_ptr<CWebServiceStub> stub;
    try
    {
        stub = std::make_unique<CWebServiceStub>(8088);
    }
    catch (const std::runtime_error&)
    {
        // The port is fixed, so another process holding it makes the constructor throw; the test
        // then counts as skipped, not failed, and leaves here.
        GTEST_SKIP() << "127.0.0.1:8088 is taken";
    }
    // The replies are set before the game starts, so its first request already finds an answer.
    stub->Reply("/userlogin", "success\nsession:s1");
    stub->Reply("/submitscore", "success\nposition:0");
    stub->Reply("/bonus.wad", BonusPackage());

    CTempWorkingFolder folder;
    fs::copy(fs::path(TEST_DATA_DIR) / ".." / ".." / "resources", fs::path(folder.Path()) / "resources",
             fs::copy_options::recursive);
    fs::remove(fs::path(folder.Path()) / "resources" / "hollowpinestorm" / "hollowpinestorm.wad");
    // With the level's source folder gone from the copy, the run can't pick the level up from
    // there.
    fs::remove_all(fs::path(folder.Path()) / "resources" / "bonus");
    fs::create_directories(fs::path(folder.Path()) / "frames");
    // Set before the run, relative to the resources copied above, and unset right after it so that
    // later tests in this process don't inherit the script.
    setenv(CHostEventScript::EnvironmentVariable, "resources/hollowpinestorm/online.events", 1);
    const char* argv[] = {"hollowpine"};
    // Starts as a failure, since the capture returns the log and the exit code comes out only
    // through the lambda's reference.
    int result = -1;
    const std::string log = CaptureStdoutOf([&] { result = RunPlatformEntry(MakeOnlineRunApplication, 1, argv); });
    unsetenv(CHostEventScript::EnvironmentVariable);
    EXPECT_EQ(result, 0);

    EXPECT_NE(log.find("online: signed in as ranger"), std::string::npos) << log;
    EXPECT_NE(log.find("COnlinePlatform_HVK: response from http://127.0.0.1:8088/submitscore : success"),
              std::string::npos);
    const std::string target = folder.UserData() + "/scripted/game/bonus.wad";
    // The closing line break pins the end of the path: a longer file name would not match.
    EXPECT_NE(log.find("Queue download[0] url:http://127.0.0.1:8088/bonus.wad -> file: " + target + "\n"),
              std::string::npos);
    EXPECT_EQ(log.find("Download failed"), std::string::npos);
    EXPECT_NE(log.find("online: the bonus level"), std::string::npos);
    EXPECT_NE(log.find("summary of resources/hollowpinestorm/bonus/bonus.xml"), std::string::npos);
    // Compares the length with a freshly built package, not the bytes.
    EXPECT_EQ(CTempWorkingFolder::ReadFile(target).size(), BonusPackage().size());

    std::vector<std::string> heard;
    // Cuts each body before the device fields, which vary by machine. Where they are absent, find
    // gives npos and substr keeps the whole body, so the download's empty body becomes "/bonus.wad
    // " with its trailing space.
    for (const CWebServiceStub::CRequest& request : stub->Requests())
        heard.push_back(request.Path + " " + request.Body.substr(0, request.Body.find("&devicemanufacturer")));
    // Compares the whole list, so a repeated, extra or reordered request fails too.
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "/userlogin game=hollowpinestorm&name=ranger&password=pine",
                         "/submitscore game=hollowpinestorm&name=ranger&leaderboard=clearing&score=100",
                         "/bonus.wad "}));
    for (const char* name : {"frames/online-00-signed-in.png", "frames/online-01-score-sent.png",
                             "frames/online-02-bonus-level.png"})
        EXPECT_TRUE(fs::exists(fs::path(folder.Path()) / name)) << name;
}
