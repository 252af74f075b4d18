// The seed a run's environment may name in place of the clock's or a scripted run's.
#include "Platform/host/HostRandomSeed.h"

#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// Sets the variable for one test and takes it away again.
class HostRandomSeedTest : public testing::Test
{
protected:
    // This runs after a failed assertion as well, so a seed named by one test cannot reach the
    // next test in the same process, where Choose would read it.
    void TearDown() override { unsetenv(CHostRandomSeed::EnvironmentVariable); }
};
} // namespace

TEST_F(HostRandomSeedTest, ParseTakesOnlyWholeNumbersThatFitASeed)
{
    // The rows sit on the edges of the range: 4294967295 is the largest 32-bit value, 4294967296
    // is one past it, and the row of twenty nines overflows 64 bits too. A parser that wrapped or
    // stopped at the first bad character would accept some of the refused rows.
    const struct
    {
        const char* Text;
        bool Accepted;
        unsigned int Seed;
    } cases[] = {{"0", true, 0u},          {"42", true, 42u},      {"4294967295", true, 4294967295u},
                 {"4294967296", false, 0}, {"-1", false, 0},       {"+7", false, 0},
                 {" 7", false, 0},         {"7 ", false, 0},       {"7x", false, 0},
                 {"", false, 0},           {"99999999999999999999", false, 0}};
    for (const auto& c : cases)
    {
        // No row expects 12345, so the second check below shows that a refused text leaves the
        // caller's seed as it was.
        unsigned int seed = 12345u;
        EXPECT_EQ(CHostRandomSeed::Parse(c.Text, seed), c.Accepted) << c.Text;
        EXPECT_EQ(seed, c.Accepted ? c.Seed : 12345u) << c.Text;
    }
    unsigned int seed = 0;
    EXPECT_FALSE(CHostRandomSeed::Parse(nullptr, seed));
}

TEST_F(HostRandomSeedTest, ChooseTakesTheNamedSeedAndFallsBackWithAWarningOnABadOne)
{
    // The shell that started the tests may have set the variable, so it is cleared before the
    // fallback is checked.
    unsetenv(CHostRandomSeed::EnvironmentVariable);
    EXPECT_EQ(CHostRandomSeed::Choose(9u), 9u);

    setenv(CHostRandomSeed::EnvironmentVariable, "31337", 1);
    EXPECT_EQ(CHostRandomSeed::Choose(9u), 31337u);

    setenv(CHostRandomSeed::EnvironmentVariable, "soon", 1);
    unsigned int chosen = 0;
    const std::string log = CaptureStdoutOf([&] { chosen = CHostRandomSeed::Choose(9u); });
    EXPECT_EQ(chosen, 9u);
    EXPECT_NE(log.find("WARNING: HOLLOWPINE_RANDOM_SEED 'soon' is not a whole number from 0 to 4294967295; the seed "
                       "is 9\n"),
              std::string::npos)
        << log;
}
