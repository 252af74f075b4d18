#pragma once
// Gathers the timings of the named scopes (CScopeTimer) per scope name. Scope names are keyed by the address of the
// one string each timing site keeps for the whole run, so a lookup never compares text. While profiling is on and the
// screen shown under "profilerscreen" was there when it was switched on, each update shows one row per scope in the
// screen's list "Results": how often it ran since the previous update and how long that took.
//
// Scopes are timed on the loader thread too, so the table and the timings are guarded by one lock. Timings that no
// update empties (profiling on without its screen, printing timers while profiling is off) are bounded per entry.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

class CUIScreen;

class CGameComponent_PerformanceProfiler : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    struct CTimerEntry
    {
        uint64_t Start; // microseconds
        uint64_t End;
    };

    struct CProfileEntry
    {
        const CString* Name = nullptr; // not owned; outlives the profiler
        std::vector<CTimerEntry> Timings;
        int ListItemId = -1;
    };

    // Older timings are dropped, half at a time, once an entry holds this many.
    static const size_t MaxTimingsPerEntry = 4096;

    explicit CGameComponent_PerformanceProfiler(const CIndexedString& name);
    ~CGameComponent_PerformanceProfiler() override;

    // Switches profiling on or off; either way every entry is discarded (rows already shown stay). Switching on takes
    // the screen shown under "profilerscreen" now; without one profiling runs without display.
    void EnableProfiling(bool enable);
    void PauseProfiling(bool pause) { Paused = pause; }
    bool IsEnabled() const { return Enabled; }
    bool IsPaused() const { return Paused; }

    // Shows what the scopes recorded since the previous update and empties the timings, when a profiler screen is
    // held. A screen without a list "Results" switches profiling off.
    void Update(float dt) override;
    // "EnableProfiler(bool)".
    void RegisterScriptFunctions(void* instance, CScript* script) const override;

    CUIScreen* GetScreen() const { return Screen.Get(); }

    // The entry of that name's address, made when there is none.
    CProfileEntry* GetProfileEntry(const CString& name);
    void AddProfileTimingEntry(const CString& name, uint64_t start, uint64_t end);
    // Appends one timing to the entry a timer looked up for that name, unless the entry has been discarded since.
    void AddTiming(const CString& name, const CProfileEntry* entry, uint64_t start, uint64_t end);

    // A copy of the entry's timings, taken under the lock; empty when there is no entry for the address.
    std::vector<CTimerEntry> GetTimings(const CString& name);
    size_t GetNumProfileEntries();

private:
    void ClearEntries();
    // Sets Enabled and keeps the scope timers' count of profilers switched on.
    void SetEnabled(bool enable);

    std::map<const CString*, CProfileEntry*> ProfileEntries;
    // Read by timers on the loader thread while the main thread switches them.
    std::atomic<bool> Enabled{false};
    std::atomic<bool> Paused{false};
    CThreadCriticalSection ProfileLock;
    CSmartPointer<CUIScreen> Screen;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_PerformanceProfiler)
