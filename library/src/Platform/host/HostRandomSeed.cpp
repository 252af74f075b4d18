/*
 * Picks the seed of a run from the environment or from the caller's fallback. Choose reads the
 * variable and leaves the judging to Parse; text that Parse refuses is logged and the fallback
 * stands.
 */
#include "Platform/host/HostRandomSeed.h"

#include "framework/core/LogOutput.h"

#include <cstdlib>

const char* const CHostRandomSeed::EnvironmentVariable = "HOLLOWPINE_RANDOM_SEED";

bool CHostRandomSeed::Parse(const char* text, unsigned int& seed)
{
    if (!text || !*text)
        return false;
    unsigned long long value = 0;
    for (const char* c = text; *c; ++c)
    {
        // strtoul would take a sign, leading spaces and wrap a negative number round: none of them is a seed.
        if (*c < '0' || *c > '9')
            return false;
        value = value * 10 + static_cast<unsigned long long>(*c - '0');
        // Tested after each digit, so value is at most 42949672959 here and the 64-bit sum cannot
        // wrap, however long the text is.
        if (value > 0xFFFFFFFFull)
            return false;
    }
    seed = static_cast<unsigned int>(value);
    return true;
}

unsigned int CHostRandomSeed::Choose(unsigned int fallback)
{
    const char* text = std::getenv(EnvironmentVariable);
    // A variable that is set but empty goes on to Parse, which refuses it, and so gets the
    // warning.
    if (!text)
        return fallback;
    unsigned int seed = 0;
    if (Parse(text, seed))
        return seed;
    CLogOutput::Printf("WARNING: %s '%s' is not a whole number from 0 to 4294967295; the seed is %u\n",
                       EnvironmentVariable, text, fallback);
    return fallback;
}
