/*
 * Holds the pending stop as one atomic int; relaxed order suffices because no other data is
 * published through it.
 */
#include "framework/core/StopRequest.h"

#include <atomic>

namespace
{
// Lock-free, so a signal handler may store it.
std::atomic<int> StopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the stop request is set from a signal handler");
} // namespace

bool IsStopRequested() { return StopSignal.load(std::memory_order_relaxed) != 0; }

int GetStopSignal() { return StopSignal.load(std::memory_order_relaxed); }

// Signal 0 is stored as -1, since 0 means no request; a later call overwrites.
void RequestStop(int signal) { StopSignal.store(signal != 0 ? signal : -1, std::memory_order_relaxed); }

void ClearStopRequest() { StopSignal.store(0, std::memory_order_relaxed); }
