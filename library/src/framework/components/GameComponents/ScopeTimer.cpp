#include "framework/components/GameComponents/ScopeTimer.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/components/GameComponents/GameComponent_PerformanceProfiler.h"
#include "framework/core/LogOutput.h"
#include "framework/game/GameFramework.h"

#include <algorithm>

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
    return static_cast<uint64_t>(TimeGetMs() * 1000.0);
}

CScopeTimer::CScopeTimer(const CString& name, bool print) : Print(print)
{
    CGameComponent_PerformanceProfiler* profiler = GetProfiler();
    if (!profiler)
        return;
    if (!print && (!profiler->IsEnabled() || profiler->IsPaused()))
        return;
    Entry = profiler->GetProfileEntry(name);
    Name = &name;
    StartTime = GetMicroseconds();
}

CScopeTimer::~CScopeTimer()
{
    if (!Entry)
        return;
    // The wall clock may be set back while the scope runs: such a span counts as zero.
    const uint64_t end = std::max(GetMicroseconds(), StartTime);
    // The profiler may have gone with its framework while the scope ran.
    if (CGameComponent_PerformanceProfiler* profiler = GetProfiler())
        profiler->AddTiming(*Name, static_cast<const CGameComponent_PerformanceProfiler::CProfileEntry*>(Entry),
                            StartTime, end);
    if (Print)
        CLogOutput::OutputString(CString("SCOPE TIMER: ") + *Name + " took " +
                                 CString::Printf("%.1f", static_cast<float>(end - StartTime) / 1000.0f) +
                                 "milliseconds\n");
}
