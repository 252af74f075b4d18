// Worker threads sharing objects within the pointer promise (each pointer object used by one thread at a time),
// interning names and drawing on their own scratch pads. Run under ThreadSanitizer by the tsan preset.

#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"
#include "framework/memory/MemScratchPad.h"
#include "framework/threads/Thread.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace
{
// Atomic because a destructor runs on whichever thread drops the last owner.
std::atomic<int> Deaths{0};

struct Shared : CSharedObject
{
    explicit Shared(int value) : Value(value) {}
    ~Shared() override { ++Deaths; }
    const int Value;
};

struct Job
{
    // Read-only for the workers: the test keeps every object alive through these.
    const std::vector<CSmartPointer<Shared>>* Objects = nullptr;
    // Differs per worker: it shifts the order of the objects, numbers the names and fills the pad
    // bytes.
    int Seed = 0;
    std::atomic<bool> Failed{false};
};

// One update does all 200 rounds and then asks its own thread to exit, so the test only has to
// wait for the end.
unsigned long Churn(CThread& thread, void* data)
{
    Job& job = *static_cast<Job*>(data);
    const std::vector<CSmartPointer<Shared>>& objects = *job.Objects;
    CMemScratchPad* pad = CMemScratchPad::GetThreadScratchPad();
    for (int round = 0; round < 200; ++round)
    {
        std::vector<CSmartPointer<Shared>> owners;
        std::vector<CWeakPointer<Shared>> observers;
        for (size_t i = 0; i < objects.size(); ++i)
        {
            // Workers walk the same objects from different starting points: with 8 objects, seed 3
            // in round 6 begins at index 9 % 8 = 1.
            Shared* object = objects[(i + job.Seed + round) % objects.size()].Get();
            owners.emplace_back(object);
            observers.emplace_back(object);
        }
        CSmartPointer<Shared> moving = owners.front();
        for (const CSmartPointer<Shared>& owner : owners)
            moving = owner;
        // The test's own pointers keep the objects alive and their values run from 0 to 7, so an
        // empty observer or a negative value is an error.
        for (const CWeakPointer<Shared>& observer : observers)
            if (!observer || observer->Value < 0)
                job.Failed = true;

        // Only 17 texts per worker, so the same names are interned again and again: round 20 with
        // seed 2 gives "stress3_2".
        const CIndexedString name(CString::Printf("stress%d", round % 17), static_cast<unsigned int>(job.Seed));
        if (name.GetString() != CString::Printf("stress%d_%d", round % 17, job.Seed))
            job.Failed = true;

        // Going back to the marker keeps 200 rounds of 256 bytes from adding up on the pad.
        const unsigned int marker = pad->GetMarker();
        char* bytes = static_cast<char*>(pad->Allocate(256));
        if (!bytes)
            job.Failed = true;
        else
            std::memset(bytes, job.Seed, 256);
        pad->PopFromMarker(marker);
    }
    thread.Exit();
    return 0;
}
} // namespace

TEST(ThreadStress, WorkersShareObjectsInternNamesAndUseTheirOwnPads)
{
    Deaths = 0;
    std::vector<CSmartPointer<Shared>> objects;
    for (int i = 0; i < 8; ++i)
        objects.emplace_back(new Shared(i));

    // Sized once: a Job holds an atomic and cannot be moved, and the workers keep pointers to
    // these elements.
    std::vector<Job> jobs(4);
    CaptureStdoutOf([&] {
        std::vector<CSmartPointer<CThread>> threads;
        for (size_t i = 0; i < jobs.size(); ++i)
        {
            jobs[i].Objects = &objects;
            jobs[i].Seed = static_cast<int>(i);
            threads.emplace_back(new CThread(CString::Printf("stress%d", static_cast<int>(i)), Churn, &jobs[i], 16000));
        }
        for (CSmartPointer<CThread>& thread : threads)
            thread->Resume();
        // The workers use the objects and jobs on this stack, so all of them must end before
        // anything below reads or clears these.
        for (CSmartPointer<CThread>& thread : threads)
            thread->WaitForExit();
    });

    for (const Job& job : jobs)
        EXPECT_FALSE(job.Failed);
    // The workers gave up only their own shares. Clearing the vector drops the last ones, and all
    // eight objects die.
    EXPECT_EQ(Deaths, 0);
    objects.clear();
    EXPECT_EQ(Deaths, 8);
}
