/*
 * Serves each draw from the calling thread's own rand_r state once UseOwnRandomSequence has run
 * there, and from the shared Source otherwise.
 */
#include "framework/math/RandomFraction.h"

#include <cstdlib>

namespace
{
int LibraryRand()
{
    return std::rand();
}

RandomIntegerSource Source = LibraryRand;
thread_local bool OwnSequence = false;
thread_local unsigned int OwnState = 0;
} // namespace

int RandomInteger()
{
    if (OwnSequence)
        return rand_r(&OwnState);
    return Source();
}

float RandomFraction()
{
    // A draw of 32767 wraps to 0, so 1 is never returned.
    return static_cast<float>(static_cast<unsigned int>(RandomInteger()) % 32767u) / 32767.0f;
}

void SetRandomIntegerSource(RandomIntegerSource source)
{
    Source = source ? source : LibraryRand;
}

void UseOwnRandomSequence(unsigned int seed)
{
    OwnSequence = true;
    OwnState = seed;
}
