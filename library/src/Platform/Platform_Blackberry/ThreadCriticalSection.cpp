/*
 * Wraps a pthread mutex that lives as long as the object. Each Enter or successful TryEnter needs
 * its own Exit on the same thread before another thread can get in.
 */
#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"

CThreadCriticalSection::CThreadCriticalSection()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&Mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

CThreadCriticalSection::~CThreadCriticalSection()
{
    pthread_mutex_destroy(&Mutex);
}

void CThreadCriticalSection::Enter(const wchar_t*, unsigned int)
{
    pthread_mutex_lock(&Mutex);
}

bool CThreadCriticalSection::TryEnter(const wchar_t*, unsigned int)
{
    // A mutex held by another thread gives an error code at once instead of waiting; the owner
    // succeeds again.
    return pthread_mutex_trylock(&Mutex) == 0;
}

void CThreadCriticalSection::Exit()
{
    pthread_mutex_unlock(&Mutex);
}
