#include "framework/memory/MemScratchPad.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/Platform_Blackberry/ThreadManager.h"
#include "framework/game/GameFramework.h"
#include "framework/threads/Thread.h"

#include <cstdint>
#include <memory>

namespace
{
const wchar_t* const SourceFile = L"library/src/framework/memory/ScratchPad";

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
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    // The address is rounded, not the offset from the start; the bytes skipped count as used.
    const std::uintptr_t aligned = (reinterpret_cast<std::uintptr_t>(Top) + 15) & ~std::uintptr_t(15);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(End);
    if (aligned > end || bytes > end - aligned)
    {
        RunOut = true;
        RQWarning(false, "0", "library/src/framework/memory/ScratchPad", __LINE__, "Assert!");
        RQDebugBreak();
        return nullptr;
    }
    unsigned char* result = Top + (aligned - reinterpret_cast<std::uintptr_t>(Top));
    Top = result + bytes;
    return result;
}

void CMemScratchPad::Free(unsigned int bytes)
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    const unsigned int count = bytes < Size ? bytes : Size;
    const std::size_t used = static_cast<std::size_t>(Top - Buffer);
    Top = count >= used ? Buffer : Top - count;
}

unsigned int CMemScratchPad::GetMarker() const
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    return static_cast<unsigned int>(Top - Buffer);
}

void CMemScratchPad::PopFromMarker(unsigned int marker)
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    const unsigned int used = static_cast<unsigned int>(Top - Buffer);
    // A marker above the use wraps to a huge count, which Free limits to the size: the pad ends up empty.
    if (used != marker)
        Free(used - marker);
}

void CMemScratchPad::Reset()
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    Top = Buffer;
    RunOut = false;
}

CMemScratchPad* CMemScratchPad::GetThreadScratchPad()
{
    if (CGameFramework* game = CGameFramework::Game.Get())
    {
        CThread* thread = game->ThreadManager.GetCurrentThread();
        if (thread && thread->GetScratchPad())
            return thread->GetScratchPad();
    }
    // Threads built directly are unknown to the manager but still own a pad; the main thread's pad is reset every
    // frame, so no other thread may share it.
    CThread* thread = CThread::GetCallingThread();
    if (thread && thread->GetScratchPad())
        return thread->GetScratchPad();
    if (IsMainThread())
        return &DefaultScratchPad;
    thread_local std::unique_ptr<CMemScratchPad> ownPad;
    if (!ownPad)
        ownPad.reset(new CMemScratchPad(DefaultScratchPadSize));
    return ownPad.get();
}
