/*
 * Checks how CThread counts its pauses, runs its update function, tells its listeners and ends.
 * Most tests hand a new thread a Work and CountUpdates, resume it, and follow it from outside
 * through the atomic counter, the pause state or the lines it prints. The data and listeners a
 * thread uses are declared before the pointer that owns it, so they outlive it. Where the pointer
 * lives inside the capture, its release there puts the thread's last line into the captured text.
 */
#include "framework/threads/Thread.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/memory/MemScratchPad.h"
#include "support/FailingThreadCreation.h"
#include "support/CheckReports.h"
#include "support/StdoutCapture.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Reads the thread's pause state the way the thread itself does, under its lock.
struct CThreadInspector
{
    static int PauseCount(CThread& thread)
    {
        CThreadCriticalSection::CScopedLock hold(thread.Lock);
        return thread.PauseCount;
    }
    // A snapshot: the lock is released on return, so the answer holds only as long as nothing
    // wakes the thread.
    static bool Waiting(CThread& thread)
    {
        CThreadCriticalSection::CScopedLock hold(thread.Lock);
        return thread.Waiting;
    }
    static CThreadCriticalSection& Lock(CThread& thread) { return thread.Lock; }
    // Under Lock: the next time the flag is seen raised, the thread has been through its pause check again.
    static void ForgetWaiting(CThread& thread) { thread.Waiting = false; }
};

namespace
{
struct Work
{
    std::atomic<int> Updates{0};
    int ExitAfter = 0; // 0: never asks to exit
};

unsigned long CountUpdates(CThread& thread, void* data)
{
    Work& work = *static_cast<Work*>(data);
    // Compares the count after this update, so with ExitAfter at 1 the very first update asks to
    // exit.
    if (++work.Updates == work.ExitAfter)
        thread.Exit();
    std::this_thread::yield();
    return 0;
}

struct CountingListener : CThreadListener
{
    std::atomic<int> Calls{0};
    std::atomic<CThread*> Last{nullptr};
    void OnThreadDestroyed(CThread* thread) override
    {
        // Stored before the count goes up, so whoever sees the new count also sees this pointer.
        Last = thread;
        ++Calls;
    }
};

// False when the flag is not raised within WaitUntil's default 20 seconds, so callers assert on
// the result.
bool IsWaiting(CThread& thread)
{
    return WaitUntil([&] { return CThreadInspector::Waiting(thread); });
}
} // namespace

TEST(Thread, StartsPausedAndRunsOnlyAfterResume)
{
    Work work;
    const std::string out = CaptureStdoutOf([&] {
        CSmartPointer<CThread> thread = new CThread("x", CountUpdates, &work, 16000);
        // A failed ASSERT_TRUE leaves only this lambda; the checks after the capture still run.
        ASSERT_TRUE(IsWaiting(*thread));
        EXPECT_EQ(CThreadInspector::PauseCount(*thread), 1);
        EXPECT_EQ(work.Updates, 0);
        EXPECT_NE(thread->GetThreadHandle(), 0u);
        EXPECT_EQ(thread->GetThreadHandle(), thread->GetThreadId());
        thread->Resume();
        EXPECT_TRUE(WaitUntil([&] { return work.Updates > 0; }));
    });
    // The update never asks to exit, so the second line comes from releasing the thread at the end
    // of the lambda.
    EXPECT_EQ(out, "Thread 'x' started on processor X\nThread 'x' Exiting.\n");
}

TEST(Thread, ExitInsideTheUpdateRunsItOnceAndTellsEachListenerOnce)
{
    Work work;
    work.ExitAfter = 1;
    CountingListener first, second;
    // Declared outside the capture so that the object can still be examined once its thread has
    // ended.
    CSmartPointer<CThread> thread;
    const std::string out = CaptureStdoutOf([&] {
        thread = new CThread("once", CountUpdates, &work, 16000);
        thread->RegisterThreadListener(&first);
        thread->RegisterThreadListener(&second);
        thread->Resume();
        ASSERT_TRUE(WaitUntil([&] { return thread->HasExited(); }));
    });
    EXPECT_EQ(out, "Thread 'once' started on processor X\nThread 'once' Exiting.\n");
    EXPECT_EQ(work.Updates, 1);
    EXPECT_EQ(first.Calls, 1);
    EXPECT_EQ(second.Calls, 1);
    EXPECT_EQ(first.Last, thread.Get());
    EXPECT_EQ(thread->GetThreadHandle(), 0u);
    EXPECT_EQ(thread->GetScratchPad(), nullptr);
    thread->WaitForExit(); // returns at once
}

