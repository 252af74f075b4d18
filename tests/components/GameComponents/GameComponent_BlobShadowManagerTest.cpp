// The blob-shadow receiver register: a grid of receivers filed by their bounds, and box queries that list a receiver
// once for every cell of the box it is filed in.

#include "framework/components/GameComponents/GameComponent_BlobShadowManager.h"

#include "framework/core/WorldObject.h"
#include "framework/game/GameFramework.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using CReceivers = std::vector<CWorldObjectBase*, CScratchPadAllocator<CWorldObjectBase*>>;

C3DBox Box(float minX, float minY, float maxX, float maxY)
{
    return C3DBox(C3DVector(minX, minY, 0.0f), C3DVector(maxX, maxY, 10.0f));
}

class BlobShadowManagerTest : public testing::Test
{
protected:
    // Outside any world, so that nothing recomputes the bounds given here.
    CWorldObject* NewReceiver(const C3DBox& bounds)
    {
        CSmartPointer<CWorldObject> object(new CWorldObject(CIndexedString("Receiver", CIndexedString::NoNumber)));
        object->SetBounds(bounds);
        Objects.push_back(object);
        return object.Get();
    }
    int Query(const C3DBox& box, CReceivers& out) { return Manager->GetShadowReceiversInBox(box, out); }
    CReceivers NewList() { return CReceivers(CScratchPadAllocator<CWorldObjectBase*>(&Pad)); }

    CMemScratchPad Pad{0x10000};
    std::vector<CSmartPointer<CWorldObject>> Objects;
    std::unique_ptr<CGameComponent_BlobShadowManager> Manager = std::make_unique<CGameComponent_BlobShadowManager>(
        CIndexedString("BlobShadows", CIndexedString::NoNumber));
};
} // namespace

TEST_F(BlobShadowManagerTest, AFirstQueryBuildsTheLookupAndFindsNothing)
{
    CReceivers out = NewList();
    EXPECT_EQ(Query(Box(0, 0, 100, 100), out), 0);
    EXPECT_TRUE(out.empty());
}

TEST_F(BlobShadowManagerTest, AReceiverIsListedOnceForEveryCellOfTheBoxItIsFiledIn)
{
    CWorldObject* wide = NewReceiver(Box(1000, 1000, 25000, 2000));
    Manager->AddShadowReceiver(*wide);
    // A second registration keeps the first.
    Manager->AddShadowReceiver(*wide);

    CReceivers out = NewList();
    EXPECT_EQ(Query(Box(5000, 1000, 15000, 2000), out), 2);
    EXPECT_EQ(out, CReceivers({wide, wide}, CScratchPadAllocator<CWorldObjectBase*>(&Pad)));

    // Entries already in the list count in the result.
    CWorldObject* second = NewReceiver(Box(100, 100, 500, 500));
    CWorldObject* third = NewReceiver(Box(600, 600, 700, 700));
    Manager->AddShadowReceiver(*second);
    Manager->AddShadowReceiver(*third);
    CReceivers held = NewList();
    held.push_back(nullptr);
    held.push_back(nullptr);
    EXPECT_EQ(Query(Box(0, 0, 900, 900), held), 4);
    held.resize(2);
    EXPECT_EQ(Query(Box(0, 0, 5000, 1500), held), 5);
}

TEST_F(BlobShadowManagerTest, TouchingBoundsMatchAndUnsetBoundsNever)
{
    CWorldObject* touched = NewReceiver(Box(100, 100, 200, 200));
    CWorldObject* unset = NewReceiver(C3DBox());
    Manager->AddShadowReceiver(*touched);
    Manager->AddShadowReceiver(*unset);

    CReceivers out = NewList();
    EXPECT_EQ(Query(Box(200, 0, 300, 100), out), 1);
    EXPECT_EQ(out.front(), touched);
    out.clear();
    EXPECT_EQ(Query(Box(201, 0, 300, 100), out), 0);
}

TEST_F(BlobShadowManagerTest, AfterTheWorldGoesNothingIsFoundUntilReceiversRegisterAgain)
{
    CWorldObject* receiver = NewReceiver(Box(0, 0, 100, 100));
    Manager->AddShadowReceiver(*receiver);
    CWorld world;
    Manager->OnWorldDestroy(world);
    EXPECT_FALSE(Manager->HasShadowReceiver(*receiver));
    CReceivers out = NewList();
    EXPECT_EQ(Query(Box(0, 0, 100, 100), out), 0);
    // Leaving after the world went, or twice, changes nothing.
    Manager->RemoveShadowReceiver(*receiver);
    Manager->RemoveShadowReceiver(*receiver);

    Manager->AddShadowReceiver(*receiver);
    EXPECT_EQ(Query(Box(0, 0, 100, 100), out), 1);
    Manager->RemoveShadowReceiver(*receiver);
    out.clear();
    EXPECT_EQ(Query(Box(0, 0, 100, 100), out), 0);
}

TEST_F(BlobShadowManagerTest, AQueryThatFillsTheQueryPadStillFindsEveryReceiver)
{
    // More answers than one 4096-byte pad holds.
    const int count = 200;
    for (int i = 0; i < count; ++i)
        Manager->AddShadowReceiver(*NewReceiver(Box(10.0f * i, 0, 10.0f * i + 5, 5)));
    CReceivers out = NewList();
    int found = 0;
    const std::string log = CaptureStdoutOf([&] { found = Query(Box(0, 0, 5000, 100), out); });
    EXPECT_EQ(found, count);
    EXPECT_NE(log.find("asking again"), std::string::npos) << log;

    // The pad has grown: the next query of the same size says nothing.
    out.clear();
    EXPECT_EQ(CaptureStdoutOf([&] { found = Query(Box(0, 0, 5000, 100), out); }), "");
    EXPECT_EQ(found, count);
}
