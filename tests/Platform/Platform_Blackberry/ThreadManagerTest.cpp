/*
 * Checks how the thread manager creates threads, finds them by name and lets go of them, using
 * real threads. A created thread starts paused and runs its function after Resume. The manager
 * drops it from its lookup when it ends or when its last handle is released. Handles held by a
 * test may outlive the manager, so its destruction has to end the threads first. The bodies run
 * inside CaptureStdoutOf, which keeps what the threads and the manager print out of the test
 * output.
 */
#include "Platform/Platform_Blackberry/ThreadManager.h"

#include "framework/game/GameFramework.h"
#include "framework/memory/MemScratchPad.h"
#include "support/FailingThreadCreation.h"
#include "support/StdoutCapture.h"
#include "support/WaitUntil.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
// Shared between a test and its thread: Updates is atomic because both sides use it at once, while
// ExitAtOnce is set before the thread is resumed.
struct Work
{
    std::atomic<int> Updates{0};
    bool ExitAtOnce = false;
};

// Counts one update per call. With ExitAtOnce the thread asks for its own end in the first call,
// so a finished one shows exactly 1.
unsigned long Count(CThread& thread, void* data)
{
    Work& work = *static_cast<Work*>(data);
    ++work.Updates;
    if (work.ExitAtOnce)
        thread.Exit();
    std::this_thread::yield();
    return 0;
}
} // namespace

TEST(ThreadManager, MakesPausedThreadsWithTheirOwnPadAndFindsThemByExactName)
{
    Work work;
    CaptureStdoutOf([&] {
        CThreadManager manager;
        CSmartPointer<CThread> loader = manager.CreateThread("Loader", Count, &work);
        CSmartPointer<CThread> other = manager.CreateThread("Other", Count, &work);
        ASSERT_NE(loader->GetScratchPad(), nullptr);
        EXPECT_EQ(loader->GetScratchPad()->GetSize(), 16000u);
        EXPECT_EQ(manager.GetThread("Loader"), loader.Get());
        EXPECT_EQ(manager.GetThread("Other"), other.Get());
        EXPECT_EQ(manager.GetThread("loader"), nullptr);
        EXPECT_EQ(manager.GetThread("Loade"), nullptr);
        EXPECT_EQ(manager.GetCurrentThread(), nullptr); // the main thread is not one of its threads
        EXPECT_EQ(work.Updates, 0);                     // paused until the owner resumes
    });
}

TEST(ThreadManager, ForgetsThreadsThatEnded)
{
    Work finishing;
    finishing.ExitAtOnce = true;
    Work waiting;
    CaptureStdoutOf([&] {
        CThreadManager manager;
        CSmartPointer<CThread> done = manager.CreateThread("done", Count, &finishing);
        CSmartPointer<CThread> dropped = manager.CreateThread("dropped", Count, &waiting);
        done->Resume();
        // Waiting first makes the next check definite, since a thread still on its way out could
        // be found by name.
        done->WaitForExit();
        EXPECT_EQ(manager.GetThread("done"), nullptr);
        // Releasing the test's handle is enough to make the manager forget the thread, so its
        // lookup does not keep a thread alive. This one ends without having run.
        dropped = nullptr;
        EXPECT_EQ(manager.GetThread("dropped"), nullptr);
        EXPECT_EQ(finishing.Updates, 1);
        EXPECT_EQ(waiting.Updates, 0);
    });
}

TEST(ThreadManager, ExitAllThreadsAsksRunningThreadsToEndWithoutWaiting)
{
    Work first, second;
    CaptureStdoutOf([&] {
        CThreadManager manager;
        CSmartPointer<CThread> a = manager.CreateThread("a", Count, &first);
        CSmartPointer<CThread> b = manager.CreateThread("b", Count, &second);
        a->Resume();
        b->Resume();
        // Both functions must have run once, so that the request to exit meets running threads and
        // not ones still starting.
        ASSERT_TRUE(WaitUntil([&] { return first.Updates > 0 && second.Updates > 0; }));
        manager.ExitAllThreads();
        // ExitAllThreads returns at once. The waits are needed before the lookups, and before the
        // Work objects the threads use go out of scope.
        a->WaitForExit();
        b->WaitForExit();
        EXPECT_EQ(manager.GetThread("a"), nullptr);
        EXPECT_EQ(manager.GetThread("b"), nullptr);
    });
}