TEST(Thread, UnregisteredListenerIsNotTold)
{
    Work work;
    work.ExitAfter = 1;
    CountingListener kept, dropped;
    CaptureStdoutOf([&] {
        CSmartPointer<CThread> thread = new CThread("quiet", CountUpdates, &work, 16000);
        // Registered first, so that removing it has to leave the listener behind it in place.
        thread->RegisterThreadListener(&dropped);
        thread->RegisterThreadListener(&kept);
        thread->UnregisterThreadListener(&dropped);
        thread->Resume();
        thread->WaitForExit();
    });
    EXPECT_EQ(kept.Calls, 1);
    EXPECT_EQ(dropped.Calls, 0);
}

TEST(Thread, TwoPausesNeedTwoResumes)
{
    Work work;
    CaptureStdoutOf([&] {
        CSmartPointer<CThread> thread = new CThread("pausing", CountUpdates, &work, 16000);
        thread->Resume();
        ASSERT_TRUE(WaitUntil([&] { return work.Updates > 0; }));
        // The count goes from 0 to 1, 2 and back to 1 with the Resume, so the thread must still
        // stop.
        thread->Pause();
        thread->Pause();
        thread->Resume();
        ASSERT_TRUE(IsWaiting(*thread));
        // Read once the thread is known to wait, so the number stays put until the next Resume.
        const int updates = work.Updates;
        EXPECT_EQ(CThreadInspector::PauseCount(*thread), 1);
        thread->Resume();
        EXPECT_TRUE(WaitUntil([&] { return work.Updates > updates; }));
    });
}

TEST(Thread, QuickResumeAndPauseWhileItWakesRunsNoUpdate)
{
    Work work;
    CaptureStdoutOf([&] {
        CSmartPointer<CThread> thread = new CThread("quick", CountUpdates, &work, 16000);
        ASSERT_TRUE(IsWaiting(*thread));
        {
            // Holding the thread's lock keeps it between its wake and its next look at the count.
            CThreadCriticalSection::CScopedLock hold(CThreadInspector::Lock(*thread));
            // The count goes 1, 0, 1, 0, 1. When the lock is released the thread finds it at 1
            // again and must go back to waiting, however often it was woken.
            thread->Resume();
            thread->Pause();
            thread->Resume();
            thread->Pause();
            // Otherwise the wait below could pass at once on the flag raised before the wakes.
            CThreadInspector::ForgetWaiting(*thread);
        }
        ASSERT_TRUE(IsWaiting(*thread));
        EXPECT_EQ(work.Updates, 0);
        thread->Resume();
        EXPECT_TRUE(WaitUntil([&] { return work.Updates > 0; }));
    });
}

TEST(Thread, ExtraResumeIsReportedAndLeavesTheCountNegative)
{
    Work work;
    CaptureStdoutOf([&] {
        CSmartPointer<CThread> thread = new CThread("extra", CountUpdates, &work, 16000);
        thread->Resume();
        // The new thread's count of 1 is already 0 here; this call takes it to -1 instead of
        // stopping at zero.
        thread->Resume();
        EXPECT_EQ(CThreadInspector::PauseCount(*thread), -1);
        // The count is what decides: one Pause now leaves the thread running.
        thread->Pause();
        EXPECT_EQ(CThreadInspector::PauseCount(*thread), 0);
    });
}

// The parameter is the pause count the thread has when its object is destroyed.
class ThreadDestroyedWhilePaused : public testing::TestWithParam<int>
{
};

TEST_P(ThreadDestroyedWhilePaused, ReturnsWithoutRunningAnUpdate)
{
    Work work;
    CountingListener listener;
    const std::string out = CaptureStdoutOf([&] {
        CSmartPointer<CThread> thread = new CThread("paused", CountUpdates, &work, 16000);
        thread->RegisterThreadListener(&listener);
        // A new thread already has one pause, hence the start at 1: a parameter of 3 adds two
        // more.
        for (int extra = 1; extra < GetParam(); ++extra)
            thread->Pause();
        ASSERT_TRUE(IsWaiting(*thread));
        // Drops the only owner. This has to bring the thread out of its wait whatever the count
        // is, without the update function being called on the way out.
        thread = nullptr;
    });
    EXPECT_EQ(work.Updates, 0);
    // The listener is told of the end even though the thread never ran an update.
    EXPECT_EQ(listener.Calls, 1);
    EXPECT_EQ(out, "Thread 'paused' started on processor X\nThread 'paused' Exiting.\n");
}

