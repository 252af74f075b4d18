#include "framework/threads/FlagLock.h"

#include <thread>

void CFlagLock::LockContended()
{
    // Wait on plain reads, so the waiters do not keep taking the line from the holder.
    for (unsigned int tries = 0;; ++tries)
    {
        if (!Held.load(std::memory_order_relaxed) && !Held.exchange(true, std::memory_order_acquire))
            return;
        if (tries >= 64)
            std::this_thread::yield();
    }
}
