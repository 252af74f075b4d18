// A tool or test that ends with its framework still held by CGameFramework::Game: the framework is torn down among
// the exit handlers, whatever order the statics it reaches were made in.

#include "framework/game/GameFramework.h"

#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

TEST(FrameworkExitDeathTest, FrameworkStillHeldAtExitIsTornDownCleanly)
{
    CTempWorkingFolder folder;
    // The child is a fork of this process: it runs in the same temporary folder and leaves it to the parent.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            NewTestFramework(); // held by CGameFramework::Game only
            std::fflush(stdout);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