INSTANTIATE_TEST_SUITE_P(PauseCounts, ThreadDestroyedWhilePaused, testing::Values(1, 2, 3));

TEST(Thread, SetThreadPausesAndSwapsTheFunction)
{
    Work first, second;
    second.ExitAfter = 1;
    CaptureStdoutOf([&] {
        CSmartPointer<CThread> thread = new CThread("swap", CountUpdates, &first, 16000);
        thread->Resume();
        ASSERT_TRUE(WaitUntil([&] { return first.Updates > 0; }));
        // SetThread adds a pause of its own, taking the running thread from 0 to 1, so the single
        // Resume below is enough to start the new function.
        thread->SetThread(CountUpdates, &second);
        ASSERT_TRUE(IsWaiting(*thread));
        // Read after the wait, when no update on the old data can still be under way.
        const int firstUpdates = first.Updates;
        thread->Resume();
        thread->WaitForExit();
        EXPECT_EQ(second.Updates, 1);
        EXPECT_EQ(first.Updates, firstUpdates);
    });
}

TEST(Thread, NullUpdateFunctionIsReported)
{
    Work work;
    const std::string out = CaptureStdoutOf([&] {
        CSmartPointer<CThread> thread = new CThread("null", CountUpdates, &work, 16000);
        ASSERT_TRUE(IsWaiting(*thread));
        thread->SetThread(nullptr, nullptr);
        // The pause of a new thread plus the one SetThread adds, here too, which keeps the thread
        // from going on with a null function.
        EXPECT_EQ(CThreadInspector::PauseCount(*thread), 2);
    });
    EXPECT_NE(out.find("Assert!"), std::string::npos);
    EXPECT_EQ(work.Updates, 0);
}

TEST(Thread, FailedOsCreationIsReportedAndTheObjectGoesWithoutWaiting)
{
    // Starts non-zero so that the check below proves the failed call itself wrote 0.
    unsigned long id = 123;
    {
        FailingThreadCreation failing;
        EXPECT_EQ(CPlatformServices::CreateThread(nullptr, 0, [](void*) -> unsigned long { return 0; }, nullptr, 0,
                                                  &id),
                  0u);
    }
    EXPECT_EQ(id, 0u);

    Work work;
    CountingListener listener;
    const std::string out = CaptureStdoutOf([&] {
        CSmartPointer<CThread> thread;
        {
            FailingThreadCreation failing;
            thread = new CThread("never", CountUpdates, &work, 16000);
        }
        thread->RegisterThreadListener(&listener);
        EXPECT_EQ(thread->GetThreadHandle(), 0u);
        // With no thread there is no exit to record, so a wait that looked at this alone would not
        // end.
        EXPECT_FALSE(thread->HasExited());
        thread->Resume();
        thread->WaitForExit(); // would never end if it waited for a thread that does not exist
        thread = nullptr;
    });
    // A single report from the failed creation: resuming, waiting and releasing add none, and
    // there are no started or Exiting lines.
    EXPECT_EQ(WithoutCheckDetails(out), "Assert!\n");
    EXPECT_EQ(work.Updates, 0);
    EXPECT_EQ(listener.Calls, 0);
}

TEST(Thread, DirectlyMadeThreadUsesItsOwnScratchPad)
{
    struct Seen
    {
        std::atomic<CMemScratchPad*> Pad{nullptr};
        std::atomic<CMemScratchPad*> Own{nullptr};
    } seen;
    CaptureStdoutOf([&] {
        CSmartPointer<CThread> thread = new CThread(
            "pad",
            [](CThread& self, void* data) -> unsigned long {
                // The lambda captures nothing and reaches the test's variable through the data
                // pointer, as CountUpdates does.
                Seen& seen = *static_cast<Seen*>(data);
                seen.Pad = CMemScratchPad::GetThreadScratchPad();
                seen.Own = self.GetScratchPad();
                self.Exit();
                return 0;
            },
            &seen, 16000);
        thread->Resume();
        thread->WaitForExit();
    });
    // Needed beside the next check, which two null pointers would pass.
    EXPECT_NE(seen.Pad.load(), nullptr);
    EXPECT_EQ(seen.Pad.load(), seen.Own.load());
    // Equality alone would also hold if both were the default pad.
    EXPECT_NE(seen.Pad.load(), &CMemScratchPad::DefaultScratchPad);
}
