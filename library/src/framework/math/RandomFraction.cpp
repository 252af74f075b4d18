#include "framework/math/RandomFraction.h"

#include <cstdlib>

namespace
{
int LibraryRand()
{
    return std::rand();
}

RandomIntegerSource Source = LibraryRand;
} // namespace

int RandomInteger()
{
    return Source();
}

float RandomFraction()
{
    return static_cast<float>(static_cast<unsigned int>(RandomInteger()) % 32767u) / 32767.0f;
}

void SetRandomIntegerSource(RandomIntegerSource source)
{
    Source = source ? source : LibraryRand;
}
