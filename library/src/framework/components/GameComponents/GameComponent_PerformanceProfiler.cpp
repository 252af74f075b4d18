#include "framework/components/GameComponents/GameComponent_PerformanceProfiler.h"

IMPLEMENT_OBJECT_CLASS(CGameComponent_PerformanceProfiler, &Class_CGameComponent)

namespace
{
const wchar_t* const SourceFile = L"library/src/framework/components/GameComponents/GameComponent_PerformanceProfiler";
}

CGameComponent_PerformanceProfiler::CGameComponent_PerformanceProfiler(const CIndexedString& name)
    : CGameComponent(name)
{
}

CGameComponent_PerformanceProfiler::~CGameComponent_PerformanceProfiler()
{
    ClearEntries();
}

void CGameComponent_PerformanceProfiler::ClearEntries()
{
    CThreadCriticalSection::CScopedLock lock(ProfileLock, SourceFile, __LINE__);
    for (auto& entry : ProfileEntries)
        delete entry.second;
    ProfileEntries.clear();
}

void CGameComponent_PerformanceProfiler::EnableProfiling(bool enable)
{
    Enabled = enable;
    ClearEntries();
}

void CGameComponent_PerformanceProfiler::Update(float)
{
    // The profiler screen comes with the UI: until one is held, profiling runs without display and the update
    // shows and clears nothing.
}

CGameComponent_PerformanceProfiler::CProfileEntry* CGameComponent_PerformanceProfiler::GetProfileEntry(
    const CString& name)
{
    CThreadCriticalSection::CScopedLock lock(ProfileLock, SourceFile, __LINE__);
    CProfileEntry*& entry = ProfileEntries[&name];
    if (!entry)
    {
        entry = new CProfileEntry();
        entry->Name = &name;
    }
    return entry;
}

void CGameComponent_PerformanceProfiler::AddTiming(const CString& name, const CProfileEntry* entry, uint64_t start,
                                                   uint64_t end)
{
    CThreadCriticalSection::CScopedLock lock(ProfileLock, SourceFile, __LINE__);
    // EnableProfiling may have freed the entry since the timer looked it up: find it again before touching it.
    auto found = ProfileEntries.find(&name);
    if (found == ProfileEntries.end() || found->second != entry)
        return;
    std::vector<CTimerEntry>& timings = found->second->Timings;
    if (timings.size() >= MaxTimingsPerEntry)
        timings.erase(timings.begin(), timings.begin() + MaxTimingsPerEntry / 2);
    timings.push_back(CTimerEntry{start, end});
}

void CGameComponent_PerformanceProfiler::AddProfileTimingEntry(const CString& name, uint64_t start, uint64_t end)
{
    CThreadCriticalSection::CScopedLock lock(ProfileLock, SourceFile, __LINE__);
    AddTiming(name, GetProfileEntry(name), start, end);
}

std::vector<CGameComponent_PerformanceProfiler::CTimerEntry> CGameComponent_PerformanceProfiler::GetTimings(
    const CString& name)
{
    CThreadCriticalSection::CScopedLock lock(ProfileLock, SourceFile, __LINE__);
    auto found = ProfileEntries.find(&name);
    return found == ProfileEntries.end() ? std::vector<CTimerEntry>() : found->second->Timings;
}

size_t CGameComponent_PerformanceProfiler::GetNumProfileEntries()
{
    CThreadCriticalSection::CScopedLock lock(ProfileLock, SourceFile, __LINE__);
    return ProfileEntries.size();
}
