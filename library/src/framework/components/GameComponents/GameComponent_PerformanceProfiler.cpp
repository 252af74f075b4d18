/*
 * Collects the start and end times of named scopes and turns them into rows of a UI list. A timer
 * looks up its entry with GetProfileEntry and later hands the measured span to AddTiming; Update
 * sums what has gathered, writes the rows and empties the timings for the next round. The on/off
 * state changes through SetEnabled, which keeps a count shared with the scope timers in step.
 * Methods that hold ProfileLock call others that take it again, so the lock has to be re-entrant.
 */
#include "framework/components/GameComponents/GameComponent_PerformanceProfiler.h"

#include "framework/UI/ListBoxWidget.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/UI/UITextWidget.h"
#include "framework/components/GameComponents/ScopeTimer.h"
#include "framework/core/Script.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/DebugRender.h"

IMPLEMENT_OBJECT_CLASS(CGameComponent_PerformanceProfiler, &Class_CGameComponent)

namespace
{
const wchar_t* const SourceFile = L"library/src/framework/components/GameComponents/GameComponent_PerformanceProfiler";

// Rows of the list are this high.
const float RowHeight = 12.0f;

void SetTextIfChanged(CUIWidget* widget, const CString& text)
{
    // The cast gives null for a missing child or one that is not a text widget, and both are
    // skipped.
    if (auto* textWidget = dynamic_cast<CUITextWidget*>(widget))
        if (textWidget->GetText() != text)
            textWidget->SetText(text);
}

// The new row's item, already in the list, or null when the list has no default item.
CUIWidget* AddRow(CListBoxWidget& list, int& listItemId)
{
    CUIWidget* item = list.CreateDefaultItem("profileitem", false, 0);
    if (!item)
        return nullptr;
    for (unsigned int i = 0; i < 2; ++i)
        if (auto* text = dynamic_cast<CUITextWidget*>(item->GetChild(i)))
            text->SetFontStyle("system");
    // The id is the item count just before AddItem: with five rows present the new one gets id 5.
    // Update finds the row again by this id.
    listItemId = static_cast<int>(list.GetNumItems());
    list.AddItem(static_cast<unsigned int>(listItemId), *item);
    item->SetExtent(C2DVector(list.GetExtent().X, RowHeight));
    return item;
}

int luaEnableProfiler(CScript* script)
{
    const bool enable = script->GetBoolArgument(0, false, false);
    CGameFramework* game = CGameFramework::Game.Get();
    if (game && game->Profiler)
        game->Profiler->EnableProfiling(enable);
    return 0;
}

const ScriptFuncInfo ProfilerLuaFuncs[] = {{luaEnableProfiler, "EnableProfiler"}, {nullptr, nullptr}};
} // namespace

CGameComponent_PerformanceProfiler::CGameComponent_PerformanceProfiler(const CIndexedString& name)
    : CGameComponent(name)
{
}

CGameComponent_PerformanceProfiler::~CGameComponent_PerformanceProfiler()
{
    // Switching off first takes this profiler out of the count shared by the scope timers, which
    // outlives it.
    SetEnabled(false);
    ClearEntries();
}

void CGameComponent_PerformanceProfiler::SetEnabled(bool enable)
{
    // The exchange returns the previous state, so the count moves only on a real change: switching
    // on twice adds one, and one switch-off takes it back.
    if (Enabled.exchange(enable) != enable)
        CScopeTimer::ProfilersOn.fetch_add(enable ? 1 : -1);
}

void CGameComponent_PerformanceProfiler::ClearEntries()
{
    // The map owns its entries through raw pointers, so they are deleted before the map is
    // emptied.
    CThreadCriticalSection::CScopedLock lock(ProfileLock, SourceFile, __LINE__);
    for (auto& entry : ProfileEntries)
        delete entry.second;
    ProfileEntries.clear();
}

void CGameComponent_PerformanceProfiler::EnableProfiling(bool enable)
{
    CThreadCriticalSection::CScopedLock lock(ProfileLock, SourceFile, __LINE__);
    SetEnabled(enable);
    CGameFramework* game = Owner ? Owner : CGameFramework::Game.Get();
    // Switching off leaves this null, which also lets go of the screen taken earlier.
    CUIManager* ui = enable && game ? game->UIManager.Get() : nullptr;
    Screen = ui ? ui->GetScreen("profilerscreen") : nullptr;
    // Fresh entries start with row id -1, so ids handed out by an earlier list are not used on a
    // newly taken screen.
    ClearEntries();
}

