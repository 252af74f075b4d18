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
    // Every reference that found something is kept until the end: letting one go while its object may be dying on
    // the other thread is not what is tested here.
    std::deque<std::unique_ptr<CSerializableSmartPointer<CWorldObjectBase>>> found;
    std::thread loader([&] {
        started = true;
        while (!done)
        {
            auto reference = std::make_unique<CSerializableSmartPointer<CWorldObjectBase>>();
            world.GetObjectReferenceByName(target, *reference);
            if (reference->Get())
                found.push_back(std::move(reference));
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
