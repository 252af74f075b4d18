#include "Platform/Platform_Blackberry/ThreadManager.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"

namespace
{
const wchar_t* const SourceFile = L"library/src/Platform/Platform_Blackberry/ThreadManager";
}

CThreadManager::~CThreadManager()
{
    // Every listed thread is woken with an exit request. No thread lock is taken while the manager's lock is held: an
    // ending thread holds its own lock while it tells the manager.
    {
        CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
        for (CWeakPointer<CThread>& thread : Threads)
        {
            if (!thread)
                continue;
            thread->Exit();
            thread->WakeForExit();
        }
    }
    // A listed thread stays alive until it has told the manager that it ended (its owner's destructor waits for
    // that), so the manager waits until no running thread is listed. A thread whose OS thread was never made cannot
    // call back; it only forgets the manager.
    for (;;)
    {
        bool running = false;
        {
            CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
            for (CWeakPointer<CThread>& thread : Threads)
            {
                if (!thread)
                    continue;
                if (thread->HasStarted())
                    running = true;
                else
                    thread->UnregisterThreadListener(this);
            }
        }
        if (!running)
            break;
        CPlatformServices::Sleep(1);
    }
}

CThread* CThreadManager::CreateThread(const CString& name, CThread::UpdateFunction update, void* data)
{
    // The thread is built and told about the manager before the manager's lock is taken: a thread holds its own lock
    // while it tells the manager that it ends, so the manager never takes a thread's lock under its own. The new
    // thread waits paused until its owner resumes it, so it cannot end before it is listed.
    CThread* thread = new CThread(name, update, data, ThreadScratchPadSize);
    thread->RegisterThreadListener(this);
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    Threads.emplace_back(thread);
    return thread;
}

CThread* CThreadManager::GetThread(const CString& name)
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    for (CWeakPointer<CThread>& thread : Threads)
        if (thread && thread->GetName() == name)
            return thread;
    return nullptr;
}

CThread* CThreadManager::GetCurrentThread()
{
    const unsigned long current = CPlatformServices::GetCurrentThread();
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    for (CWeakPointer<CThread>& thread : Threads)
        if (thread && thread->GetThreadHandle() == current)
            return thread;
    return nullptr;
}

void CThreadManager::ExitAllThreads()
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    for (CWeakPointer<CThread>& thread : Threads)
        if (thread)
            thread->Exit();
}

void CThreadManager::OnThreadDestroyed(CThread* thread)
{
    CThreadCriticalSection::CScopedLock hold(Lock, SourceFile, __LINE__);
    for (auto entry = Threads.begin(); entry != Threads.end(); ++entry)
    {
        if (entry->Get() == thread)
        {
            Threads.erase(entry);
            return;
        }
    }
}
