/*
 * Wraps an unnamed POSIX semaphore kept on the heap, where a null pointer marks one that could not
 * be made. Enter and TryEnter take from the count that Signal raises, so a Signal given before the
 * wait is not lost. Without a semaphore Enter returns at once, TryEnter gives false and Signal
 * does nothing.
 */
#include "Platform/Platform_Blackberry/ThreadSemaphore.h"

#include "framework/core/LogOutput.h"

#include <cerrno>
#include <ctime>

CThreadSemaphore::CThreadSemaphore() : Semaphore(new sem_t)
{
    if (sem_init(Semaphore, 0, 0) == 0)
        return;
    switch (errno)
    {
    case EPERM:
        CLogOutput::OutputString(
            "Error - sem_init: The process lacks the appropriate privileges to initialise the semaphore.\n");
        break;
    case EINVAL:
        CLogOutput::OutputString("Error - sem_init: The value argument exceeds SEM_VALUE_MAX\n");
        break;
    case ENOSPC:
        CLogOutput::OutputString("Error - sem_init: A resource required to initialise the semaphore has been "
                                 "exhausted, or the limit on semaphores (SEM_NSEMS_MAX) has been reached\n");
        break;
    case ENOSYS:
        CLogOutput::OutputString(
            "Error - sem_init: The function sem_init() is not supported by this implementation\n");
        break;
    default:
        break;
    }
    delete Semaphore;
    Semaphore = nullptr;
}

CThreadSemaphore::~CThreadSemaphore()
{
    if (!Semaphore)
        return;
    sem_destroy(Semaphore);
    delete Semaphore;
}

void CThreadSemaphore::Enter() const
{
    if (!Semaphore)
        return;
    // A signal handler can interrupt the wait with EINTR; without the loop Enter would return
    // without having taken a count.
    while (sem_wait(Semaphore) != 0 && errno == EINTR)
    {
    }
}

bool CThreadSemaphore::TryEnter(int milliseconds) const
{
    if (!Semaphore)
        return false;
    timespec deadline;
    // sem_timedwait wants an absolute CLOCK_REALTIME time, not a span. A time-out of 0 or less
    // leaves the deadline at now, which makes this a plain try.
    clock_gettime(CLOCK_REALTIME, &deadline);
    if (milliseconds > 0)
    {
        deadline.tv_sec += milliseconds / 1000;
        deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
        // The nanoseconds must stay below one second or a wait fails with EINVAL: 1500 ms from
        // 10.7 s gives 11 s and 1200000000 ns, carried to 12.2 s.
        if (deadline.tv_nsec >= 1000000000L)
        {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
    }
    int result;
    while ((result = sem_timedwait(Semaphore, &deadline)) != 0 && errno == EINTR)
    {
    }
    return result == 0;
}

void CThreadSemaphore::Signal()
{
    if (Semaphore)
        sem_post(Semaphore);
}