TEST(ThreadManager, ManagedThreadFindsItselfAndItsPadThroughTheGame)
{
    CTempWorkingFolder folder;
    struct Seen
    {
        std::atomic<CThread*> Current{nullptr};
        std::atomic<CMemScratchPad*> Pad{nullptr};
    } seen;
    CaptureStdoutOf([&] {
        NewTestFramework();
        ASSERT_NE(CGameFramework::Game.Get(), nullptr);
        // The function captures nothing and gets its results out through the data pointer. Its
        // answers are stored in atomics and compared on the main thread after the exit.
        CSmartPointer<CThread> loader = CGameFramework::Game->ThreadManager.CreateThread(
            "loadingscreen",
            [](CThread& self, void* data) -> unsigned long {
                Seen& seen = *static_cast<Seen*>(data);
                seen.Current = CGameFramework::Game->ThreadManager.GetCurrentThread();
                seen.Pad = CMemScratchPad::GetThreadScratchPad();
                self.Exit();
                return 0;
            },
            &seen);
        // Read before the thread runs, so the comparison does not depend on what an ended thread
        // still holds.
        CMemScratchPad* own = loader->GetScratchPad();
        loader->Resume();
        loader->WaitForExit();
        EXPECT_EQ(seen.Current.load(), loader.Get());
        EXPECT_EQ(seen.Pad.load(), own);
        // A thread that the manager did not create, such as the main one, gets the default pad.
        EXPECT_EQ(CMemScratchPad::GetThreadScratchPad(), &CMemScratchPad::DefaultScratchPad);
        // The game is global, so it is dropped here to leave none behind for later tests.
        CGameFramework::Game = nullptr;
    });
    EXPECT_EQ(CGameFramework::Game.Get(), nullptr);
}

// The manager listens to its threads; going away first, it must leave none of them able to call back into it.
TEST(ThreadManager, DestructionStopsItsThreadsBeforeTheManagerGoes)
{
    Work running, pausedTwice, neverResumed, neverMade;
    CaptureStdoutOf([&] {
        // Held by pointer so that the manager can be destroyed at a chosen moment while the thread
        // handles live on.
        auto manager = std::make_unique<CThreadManager>();
        CSmartPointer<CThread> a = manager->CreateThread("running", Count, &running);
        CSmartPointer<CThread> b = manager->CreateThread("pausedTwice", Count, &pausedTwice);
        CSmartPointer<CThread> c = manager->CreateThread("neverResumed", Count, &neverResumed);
        CSmartPointer<CThread> d;
        {
            // While this object lives, making the system thread fails, yet CreateThread still
            // returns a thread object. Destruction must not wait for that one, as it has nothing
            // running that could end.
            FailingThreadCreation failing;
            d = manager->CreateThread("neverMade", Count, &neverMade);
        }
        a->Resume();
        ASSERT_TRUE(WaitUntil([&] { return running.Updates > 0; }));
        // The thread was created paused and is paused once more, so destruction has to end a
        // thread with two pauses on it.
        b->Pause();

        manager.reset();

        // The manager has gone once every thread told it that it ends; each raises its exit flag just after that.
        EXPECT_TRUE(WaitUntil([&] { return a->HasExited() && b->HasExited() && c->HasExited(); }));
        // No system thread ran for it, so nothing raised its exit flag.
        EXPECT_FALSE(d->HasExited());
        // Paused threads are ended without their function being called.
        EXPECT_EQ(pausedTwice.Updates, 0);
        EXPECT_EQ(neverResumed.Updates, 0);
    });
}
