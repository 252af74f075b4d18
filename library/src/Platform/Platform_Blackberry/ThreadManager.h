#pragma once
// The game framework's registry of named worker threads.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"
#include "framework/threads/Thread.h"

#include <vector>

// Owns none of its threads: whoever asked for a thread keeps it alive, and a listed thread leaves the list when it
// ends. Its destruction stops every thread it still knows and returns once none of them can call back into it.
class CThreadManager : public CThreadListener
{
public:
    CThreadManager() = default;
    // Called by a dying thread: removes it from the list.
    void OnThreadDestroyed(CThread* thread) override;
    virtual ~CThreadManager();

    CThreadManager(const CThreadManager&) = delete;
    CThreadManager& operator=(const CThreadManager&) = delete;

    // A new thread with a 16000-byte scratch pad, paused until its owner resumes it. The caller owns it.
    CThread* CreateThread(const CString& name, CThread::UpdateFunction update, void* data);
    // The first listed thread of exactly that name (case matters), or null.
    CThread* GetThread(const CString& name);
    // The listed thread whose OS thread is calling, or null (the main thread, threads made without the manager).
    CThread* GetCurrentThread();
    // Asks every listed thread to exit; does not wait.
    void ExitAllThreads();

    static const unsigned int ThreadScratchPadSize = 16000;

private:
    std::vector<CWeakPointer<CThread>> Threads;
    CThreadCriticalSection Lock;
};
