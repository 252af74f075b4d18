/*
 * Measures how long a scope runs and reports it to the running game's profiler. Start looks up the
 * profile entry and stamps the time; Finish stamps the end, adds the timing and may log it. A
 * non-null Entry is what tells the destructor that Start got through.
 */
#include "framework/components/GameComponents/ScopeTimer.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/GameComponents/GameComponent_PerformanceProfiler.h"
#include "framework/core/LogOutput.h"
#include "framework/game/GameFramework.h"

namespace
{
CGameComponent_PerformanceProfiler* GetProfiler()
{
    CGameFramework* game = CGameFramework::Game.Get();
    return game ? game->Profiler.Get() : nullptr;
}
} // namespace

uint64_t CScopeTimer::GetMicroseconds()
{
    // The monotonic clock: the wall clock can be set back while a scope runs, and end - start would wrap.
    const uint64_t ticks = TimeGetTicks();
    const uint64_t rate = TimeGetTickRate();
    // Whole seconds are scaled apart from the remainder, so the product does not overflow as ticks
    // * 1000000 would: 2,500,000,000 ticks at 1,000,000,000 per second give 2,000,000 + 500,000.
    return ticks / rate * 1000000u + ticks % rate * 1000000u / rate;
}

bool CScopeTimer::IsRecording()
{
    const CGameComponent_PerformanceProfiler* profiler = GetProfiler();
    return profiler && profiler->IsEnabled() && !profiler->IsPaused();
}

std::atomic<int> CScopeTimer::ProfilersOn{0};

void CScopeTimer::Start(const CString& name)
{
    CGameComponent_PerformanceProfiler* profiler = GetProfiler();
    if (!profiler)
        return;
    if (!Print && (!profiler->IsEnabled() || profiler->IsPaused()))
        return;
    Entry = profiler->GetProfileEntry(name);
    Name = &name;
    // Taken last, so the entry look-up is not counted in the span.
    StartTime = GetMicroseconds();
}

void CScopeTimer::Finish()
{
    // Taken first, so the profiler's own work stays out.
    const uint64_t end = GetMicroseconds();
    // The profiler may have gone with its framework while the scope ran.
    if (CGameComponent_PerformanceProfiler* profiler = GetProfiler())
        profiler->AddTiming(*Name, static_cast<const CGameComponent_PerformanceProfiler::CProfileEntry*>(Entry),
                            StartTime, end);
    if (Print)
        CLogOutput::OutputString(CString("SCOPE TIMER: ") + *Name + " took " +
                                 CString::Printf("%.1f", static_cast<float>(end - StartTime) / 1000.0f) +
                                 "milliseconds\n");
}