void CGameComponent_PerformanceProfiler::Update(float)
{
    if (!Enabled || !Screen)
        return;
    // Scopes the UI calls open are kept out of the figures. A screen without its list leaves profiling off until it
    // is switched on again.
    SetEnabled(false);
    auto* list = dynamic_cast<CListBoxWidget*>(Screen->GetChildByName("Results", true, false));
    if (!list)
        return;

    CThreadCriticalSection::CScopedLock lock(ProfileLock, SourceFile, __LINE__);
    for (auto& pair : ProfileEntries)
    {
        CProfileEntry& entry = *pair.second;
        uint64_t total = 0;
        for (const CTimerEntry& timing : entry.Timings)
            total += timing.End - timing.Start;
        // An id of -1 means no row has been made yet. A row the list does not return is made anew,
        // and the entry takes the new id.
        CUIWidget* row = entry.ListItemId >= 0 ? list->GetItemFromID(static_cast<unsigned int>(entry.ListItemId))
                                                : nullptr;
        if (!row)
            row = AddRow(*list, entry.ListItemId);
        if (row)
        {
            SetTextIfChanged(row->GetChild(0), *entry.Name);
            // Times are in microseconds and shown in milliseconds: spans of 1500 and 500 give a
            // count of 2 and 2.000.
            SetTextIfChanged(row->GetChild(1), CString::Printf(" %2d %.3f", static_cast<int>(entry.Timings.size()),
                                                               static_cast<float>(total) / 1000.0f));
        }
        // Emptied even when no row could be made, so the figures cover one update interval.
        entry.Timings.clear();
    }
    const double gameTime = Owner ? Owner->GameTime : 0.0;
    CDebugRender::DrawText(CString::Printf("Game Time: %.2f", gameTime),
                           C2DVector(0.2f, 0.2f + 0.02f * static_cast<float>(ProfileEntries.size())), 1.0f,
                           CColor(0.3f, 1.0f, 0.3f, 1.0f), nullptr);
    SetEnabled(true);
}

void CGameComponent_PerformanceProfiler::RegisterScriptFunctions(void*, CScript* script) const
{
    if (script)
        script->Register(ProfilerLuaFuncs);
}

CGameComponent_PerformanceProfiler::CProfileEntry* CGameComponent_PerformanceProfiler::GetProfileEntry(
    const CString& name)
{
    CThreadCriticalSection::CScopedLock lock(ProfileLock, SourceFile, __LINE__);
    // An unseen address gets a null slot here, filled through the reference below. The address is
    // kept as the key, so a temporary string must not be passed.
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
    // The caller's pointer is only compared, never followed, because it may already be freed.
    if (found == ProfileEntries.end() || found->second != entry)
        return;
    std::vector<CTimerEntry>& timings = found->second->Timings;
    // At 4096 timings the oldest 2048 go, leaving 2049 after the append. Dropping one at a time
    // would shift the whole vector on each call.
    if (timings.size() >= MaxTimingsPerEntry)
        timings.erase(timings.begin(), timings.begin() + MaxTimingsPerEntry / 2);
    timings.push_back(CTimerEntry{start, end});
}

void CGameComponent_PerformanceProfiler::AddProfileTimingEntry(const CString& name, uint64_t start, uint64_t end)
{
    // Held across both calls so that the entry cannot be discarded between lookup and append.
    CThreadCriticalSection::CScopedLock lock(ProfileLock, SourceFile, __LINE__);
    AddTiming(name, GetProfileEntry(name), start, end);
}

std::vector<CGameComponent_PerformanceProfiler::CTimerEntry> CGameComponent_PerformanceProfiler::GetTimings(
    const CString& name)
{
    CThreadCriticalSection::CScopedLock lock(ProfileLock, SourceFile, __LINE__);
    // A plain find, so that asking about an unknown name does not create an entry.
    auto found = ProfileEntries.find(&name);
    return found == ProfileEntries.end() ? std::vector<CTimerEntry>() : found->second->Timings;
}

size_t CGameComponent_PerformanceProfiler::GetNumProfileEntries()
{
    CThreadCriticalSection::CScopedLock lock(ProfileLock, SourceFile, __LINE__);
    return ProfileEntries.size();
}
