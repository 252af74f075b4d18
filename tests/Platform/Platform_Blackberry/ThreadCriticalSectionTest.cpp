/*
 * Checks that the critical section is recursive for its owner and shuts out other threads until
 * the owner has left as often as it entered.
 */
#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// The owner's own TryEnter would succeed, so whether the lock is held has to be asked from a
// second thread. That thread also leaves the lock, and the join makes its answer readable.
bool TryEnterFromAnotherThread(CThreadCriticalSection& lock)
{
    bool took = false;
    std::thread other([&] {
        took = lock.TryEnter(L"test", 1);
        if (took)
            lock.Exit();
    });
    other.join();
    return took;
}
} // namespace

TEST(ThreadCriticalSection, IsRecursiveAndHeldUntilTheOwnersLastExit)
{
    CThreadCriticalSection lock;
    lock.Enter(L"test", 1);
    ASSERT_TRUE(lock.TryEnter(L"test", 2)); // the owner may enter again
    EXPECT_FALSE(TryEnterFromAnotherThread(lock));
    lock.Exit();
    EXPECT_FALSE(TryEnterFromAnotherThread(lock));
    lock.Exit();
    EXPECT_TRUE(TryEnterFromAnotherThread(lock));
}

TEST(ThreadCriticalSection, GuardsSharedDataAcrossThreads)
{
    CThreadCriticalSection lock;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
            {
                CThreadCriticalSection::CScopedLock hold(lock);
                ++counter;
            }
        });
    for (auto& thread : threads)
        thread.join();
    // Four threads add 10000 each, and an unguarded increment could lose some of them.
    EXPECT_EQ(counter, 40000);
}
