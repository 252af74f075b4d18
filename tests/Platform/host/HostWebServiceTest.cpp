// The web service a run's environment may name in place of the game's default one.
#include "Platform/host/HostWebService.h"

#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// Sets the variable for one test and takes it away again.
class HostWebServiceTest : public testing::Test
{
protected:
    // Clears the variable even when a test stops early, so the next test's Choose does not see
    // this one's address.
    void TearDown() override { unsetenv(CHostWebService::EnvironmentVariable); }
};
} // namespace

TEST_F(HostWebServiceTest, OnlyAnHttpSchemeAndAHostWithAPortAreABaseAddress)
{
    const struct
    {
        const char* Text;
        bool Accepted;
    } cases[] = {{"http://127.0.0.1:40123", true}, {"http://localhost", true},     {"http://web-1.example:80", true},
                 {"http://", false},               {"https://127.0.0.1:1", false}, {"127.0.0.1:8088", false},
                 {"http://a/b", false},            {"http://a?x=1", false},        {"http://a b", false},
                 {"http://a\n", false},            {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CHostWebService::IsBaseUrl(c.Text), c.Accepted) << c.Text;
    EXPECT_FALSE(CHostWebService::IsBaseUrl(nullptr));
}

TEST_F(HostWebServiceTest, ChooseTakesTheNamedServiceAndFallsBackWithAWarningOnABadOne)
{
    // The fallback's port differs from those set below, so each check shows which of the two
    // addresses was taken.
    const CString fallback("http://127.0.0.1:8088");
    unsetenv(CHostWebService::EnvironmentVariable);
    EXPECT_EQ(CHostWebService::Choose(fallback), fallback);

    setenv(CHostWebService::EnvironmentVariable, "http://127.0.0.1:40123", 1);
    EXPECT_EQ(CHostWebService::Choose(fallback), CString("http://127.0.0.1:40123"));

    // This address is good but for its path. The whole value is dropped in favour of the fallback;
    // it is not cut down to the part that would pass.
    setenv(CHostWebService::EnvironmentVariable, "http://127.0.0.1:1/x", 1);
    CString chosen;
    const std::string log = CaptureStdoutOf([&] { chosen = CHostWebService::Choose(fallback); });
    EXPECT_EQ(chosen, fallback);
    EXPECT_NE(log.find("WARNING: HOLLOWPINE_WEBSERVICE 'http://127.0.0.1:1/x' is not an address of the form "
                       "http://host:port; the web service is http://127.0.0.1:8088\n"),
              std::string::npos)
        << log;
}
