#pragma once
// The README run's own events, pictures and all, with its random seed, up to its last picture in the dungeon: run once
// for every test of this program that reads its log, its frames or what its probes saw (again at every repetition of
// the suite), since a whole run takes minutes under the checkers. The online steps after it talk to a web service,
// which these tests do not start. Each test keeps its own name in the suite.

#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class ThreadDemoReadmeRun : public testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite()
    {
        Folder.reset();
        Log.clear();
    }

    // Pictures the run takes besides its own, named trip<frame>.png in the working folder: over the whole trip to the
    // hollow and back, every second frame while the loading screen may show and every fourth after it.
    static std::vector<int> TripFrames()
    {
        std::vector<int> frames;
        for (int frame = 150; frame <= 520; frame += frame < 430 ? 2 : 4)
            frames.push_back(frame);
        return frames;
    }

    static std::unique_ptr<CTempWorkingFolder> Folder;
    static std::string Log;
    static int Result;
};
