/*
 * Checks that signals are counted, so two given in advance admit two Enters, and that Enter blocks
 * until another thread signals.
 */
#include "Platform/Platform_Blackberry/ThreadSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(ThreadSemaphore, EachSignalAdmitsOneEnter)
{
    CThreadSemaphore semaphore;
    EXPECT_FALSE(semaphore.TryEnter(0));
    semaphore.Signal();
    semaphore.Signal();
    semaphore.Enter();
    semaphore.Enter();
    EXPECT_FALSE(semaphore.TryEnter(10));
    semaphore.Signal();
    EXPECT_TRUE(semaphore.TryEnter(0));
}

TEST(ThreadSemaphore, EnterWaitsForASignalFromAnotherThread)
{
    // The two semaphores pass control back and forth, so served is exactly i when reply.Enter
    // returns in round i.
    CThreadSemaphore request, reply;
    std::atomic<int> served{0};
    std::thread server([&] {
        for (int i = 0; i < 3; ++i)
        {
            request.Enter();
            ++served;
            reply.Signal();
        }
    });
    for (int i = 1; i <= 3; ++i)
    {
        request.Signal();
        reply.Enter();
        EXPECT_EQ(served, i);
    }
    server.join();
}
