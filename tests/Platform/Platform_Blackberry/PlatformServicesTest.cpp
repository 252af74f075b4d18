/*
 * Checks what the platform layer prints and what its clocks return. Printed output is judged by
 * running a call inside CaptureStdoutOf and comparing the captured text, so reports, log lines and
 * message boxes share one form of test. The clock tests compare TimeGetSeconds and TimeGetMs with
 * the system clock and with the tick counter. The frame step and the ads flag outlive a single
 * test, so the tests that change them put them back at the end.
 */
#include "Platform/Platform_Blackberry/ClientAds.h"
#include "Platform/Platform_Blackberry/PlatformAnalytics.h"
#include "Platform/Platform_Blackberry/PlatformNetworking.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/Platform_Blackberry/SocialNetwork.h"

#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

// A passing condition prints nothing. The exact text "Assert!" marks a bare check and is completed
// with the expression, file and line, while a longer text such as "Assert! said" is printed as
// formatted.
TEST(Reports, PrintTheFormattedTextWhenTheConditionFailsAndABareCheckSaysWhatFailedWhere)
{
    EXPECT_EQ(CaptureStdoutOf([] { RQAssert(true, "x", "f", 1, "Assert!"); }), "");
    EXPECT_EQ(CaptureStdoutOf([] { RQAssert(false, "a != b", "src/f.cpp", 12, "Assert!"); }),
              "Assert! a != b failed at src/f.cpp:12\n");
    EXPECT_EQ(CaptureStdoutOf([] { RQWarning(false, L"p", L"src/g", 3, L"Assert!"); }), "Assert! p failed at src/g:3\n");
    EXPECT_EQ(CaptureStdoutOf([] { RQWarning(false, "x", "f", 1, "Assert! said"); }), "Assert! said\n");
    EXPECT_EQ(CaptureStdoutOf([] { RQWarning(false, "x", "f", 1, "%s %d", "100%d", 5); }), "100%d 5\n");
    EXPECT_EQ(CaptureStdoutOf([] { RQWarning(false, L"x", L"f", 1, L"w%d", 7); }), "w7\n");
    EXPECT_EQ(CaptureStdoutOf([] { RQAssert(true, L"x", L"f", 1, L"w"); }), "");
    EXPECT_EQ(CaptureStdoutOf([] { RQDebugBreak(); }), "");

    // The text is cut at 2047 characters and the line feed is added after the cut, so 3000
    // characters still end in a complete line.
    std::string longText(3000, 'a');
    EXPECT_EQ(CaptureStdoutOf([&] { RQAssert(false, "x", "f", 1, "%s", longText.c_str()); }),
              std::string(2047, 'a') + "\n");
}

// A message is a line: one without its line feed gets it.
TEST(PlatformLog, WritesTheTextAsItStandsEndingTheLine)
{
    EXPECT_EQ(CaptureStdoutOf([] { CPlatformServices::OutputDebugLog(CString("50%s\n")); }), "50%s\n");
    // The string's own length counts, not its first null: three characters go in and four come out
    // with the line feed.
    EXPECT_EQ(CaptureStdoutOf([] { CPlatformServices::OutputDebugLog(CString("a\0b", 3)); }), std::string("a\0b\n", 4));
    int written = 0;
    EXPECT_EQ(CaptureStdoutOf([&] { written = CPlatformServices::OutputDebugLogf("%d-%s", 4, "%x"); }), "4-%x\n");
    // The count leaves out the added line feed: "4-%x" is four characters.
    EXPECT_EQ(written, 4);
    std::string longText(3000, 'b');
    EXPECT_EQ(CaptureStdoutOf([&] { CPlatformServices::OutputDebugLogf("%s", longText.c_str()); }),
              std::string(2047, 'b') + "\n");
    EXPECT_EQ(CaptureStdoutOf([&] { written = CPlatformServices::OutputDebugLogf(L"%d and %s", 2, L"w"); }), "2 and w\n");
    // The wide overload returns the number of conversions, here %d and %s, and not the seven
    // characters of the text.
    EXPECT_EQ(written, 2);
}

