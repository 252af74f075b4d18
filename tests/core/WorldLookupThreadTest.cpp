// A level read on the loader thread looks names up in the world the main thread is running.
#include "framework/core/World.h"
#include "framework/core/WorldObject.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <memory>
#include <thread>

TEST(ThreadWorldLookup, ReferencesByNameAreTakenSafelyWhileTheMainThreadChangesTheList)
{
    CWorld world;
    const CIndexedString target(CString("Target"), 7);
    std::atomic<bool> started{false}, done{false};
    // Every reference is kept, and first read, once the main thread is done: a reference's object may die on the main
    // thread at any time, which resets the reference there without a lock, so reading or dropping one meanwhile is a
    // race of the shared pointers themselves and not what is tested here. The count bounds the memory they take.
    std::deque<std::unique_ptr<CSerializableSmartPointer<CWorldObjectBase>>> found;
    std::thread loader([&] {
        started = true;
        for (int lookups = 0; !done && lookups < 200000; ++lookups)
        {
            found.push_back(std::make_unique<CSerializableSmartPointer<CWorldObjectBase>>());
            world.GetObjectReferenceByName(target, *found.back());
        }
    });
    ASSERT_TRUE(WaitUntil([&] { return started.load(); }));

    // Objects added (the list grows and moves), removed at once and destroyed, over and over.
    for (int round = 0; round < 200; ++round)
    {
        std::vector<CWorldObjectBase*> added;
        for (unsigned int i = 0; i < 40; ++i)
        {
            auto* object = new CWorldObject(i % 4 == 0 ? target : CIndexedString(CString("Other"), i));
            world.AddObject(*object, false);
            added.push_back(object);
        }
        for (size_t i = 0; i < added.size(); i += 2)
            world.RemoveObject(*added[i], false, false);
        world.DeleteAllObjects();
    }
    done = true;
    loader.join();

    // Every object is gone, and each reference the loader took was registered with its object, which reset it.
    for (const auto& reference : found)
        EXPECT_EQ(reference->Get(), nullptr);
}
