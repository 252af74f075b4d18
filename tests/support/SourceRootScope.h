#pragma once
// Makes the source tree's root the working folder while it lives: the demo's levels, templates and scripts name their
// files from there, as the game names them from its own folder.

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

class CSourceRootScope
{
public:
    CSourceRootScope()
    {
        char buffer[4096];
        Previous = getcwd(buffer, sizeof(buffer)) ? buffer : ".";
        EXPECT_EQ(chdir((TEST_DATA_DIR + "/../..").c_str()), 0);
    }
    ~CSourceRootScope() { EXPECT_EQ(chdir(Previous.c_str()), 0); }
    CSourceRootScope(const CSourceRootScope&) = delete;
    CSourceRootScope& operator=(const CSourceRootScope&) = delete;

private:
    std::string Previous;
};
