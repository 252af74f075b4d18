#include "framework/memory/MemScratchPad.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/Platform_Blackberry/ThreadManager.h"
#include "framework/game/GameFramework.h"
#include "framework/threads/Thread.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace
{
// Static initialisation runs on the main thread, so the thread that builds this is the main thread. A call made
// during static initialisation before it is built finds 0 here and is on the main thread too.
const unsigned long MainThread = CPlatformServices::GetCurrentThread();

bool IsMainThread()
{
    return MainThread == 0 || CPlatformServices::GetCurrentThread() == MainThread;
}
} // namespace

CMemScratchPad CMemScratchPad::DefaultScratchPad(CMemScratchPad::DefaultScratchPadSize);

CMemScratchPad::CMemScratchPad(unsigned int size)
    : Buffer(new unsigned char[size]), Size(size), Top(Buffer), End(Buffer + size)
{
}

CMemScratchPad::~CMemScratchPad()
{
    delete[] Buffer;
}

void* CMemScratchPad::Allocate(unsigned int bytes)
{
    {
        std::lock_guard<CFlagLock> hold(Lock);
        // The address is rounded, not the offset from the start; the bytes skipped count as used.
        const std::uintptr_t aligned = (reinterpret_cast<std::uintptr_t>(Top) + 15) & ~std::uintptr_t(15);
        const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(End);
        if (aligned <= end && bytes <= end - aligned)
        {
            unsigned char* result = Top + (aligned - reinterpret_cast<std::uintptr_t>(Top));
            Top = result + bytes;
            return result;
        }
        RunOut = true;
    }
    // Reported once the lock is let go, so nothing the report does runs under it.
    RQWarning(false, "0", "library/src/framework/memory/ScratchPad", __LINE__, "Assert!");
    RQDebugBreak();
    return nullptr;
}

void CMemScratchPad::Free(unsigned int bytes)
{
    std::lock_guard<CFlagLock> hold(Lock);
    FreeHeld(bytes);
}

void CMemScratchPad::FreeHeld(unsigned int bytes)
{
    const unsigned int count = bytes < Size ? bytes : Size;
    const std::size_t used = static_cast<std::size_t>(Top - Buffer);
    Top = count >= used ? Buffer : Top - count;
}

unsigned int CMemScratchPad::GetMarker() const
{
    std::lock_guard<CFlagLock> hold(Lock);
    return static_cast<unsigned int>(Top - Buffer);
}

void CMemScratchPad::PopFromMarker(unsigned int marker)
{
    std::lock_guard<CFlagLock> hold(Lock);
    const unsigned int used = static_cast<unsigned int>(Top - Buffer);
    // A marker above the use wraps to a huge count, which Free limits to the size: the pad ends up empty.
    if (used != marker)
        FreeHeld(used - marker);
}

void CMemScratchPad::Reset()
{
    std::lock_guard<CFlagLock> hold(Lock);
    Top = Buffer;
    RunOut = false;
}

CMemScratchPad* CMemScratchPad::GetThreadScratchPad()
{
    // A CThread runs on its own system thread and records itself there, so it finds the pad the thread manager would
    // give it without the manager's lock; the main thread is never a CThread's. Queries ask for the pad in every
    // sweep, ray and search, so neither takes a lock.
    CThread* thread = CThread::GetCallingThread();
    if (thread && thread->GetScratchPad())
        return thread->GetScratchPad();
    if (IsMainThread())
        return &DefaultScratchPad;
    // A managed thread that has not recorded itself (or no longer has) is found by its handle.
    if (CGameFramework* game = CGameFramework::Game.Get())
    {
        thread = game->ThreadManager.GetCurrentThread();
        if (thread && thread->GetScratchPad())
            return thread->GetScratchPad();
    }
    thread_local std::unique_ptr<CMemScratchPad> ownPad;
    if (!ownPad)
        ownPad.reset(new CMemScratchPad(DefaultScratchPadSize));
    return ownPad.get();
}
