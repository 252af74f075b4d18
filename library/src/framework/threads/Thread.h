#pragma once
// The engine's worker thread: one update function called over and over on its own OS thread, with pausing.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "Platform/Platform_Blackberry/ThreadSemaphore.h"
#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"

#include <atomic>
#include <vector>

class CMemScratchPad;
class CThread;

// Told on the dying thread, once, when a thread has finished.
class CThreadListener
{
public:
    virtual void OnThreadDestroyed(CThread* thread) = 0;

protected:
    ~CThreadListener() = default;
};

class CThread : public CSharedObject
{
public:
    typedef unsigned long (*UpdateFunction)(CThread& thread, void* data);

    // Starts the OS thread paused: it writes its start line and waits for Resume before the first update.
    CThread(const CString& name, UpdateFunction update, void* data, unsigned int scratchPadSize);
    // Stops a running thread (exit request, wake, wait) before the object goes.
    ~CThread() override;

    // The loop stops at its next check; an update function may call it on its own thread when its job is done.
    void Exit();
    void Pause();
    // Lets the thread go on when the pause count reaches 0; more resumes than pauses are reported.
    void Resume();
    // Returns once the thread has finished (at once when it has, or when it never started).
    void WaitForExit();
    // Pauses the thread, then replaces its update function and data; the caller resumes it.
    void SetThread(UpdateFunction update, void* data);
    int GetStatus() const;
    void SetStatus(int status);
    void SetPriority(int priority);
    void RegisterThreadListener(CThreadListener* listener);
    void UnregisterThreadListener(CThreadListener* listener);

    static void SetCurrentThreadName(const char* name);
    static unsigned long ThreadEntryFunction(void* thread);
    // The CThread whose OS thread is calling, or null on threads not made by a CThread.
    static CThread* GetCallingThread();

    const CString& GetName() const { return Name; }
    // 0 before the OS thread was made (or when that failed) and after it has ended.
    unsigned long GetThreadHandle() const { return ThreadHandle; }
    unsigned long GetThreadId() const { return ThreadId; }
    // Null once the thread has ended.
    CMemScratchPad* GetScratchPad() const { return ScratchPad; }
    bool HasExited() const { return Exited; }
    // Whether Exit was called: long waits inside an update function look at it to end early.
    bool IsExitRequested() const { return ExitRequested; }

private:
    friend class CThreadManager;
    friend struct CThreadInspector; // lets the tests read the pause count and the waiting flag

    // Ends the thread from inside; does not return.
    void DestroyThread();
    // Wakes a thread that waits paused so that it sees the exit request, however often it was paused. Takes no lock:
    // the thread may be holding its own lock while it tells its listeners.
    void WakeForExit();
    // Whether the OS thread was made; a thread that never ran is never waited for.
    bool HasStarted() const { return Started; }

    CString Name;
    std::atomic<unsigned long> ThreadHandle{0};
    unsigned long ThreadId = 0;
    std::vector<CThreadListener*> Listeners;
    CMemScratchPad* ScratchPad;
    mutable CThreadCriticalSection Lock;
    CThreadSemaphore WakeSemaphore;
    std::atomic<bool> ExitRequested{false};
    std::atomic<bool> Exited{false};
    int PauseCount = 0;
    bool Waiting = false;
    UpdateFunction Update;
    void* UserData;
    int Status = 0;
    bool Started = false;
};
