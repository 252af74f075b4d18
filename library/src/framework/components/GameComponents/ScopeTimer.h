#pragma once
// Times the span from its construction to its destruction and hands it to the framework's profiler under its name.
// While no profiler has profiling switched on it costs one flag test on entry and one pointer test on exit, inline.
//
// Entries are keyed by the name's address, so each timing site keeps its name in one string for the whole run:
//   SCOPE_TIMER(L"CGameFramework::Render")

#include "framework/core/BaseString.h"

#include <atomic>
#include <cstdint>

class CScopeTimer
{
public:
    // With print the span is always recorded and logged at the end ("SCOPE TIMER: <name> took <ms>milliseconds");
    // without it only while profiling is on and not paused. Nothing without a framework or a profiler.
    CScopeTimer(const CString& name, bool print) : Print(print)
    {
        if (print || ProfilersOn.load(std::memory_order_relaxed) > 0)
            Start(name);
    }
    ~CScopeTimer()
    {
        if (Entry)
            Finish();
    }

    CScopeTimer(const CScopeTimer&) = delete;
    CScopeTimer& operator=(const CScopeTimer&) = delete;

    // Whether a scope that does not print would record now; a caller that must look up the name first asks this
    // before it does.
    static bool IsRecording();

    // Microseconds of the monotonic clock.
    static uint64_t GetMicroseconds();

    // How many profilers have profiling switched on; kept by the profiler, so a timer can skip the look-up.
    static std::atomic<int> ProfilersOn;

private:
    void Start(const CString& name);
    void Finish();

    uint64_t StartTime = 0;
    bool Print;
    const void* Entry = nullptr;
    const CString* Name = nullptr;
};

#define SCOPE_TIMER_JOIN2(a, b) a##b
#define SCOPE_TIMER_JOIN(a, b) SCOPE_TIMER_JOIN2(a, b)
// The site's name is built once, from a wide literal, on the first pass.
#define SCOPE_TIMER_PRINT(wideName, print)                                                                             \
    static const CString SCOPE_TIMER_JOIN(ScopeTimerName_, __LINE__)(wideName);                                        \
    CScopeTimer SCOPE_TIMER_JOIN(ScopeTimer_, __LINE__)(SCOPE_TIMER_JOIN(ScopeTimerName_, __LINE__), print)
#define SCOPE_TIMER(wideName) SCOPE_TIMER_PRINT(wideName, false)
