#pragma once

#include <semaphore.h>

// A counting semaphore of this process, starting at 0. A paused CThread waits on one.
class CThreadSemaphore
{
public:
    // A semaphore that cannot be made is reported on the log; the object then stays usable but does nothing.
    CThreadSemaphore();
    virtual ~CThreadSemaphore();

    CThreadSemaphore(const CThreadSemaphore&) = delete;
    CThreadSemaphore& operator=(const CThreadSemaphore&) = delete;

    // Waits until the count is above 0 and takes one.
    void Enter() const;
    // Takes one when the count rises above 0 within the time-out (milliseconds); false otherwise.
    bool TryEnter(int milliseconds) const;
    // Adds one and wakes a waiter.
    void Signal();

private:
    sem_t* Semaphore;
};
