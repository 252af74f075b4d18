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

TEST(Reports, PrintOnlyTheFormattedTextWhenTheConditionFails)
{
    EXPECT_EQ(CaptureStdoutOf([] { RQAssert(true, "x", "f", 1, "Assert!"); }), "");
    EXPECT_EQ(CaptureStdoutOf([] { RQAssert(false, "x", "f", 1, "Assert!"); }), "Assert!");
    EXPECT_EQ(CaptureStdoutOf([] { RQWarning(false, "x", "f", 1, "%s %d", "100%d", 5); }), "100%d 5");
    EXPECT_EQ(CaptureStdoutOf([] { RQWarning(false, L"x", L"f", 1, L"w%d", 7); }), "w7");
    EXPECT_EQ(CaptureStdoutOf([] { RQAssert(true, L"x", L"f", 1, L"w"); }), "");
    EXPECT_EQ(CaptureStdoutOf([] { RQDebugBreak(); }), "");

    std::string longText(3000, 'a');
    EXPECT_EQ(CaptureStdoutOf([&] { RQAssert(false, "x", "f", 1, "%s", longText.c_str()); }), std::string(2047, 'a'));
}

TEST(PlatformLog, WritesTheTextAsItStands)
{
    EXPECT_EQ(CaptureStdoutOf([] { CPlatformServices::OutputDebugLog(CString("50%s\n")); }), "50%s\n");
    EXPECT_EQ(CaptureStdoutOf([] { CPlatformServices::OutputDebugLog(CString("a\0b", 3)); }), std::string("a\0b", 3));
    int written = 0;
    EXPECT_EQ(CaptureStdoutOf([&] { written = CPlatformServices::OutputDebugLogf("%d-%s", 4, "%x"); }), "4-%x");
    EXPECT_EQ(written, 4);
    std::string longText(3000, 'b');
    EXPECT_EQ(CaptureStdoutOf([&] { CPlatformServices::OutputDebugLogf("%s", longText.c_str()); }), std::string(2047, 'b'));
    EXPECT_EQ(CaptureStdoutOf([&] { written = CPlatformServices::OutputDebugLogf(L"%d and %s", 2, L"w"); }), "2 and w");
    EXPECT_EQ(written, 2);
}

TEST(Clocks, WallClockIsTheEpochTimeAndTicksAreMonotonic)
{
    double epoch = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    double seconds = TimeGetSeconds();
    double ms = TimeGetMs();
    EXPECT_NEAR(seconds, epoch, 1.0);
    EXPECT_NEAR(ms, seconds * 1000.0, 50.0);

    uint64_t rate = TimeGetTickRate();
    ASSERT_GT(rate, 0u);
    uint64_t ticks = TimeGetTicks();
    double start = TimeGetSeconds();
    uint64_t last = ticks;
    // Spin on the clock itself for 50 ms of wall time.
    while (TimeGetSeconds() - start < 0.05)
    {
        uint64_t now = TimeGetTicks();
        ASSERT_GE(now, last);
        last = now;
    }
    double tickSeconds = static_cast<double>(last - ticks) / static_cast<double>(rate);
    EXPECT_NEAR(tickSeconds, 0.05, 0.01);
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
    EXPECT_EQ(CaptureStdoutOf([&] { result = CPlatformServices::MessageBoxOK(CString("m"), CString("c")); }), "c : m");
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
