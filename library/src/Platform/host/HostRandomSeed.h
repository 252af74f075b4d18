#pragma once
// The seed of a run's random draws (the C library's rand()). HOLLOWPINE_RANDOM_SEED, when set to a whole number from
// 0 to 4294967295, replaces whatever the run would seed with otherwise (the clock, or a scripted run's fixed seed), so
// that a generated level comes out the same on every run that names the same seed.

class CHostRandomSeed
{
public:
    // The environment variable naming the seed.
    static const char* const EnvironmentVariable;

    // The seed the environment names; the fallback when it names none. A value that is not a whole number in range is
    // reported with a warning and the fallback is used.
    static unsigned int Choose(unsigned int fallback);
    // Decimal digits only, nothing before or after them, at most 4294967295.
    static bool Parse(const char* text, unsigned int& seed);
};
