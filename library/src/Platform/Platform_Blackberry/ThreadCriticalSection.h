#pragma once

#include <pthread.h>

// The engine's one lock: a recursive mutex, so code holding it may call its own locked operations again. The file and
// line given to Enter name the caller for diagnostics; this platform does not use them.
class CThreadCriticalSection
{
public:
    CThreadCriticalSection();
    virtual ~CThreadCriticalSection();

    CThreadCriticalSection(const CThreadCriticalSection&) = delete;
    CThreadCriticalSection& operator=(const CThreadCriticalSection&) = delete;

    void Enter(const wchar_t* file = nullptr, unsigned int line = 0);
    bool TryEnter(const wchar_t* file = nullptr, unsigned int line = 0);
    void Exit();

    // Holds the lock for one scope, so an exception thrown inside cannot leave it taken.
    class CScopedLock
    {
    public:
        explicit CScopedLock(CThreadCriticalSection& lock, const wchar_t* file = nullptr, unsigned int line = 0)
            : Lock(lock)
        {
            Lock.Enter(file, line);
        }
        ~CScopedLock() { Lock.Exit(); }
        CScopedLock(const CScopedLock&) = delete;
        CScopedLock& operator=(const CScopedLock&) = delete;

    private:
        CThreadCriticalSection& Lock;
    };

private:
    pthread_mutex_t Mutex;
};
