#include "framework/components/GameComponents/ScopeTimer.h"

#include "framework/components/GameComponents/GameComponent_PerformanceProfiler.h"
#include "framework/game/GameFramework.h"
#include "support/LogLines.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
class ScopeTimerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CaptureStdoutOf([&] { Game = NewTestFramework(); });
        Profiler = Game->Profiler.Get();
    }
    void TearDown() override
    {
        CaptureStdoutOf([&] { delete Game; });
    }

    CTempWorkingFolder Folder;
    CGameFramework* Game = nullptr;
    CGameComponent_PerformanceProfiler* Profiler = nullptr;
};

const CString SiteName("Test::Scope");
} // namespace

TEST(ScopeTimer, WithoutAFrameworkRecordsAndPrintsNothing)
{
    ASSERT_EQ(CGameFramework::Game.Get(), nullptr);
    CLogLines log;
    const std::string out = CaptureStdoutOf([] { CScopeTimer timer(SiteName, true); });
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(log.Text.empty());
}

TEST_F(ScopeTimerTest, PrintingTimerRecordsAndLogsWhileProfilingIsOff)
{
    CLogLines log;
    ASSERT_FALSE(Profiler->IsEnabled());
    const std::string out = CaptureStdoutOf([] { CScopeTimer timer(SiteName, true); });
    const std::string prefix = "SCOPE TIMER: Test::Scope took ", suffix = "milliseconds\n";
    ASSERT_GT(log.Text.size(), prefix.size() + suffix.size());
    EXPECT_EQ(log.Text.substr(0, prefix.size()), prefix);
    EXPECT_EQ(log.Text.substr(log.Text.size() - suffix.size()), suffix);
    // One decimal, no blank before the unit: "0.0milliseconds".
    EXPECT_EQ(log.Text[log.Text.size() - suffix.size() - 2], '.');
    EXPECT_EQ(out, log.Text);
    const auto timings = Profiler->GetTimings(SiteName);
    ASSERT_EQ(timings.size(), 1u);
    EXPECT_LE(timings[0].Start, timings[0].End);
}

TEST_F(ScopeTimerTest, SilentTimerRecordsOnlyWhileEnabledAndNotPaused)
{
    { CScopeTimer off(SiteName, false); }
    EXPECT_EQ(Profiler->GetNumProfileEntries(), 0u);

    Profiler->EnableProfiling(true);
    { CScopeTimer on(SiteName, false); }
    EXPECT_EQ(Profiler->GetTimings(SiteName).size(), 1u);

    // Opened while paused: nothing, even when the pause ends first. Opened before the pause: the whole span.
    {
        CScopeTimer before(SiteName, false);
        Profiler->PauseProfiling(true);
        CScopeTimer during(SiteName, false);
        Profiler->PauseProfiling(false);
    }
    EXPECT_EQ(Profiler->GetTimings(SiteName).size(), 2u);

    // Two sites with the same text are two entries; enabling again empties the table.
    const CString sameText("Test::Scope");
    { CScopeTimer other(sameText, false); }
    EXPECT_EQ(Profiler->GetNumProfileEntries(), 2u);
    Profiler->EnableProfiling(true);
    EXPECT_EQ(Profiler->GetNumProfileEntries(), 0u);
}

// Timers skip the profiler look-up while no profiler is switched on: another profiler going, switched on or not,
// must leave the framework's profiler recording, and a profiler gone while on must leave no timer recording later.
TEST_F(ScopeTimerTest, SilentTimerFollowsTheProfilerWhileOthersComeAndGo)
{
    Profiler->EnableProfiling(true);
    for (const bool otherOn : {true, false})
    {
        {
            CGameComponent_PerformanceProfiler other(CIndexedString(CString("OtherProfiler"), CIndexedString::NoNumber));
            other.EnableProfiling(otherOn);
        }
        { CScopeTimer on(SiteName, false); }
    }
    EXPECT_EQ(Profiler->GetTimings(SiteName).size(), 2u);

    Profiler->EnableProfiling(false);
    {
        CGameComponent_PerformanceProfiler other(CIndexedString(CString("OtherProfiler"), CIndexedString::NoNumber));
        other.EnableProfiling(true);
    }
    { CScopeTimer off(SiteName, false); }
    EXPECT_EQ(Profiler->GetNumProfileEntries(), 0u);
    EXPECT_EQ(CScopeTimer::ProfilersOn.load(), 0);
}

TEST_F(ScopeTimerTest, TimingsNothingEmptiesAreBounded)
{
    Profiler->EnableProfiling(true);
    const size_t limit = CGameComponent_PerformanceProfiler::MaxTimingsPerEntry;
    for (size_t i = 0; i < limit + 10; ++i)
        Profiler->AddProfileTimingEntry(SiteName, i, i + 1);
    const auto timings = Profiler->GetTimings(SiteName);
    EXPECT_LE(timings.size(), limit);
    EXPECT_EQ(timings.back().Start, limit + 9);
}

// Runs a loader thread, so ThreadSanitizer runs it too.
class ThreadScopeTimer : public ScopeTimerTest
{
};

TEST_F(ThreadScopeTimer, TimerSurvivesProfilingSwitchedFromAnotherThread)
{
    // The loader thread times its scopes while the main thread switches profiling and so discards entries.
    Profiler->EnableProfiling(true);
    std::atomic<bool> stop{false};
    std::thread loader([&] {
        static const CString loaderSite("CWorld::LoadWorldXml");
        while (!stop)
            CScopeTimer timer(loaderSite, false);
    });
    for (int i = 0; i < 2000; ++i)
    {
        CScopeTimer timer(SiteName, false);
        Profiler->EnableProfiling(true);
    }
    stop = true;
    loader.join();
    EXPECT_LE(Profiler->GetNumProfileEntries(), 2u);
}

TEST_F(ScopeTimerTest, FrameworkPassesAreTimedUnderTheirNames)
{
    Profiler->EnableProfiling(true);
    Game->Update(0.02f);
    Game->Render();
    // Seven sites: the update, the input poll, its two component passes, the UI manager's update (no screens, so
    // none of its screen scopes), the application script's update and the render.
    EXPECT_EQ(Profiler->GetNumProfileEntries(), 7u);
}
