// A tool or test that ends with its framework still held by CGameFramework::Game: the framework is torn down among
// the exit handlers, whatever order the statics it reaches were made in.

#include "framework/game/GameFramework.h"

#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace
{
char ChildFolder[4096];

void RemoveChildFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(ChildFolder, ignored);
}
} // namespace

TEST(FrameworkExitDeathTest, FrameworkStillHeldAtExitIsTornDownCleanly)
{
    CTempWorkingFolder folder;
    // The child starts the test binary afresh: a fork would inherit the renderer's worker threads from earlier tests
    // in this process without the threads themselves, and the renderer's own exit handler then waits for them forever.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The child made its own folder; removed after the framework's teardown, which runs among the exit
            // handlers registered after this one.
            std::snprintf(ChildFolder, sizeof(ChildFolder), "%s", folder.Path().c_str());
            std::atexit(RemoveChildFolder);
            NewTestFramework(); // held by CGameFramework::Game only
            std::fflush(stdout);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
