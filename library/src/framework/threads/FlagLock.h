#pragma once
// A lock held for a few stores at a time and never taken twice by one thread: a flag taken by one atomic exchange
// costs a fraction of a mutex's lock and unlock and takes one byte. A thread that finds it held spins briefly, then
// yields until it is free. It meets the standard's lockable shape, so std::lock_guard holds it.

#include <atomic>

class CFlagLock
{
public:
    void lock()
    {
        if (Held.exchange(true, std::memory_order_acquire))
            LockContended();
    }
    void unlock() { Held.store(false, std::memory_order_release); }

private:
    void LockContended();

    std::atomic<bool> Held{false};
};
