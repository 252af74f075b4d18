#include "framework/threads/Thread.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/math/RandomFraction.h"
#include "framework/memory/MemScratchPad.h"

#include <algorithm>

namespace
{
const wchar_t* const SourceFile = L"library/src/framework/threads/Thread";

thread_local CThread* CallingThread = nullptr;

// A thread's random draws start from its name: the same thread draws the same way in every run.
unsigned int RandomSeedOf(const CString& name)
{
    unsigned int hash = 2166136261u;
    for (unsigned int i = 0; i < name.length(); ++i)
        hash = (hash ^ static_cast<unsigned char>(name[i])) * 16777619u;
    return hash;
}
} // namespace

CThread::CThread(const CString& name, UpdateFunction update, void* data, unsigned int scratchPadSize)
    : Name(name), ScratchPad(new CMemScratchPad(scratchPadSize)), Update(update), UserData(data)
{
    Pause();
    unsigned long id = 0;
    const unsigned long handle = CPlatformServices::CreateThread(nullptr, 0, ThreadEntryFunction, this, 0, &id);
    ThreadId = id;
    ThreadHandle = handle;
    Started = handle != 0;
    // Said by the thread that made it, so the line's place in the log does not depend on when the new thread runs.
    if (Started)
        CPlatformServices::OutputDebugLog(CString("Thread '") + Name + "' started on processor X\n");
    if (!Started)
    {
        RQWarning(false, "ThreadHandle", "library/src/framework/threads/Thread", __LINE__, "Assert!");
        RQDebugBreak();
    }
}

CThread::~CThread()
{
    if (Started && !Exited)
    {
        Exit();
        WakeForExit();
        WaitForExit();
    }
    // A thread that never ran still holds its pad.
    delete ScratchPad;
}

void CThread::Exit()
{
    ExitRequested = true;
}

void CThread::Pause()
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    ++PauseCount;
}

void CThread::Resume()
{
    bool balanced;
    {
        CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
        --PauseCount;
        // The flag drops with the signal: a quick Pause and Resume before the thread has woken must not signal it
        // again, or the spare wake-up would let it run an update during a later pause.
        if (PauseCount == 0 && Waiting)
        {
            Waiting = false;
            WakeSemaphore.Signal();
        }
        balanced = PauseCount >= 0;
    }
    if (!balanced)
    {
        RQWarning(false, "ShouldPause>=0", "library/src/framework/threads/Thread", __LINE__, "Assert!");
        RQDebugBreak();
    }
}

void CThread::WakeForExit()
{
    // One signal is enough: the loop waits at most once per pass and looks at the exit request right after.
    WakeSemaphore.Signal();
}

void CThread::WaitForExit()
{
    while (Started && !Exited)
        CPlatformServices::Sleep(100);
}

void CThread::SetThread(UpdateFunction update, void* data)
{
    if (!update)
    {
        RQWarning(false, "thread_update_func", "library/src/framework/threads/Thread", __LINE__, "Assert!");
        RQDebugBreak();
    }
    Pause();
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    UserData = data;
    Update = update;
}

int CThread::GetStatus() const
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    return Status;
}

void CThread::SetStatus(int status)
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    Status = status;
}

void CThread::SetPriority(int priority)
{
    CPlatformServices::SetThreadPriority(reinterpret_cast<void*>(ThreadHandle.load()), priority);
}

void CThread::RegisterThreadListener(CThreadListener* listener)
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    Listeners.push_back(listener);
}

void CThread::UnregisterThreadListener(CThreadListener* listener)
{
    // Under the lock, so a listener that has unregistered is not called afterwards by a thread that is ending.
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    auto found = std::find(Listeners.begin(), Listeners.end(), listener);
    if (found != Listeners.end())
        Listeners.erase(found);
}

void CThread::SetCurrentThreadName(const char*)
{
}

CThread* CThread::GetCallingThread()
{
    return CallingThread;
}

unsigned long CThread::ThreadEntryFunction(void* argument)
{
    CThread& thread = *static_cast<CThread*>(argument);
    CallingThread = &thread;
    UseOwnRandomSequence(RandomSeedOf(thread.Name));
    while (!thread.ExitRequested)
    {
        UpdateFunction update;
        void* data;
        {
            CThreadCriticalSection::CScopedLock hold(thread.Lock, SourceFile, __LINE__);
            // Checking the count and raising the waiting flag is one locked step, so a Resume either finds the count
            // already seen as 0 or finds the flag and signals. A wake only says "look again": the thread may have
            // been paused again before it got the lock back, and an exit request signals without the lock.
            while (thread.PauseCount != 0 && !thread.ExitRequested)
            {
                thread.Waiting = true;
                thread.Lock.Exit();
                thread.WakeSemaphore.Enter();
                thread.Lock.Enter(SourceFile, __LINE__);
                thread.Waiting = false;
            }
            update = thread.Update;
            data = thread.UserData;
        }
        if (thread.ExitRequested)
            break;
        // A null function was reported when it was set; calling it would crash the thread.
        if (update)
            update(thread, data);
        if (thread.ExitRequested)
            break;
    }
    CPlatformServices::OutputDebugLog(CString("Thread '") + thread.Name + "' Exiting.\n");
    thread.DestroyThread();
    return 0;
}

void CThread::DestroyThread()
{
    delete ScratchPad;
    ScratchPad = nullptr;
    {
        // The listeners are told under the thread's lock, so one that unregisters meanwhile waits for a call already
        // under way to finish and is not called after it has gone.
        CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
        ExitRequested = false;
        Waiting = false;
        ThreadHandle = 0;
        PauseCount = 0;
        // A copy, so a listener may unregister itself from inside its call.
        const std::vector<CThreadListener*> listeners = Listeners;
        for (CThreadListener* listener : listeners)
            listener->OnThreadDestroyed(this);
    }
    // Raised last: from here on the owner may destroy the object, and nothing below touches it.
    Exited = true;
    CallingThread = nullptr;
    CPlatformServices::DestroyThread();
}