TEST(Clocks, WallClockIsTheEpochTimeAndTicksAreMonotonic)
{
    // Each reading is bracketed by two readings of the clock it is checked against, so load cannot skew it.
    auto epoch = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    double before = epoch();
    double seconds = TimeGetSeconds();
    double after = epoch();
    EXPECT_GE(seconds, before - 1e-3);
    EXPECT_LE(seconds, after + 1e-3);

    before = TimeGetSeconds();
    double ms = TimeGetMs();
    after = TimeGetSeconds();
    EXPECT_GE(ms, before * 1000.0 - 1e-3);
    EXPECT_LE(ms, after * 1000.0 + 1e-3);

    uint64_t rate = TimeGetTickRate();
    ASSERT_GT(rate, 0u);
    // A wall-clock reading bracketed by two tick readings: the brackets bound how far a preemption can skew it.
    struct Reading
    {
        double Wall;
        double Ticks;
        double Uncertainty;
    };
    // Places a wall-clock reading at the midpoint of two tick readings and keeps their distance as
    // its uncertainty. With a rate of 1000, ticks 100 and 104 give Ticks 0.102 and Uncertainty
    // 0.004.
    auto read = [rate] {
        uint64_t before = TimeGetTicks();
        double wall = TimeGetSeconds();
        uint64_t after = TimeGetTicks();
        EXPECT_GE(after, before);
        double r = static_cast<double>(rate);
        return Reading{wall, (static_cast<double>(before) + static_cast<double>(after)) / 2.0 / r,
                       static_cast<double>(after - before) / r};
    };
    Reading first = read();
    uint64_t last = TimeGetTicks();
    // Spin on the clock itself for 50 ms of wall time; the ticks never go back.
    while (TimeGetSeconds() - first.Wall < 0.05)
    {
        uint64_t now = TimeGetTicks();
        ASSERT_GE(now, last);
        last = now;
    }
    Reading second = read();
    // The two clocks may count from different origins, so only their advances are compared, within
    // 2 ms plus the width of both brackets.
    EXPECT_NEAR(second.Ticks - first.Ticks, second.Wall - first.Wall,
                0.002 + first.Uncertainty + second.Uncertainty);
    TimeInit();
}

TEST(Clocks, AFrameStepMovesSecondsByExactlyTheStepPerFrameAndTheRealClockContinuesAfterIt)
{
    TimeInit();
    TimeSetFrameStep(0.05);
    const double start = TimeGetSeconds();
    // Within a frame the clock stands still, whatever time passes.
    const uint64_t until = TimeGetTicks() + TimeGetTickRate() / 500;
    // Ticks go on while the stepped seconds stand still, so they can time this wait of 2 ms.
    while (TimeGetTicks() < until)
    {
    }
    EXPECT_EQ(TimeGetSeconds(), start);
    // Summed up step by step because the comparison below is exact: start + 20 * 0.05 could round
    // differently.
    double expected = start;
    for (int frame = 0; frame < 20; ++frame)
    {
        TimeAdvanceFrame();
        expected += 0.05;
        ASSERT_EQ(TimeGetSeconds(), expected) << frame;
    }
    EXPECT_DOUBLE_EQ(TimeGetMs(), expected * 1000.0);
    // A new step applies from the next frame on; the clock keeps its place.
    TimeSetFrameStep(0.02);
    EXPECT_EQ(TimeGetSeconds(), expected);
    TimeAdvanceFrame();
    EXPECT_EQ(TimeGetSeconds(), expected + 0.02);

    // Back to the clock: it goes on from where the stepped clock stood, and moves again.
    const double stepped = TimeGetSeconds();
    // A step of zero returns to the real clock. The stepped clock has run 20 * 0.05 + 0.02 = 1.02
    // s in far less real time, so resuming at plain wall time would jump backwards and fail the
    // first check.
    TimeSetFrameStep(0.0);
    const double real = TimeGetSeconds();
    EXPECT_GE(real, stepped);
    EXPECT_LT(real - stepped, 0.5);
    TimeAdvanceFrame();
    const uint64_t later = TimeGetTicks() + TimeGetTickRate() / 200;
    while (TimeGetTicks() < later)
    {
    }
    EXPECT_GT(TimeGetSeconds(), real);
    TimeInit();
}

TEST(PlatformServices, SleepZeroReturnsAndCallstackIsLeftAlone)
{
    CPlatformServices::Sleep(0);
    EXPECT_FALSE(GEnableCallstackCapture);
}

TEST(PlatformServices, MessageBoxBecomesALogLine)
{
    bool result = false;
    // The caption comes first, then the text, and the call returns true at once without waiting
    // for a button.
    EXPECT_EQ(CaptureStdoutOf([&] { result = CPlatformServices::MessageBoxOK(CString("m"), CString("c")); }), "c : m\n");
    EXPECT_TRUE(result);
    CPlatformServices::CreateLogWindow(CString("log"));
    CPlatformServices::ExecuteShellCommand(CString("ls"), CString(""), CString(""));
    EXPECT_EQ(CaptureStdoutOf([] { CPlatformServices::Shutdown(); }), "");
}

TEST(PlatformServices, NeutralServicesDoNothingAndAdsKeepTheirFlag)
{
    std::string out = CaptureStdoutOf([] {
        CPlatformNetworking::Init();
        CPlatformNetworking::Cleanup();
        CPlatformAnalytics::TrackEvent(CString("c"), CString("a"), CString("l"), 1);
        CPlatformAnalytics::TrackPageView(CString("p"));
        CSocialNetwork::ShareMessage(CString("t"), CString("m"));
        CClientAds::ShowInterstitialAd();
    });
    EXPECT_EQ(out, "");
    EXPECT_FALSE(CClientAds::AreAdsShown());
    CClientAds::ShowAds(true);
    EXPECT_TRUE(CClientAds::AreAdsShown());
    CClientAds::ShowAds(false);
    EXPECT_FALSE(CClientAds::AreAdsShown());
}
