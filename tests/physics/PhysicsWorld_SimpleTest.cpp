// The simple collision world: its grid, gravity, membership of elements, the nearest-hit cast and debug drawing.

#include "framework/physics/Simple/PhysicsWorld_Simple.h"

#include "framework/datastructures/ObjectGridPartition.h"
#include "framework/game/GameFramework.h"
#include "framework/physics/PhysicsRay_Line3D.h"
#include "framework/physics/RayCastResult.h"
#include "framework/physics/Simple/PhysicsElement_Simple.h"
#include "framework/physics/Simple/PhysicsPrimitive_Box_Simple.h"

#include "physics/PhysicsTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/StdoutCapture.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// A simple element holding one box from (x, -1, -1) to (x + size, 1, 1).
CSmartPointer<CPhysicsElementBase> BoxAt(float x, float size = 5.0f)
{
    CSmartPointer<CPhysicsElementBase> element(new CPhysicsElement_Simple);
    // The box is given in the element's own space, starting at x = 0, and the position below
    // shifts it to x. Nothing here deletes the primitive; the element takes it over.
    element->AddPrimitive(*new CPhysicsPrimitive_Box_Simple(C3DBox(C3DVector(0, -1, -1), C3DVector(size, 1, 1))));
    element->SetPosition(C3DVector(x, 0, 0));
    return element;
}

// Counts cell entries and not elements, so an element that overlaps two cells counts twice. Zero
// means that no cell refers to an element any more.
size_t GridEntries(const CPhysicsWorld_Simple& world)
{
    size_t entries = 0;
    for (const auto& box : world.GetGrid().GridBoxes)
        entries += box.Elements.size();
    return entries;
}

// Counts the world's own list, whereas GridEntries counts the cells. Checked together they show
// whether both were kept in step by an add, a move or a removal.
unsigned int AllElements(const CPhysicsWorld_Simple& world)
{
    CMemScratchPad pad(0x1000);
    CSpatialSearchResults<CPhysicsElementBase> results(pad);
    return world.GetAllElements(results);
}
} // namespace

// The cell size is the world size divided by 20: 100000 gives 5000 and 1000 gives 50. A
// PartitionSize of 1 leaves that unchanged, as the paired rows show. The origin is the grid's low
// corner, at minus half the world size, so a world of 1000 runs from -500 to 500.
TEST(PhysicsWorld_Simple, TheGridIsTwentyCellsEachWayCentredOnTheOriginWhateverThePartitionSize)
{
    struct
    {
        float WorldSize, PartitionSize, Cell;
    } const cases[] = {{100000, 5000, 5000}, {100000, 1, 5000}, {1000, 5000, 50}, {1000, 50, 50}};
    for (const auto& c : cases)
    {
        CSmartPointer<CPhysicsWorld_Simple> world(new CPhysicsWorld_Simple(Named("w"), c.WorldSize, c.PartitionSize));
        const auto& grid = world->GetGrid();
        EXPECT_EQ(grid.NumBoxesX, 20);
        EXPECT_EQ(grid.NumBoxesY, 20);
        EXPECT_FLOAT_EQ(grid.BoxSize, c.Cell);
        EXPECT_FLOAT_EQ(grid.Origin.X, -c.WorldSize / 2);
        EXPECT_FLOAT_EQ(grid.Origin.Y, -c.WorldSize / 2);
        EXPECT_EQ(world->AccelerationDueToGravity, C3DVector(0, 0, 1000));
        EXPECT_EQ(world->GravityAxis, 2);
        EXPECT_EQ(world->PhysicsMaterial.Get(), nullptr);
    }

    // The class factory's world is as large, with the default gravity's axis.
    CSmartPointer<CObjectBase> made(Class_CPhysicsWorld_Simple.GetFactory()());
    auto* world = dynamic_cast<CPhysicsWorld_Simple*>(made.Get());
    ASSERT_NE(world, nullptr);
    EXPECT_FLOAT_EQ(world->GetGrid().BoxSize, 5000);
    EXPECT_EQ(world->GravityAxis, 2);
}

TEST(PhysicsWorld_Simple, GravityActsAlongZThenYThenX)
{
    // The axis is the first nonzero component in the order z, y, x, whatever its size or sign: (5,
    // 5, -1) gives 2 although z is the smallest. Zero gravity falls through to 0, the same answer
    // as gravity along x. One world serves all rows, so the axis must be worked out afresh at each
    // call.
    struct
    {
        C3DVector Gravity;
        int Axis;
    } const cases[] = {{C3DVector(0, 0, 1000), 2}, {C3DVector(0, -9.8f, 0), 1}, {C3DVector(3, 0, 0), 0},
                       {C3DVector(0, 0, 0), 0},    {C3DVector(5, 5, -1), 2}};
    CSmartPointer<CPhysicsWorld_Simple> world(new CPhysicsWorld_Simple(Named("w")));
    for (const auto& c : cases)
    {
        world->SetAccelerationDueToGravity(c.Gravity);
        EXPECT_EQ(world->AccelerationDueToGravity, c.Gravity);
        EXPECT_EQ(world->GravityAxis, c.Axis);
    }
}

TEST(PhysicsWorld_Simple, ElementsOutsideTheWorldAreRemovedTrulyAndNotUpdated)
{
    CSmartPointer<CPhysicsWorld_Simple> world(new CPhysicsWorld_Simple(Named("w"), 1000));
    CSmartPointer<CPhysicsElementBase> element = BoxAt(0);
    EXPECT_TRUE(world->RemoveElement(*element));
    // Removing an element that is in no world succeeds, as there is nothing left to do, but
    // updating it fails, since it has no place in the grid to move from.
    EXPECT_FALSE(world->UpdateElement(*element));
    // One that claims the world without being in it is let go.
    element->SetPhysicsWorld(world.Get());
    EXPECT_TRUE(world->RemoveElement(*element));
    EXPECT_EQ(element->GetPhysicsWorld(), nullptr);

    // A removed element keeps its handle but is not hashed back by an update.
    ASSERT_TRUE(world->AddElement(*element));
    ASSERT_TRUE(world->RemoveElement(*element));
    EXPECT_FALSE(world->UpdateElement(*element));
    // Both counts are needed: an update that hashed the element back would show in the cells even
    // if the list stayed empty.
    EXPECT_EQ(GridEntries(*world), 0u);
    EXPECT_EQ(AllElements(*world), 0u);
}

TEST(PhysicsWorld_Simple, AddingAnElementStillInAWorldMovesItWithoutLeavingItListedTwice)
{
    CSmartPointer<CPhysicsWorld_Simple> first(new CPhysicsWorld_Simple(Named("a"), 1000));
    CSmartPointer<CPhysicsWorld_Simple> second(new CPhysicsWorld_Simple(Named("b"), 1000));
    CSmartPointer<CPhysicsElementBase> element = BoxAt(0);
    // Keeps the box inside a single cell: it covers x 10 to 15 and y 19 to 21, within the cell
    // from 0 to 50. At y = 0 it would straddle a cell border and the entry counts below would not
    // be 1.
    element->SetPosition(C3DVector(10, 20, 0));

    // Twice into one world (a component activated again): one entry in the list and in the one cell it covers.
    ASSERT_TRUE(first->AddElement(*element));
    ASSERT_TRUE(first->AddElement(*element));
    EXPECT_EQ(AllElements(*first), 1u);
    EXPECT_EQ(GridEntries(*first), 1u);

    // Into another world without being removed: it leaves the first.
    ASSERT_TRUE(second->AddElement(*element));
    EXPECT_EQ(element->GetPhysicsWorld(), second.Get());
    EXPECT_EQ(AllElements(*first), 0u);
    EXPECT_EQ(GridEntries(*first), 0u);
    EXPECT_EQ(AllElements(*second), 1u);
    // The first world cannot take it out of the second.
    EXPECT_FALSE(first->RemoveElement(*element));
    // RemoveElement gives true for an element in no world but refuses one held by another world,
    // and leaves that element's world pointer as it was.
    EXPECT_EQ(element->GetPhysicsWorld(), second.Get());

    // And it follows its moves in the new world only.
    element->SetPosition(C3DVector(210, 20, 0));
    // The test makes no call to UpdateElement, so SetPosition itself has to pass the move on to
    // the world. The box now covers x 210 to 215, in the cell from 200 to 250, and the query finds
    // it there only if it was hashed again.
    CMemScratchPad pad(0x1000);
    CSpatialSearchResults<CPhysicsElementBase> results(pad);
    EXPECT_EQ(second->GetElementsInBox(C3DBox(C3DVector(200, 15, -5), C3DVector(220, 25, 5)), results), 1u);
    EXPECT_EQ(GridEntries(*first), 0u);
}

TEST(PhysicsWorld_Simple, ADestroyedWorldLetsGoOfTheElementsStillInIt)
{
    CSmartPointer<CPhysicsElementBase> element = BoxAt(0);
    CSmartPointer<CPhysicsWorld_Simple> world(new CPhysicsWorld_Simple(Named("w"), 1000));
    ASSERT_TRUE(world->AddElement(*element));
    // This was the world's one reference, so it is destroyed here. The element outlives it and
    // must lose both its world pointer and its grid handle, since a later SetPosition would
    // otherwise follow them into freed memory.
    world = nullptr;
    EXPECT_EQ(element->GetPhysicsWorld(), nullptr);
    EXPECT_EQ(static_cast<CPhysicsElement_Simple&>(*element).GetGridHandle(), nullptr);
    // Moving it afterwards touches nothing that is gone (the sanitizers watch).
    element->SetPosition(C3DVector(10, 0, 0));

    // An element whose only references were the world's dies with it.
    CSmartPointer<CPhysicsWorld_Simple> other(new CPhysicsWorld_Simple(Named("w"), 1000));
    CWeakPointer<CPhysicsElementBase> watched;
    {
        // The block ends this reference, which leaves the world as the sole owner. The weak
        // pointer then shows that the world keeps its elements alive and releases them when it
        // goes.
        CSmartPointer<CPhysicsElementBase> only = BoxAt(0);
        other->AddElement(*only);
        watched = only.Get();
    }
    ASSERT_NE(watched.Get(), nullptr);
    other = nullptr;
    EXPECT_EQ(watched.Get(), nullptr);
}

TEST(PhysicsWorld_Simple, TheNearestHitCastReportsTheFirstElementAndLeavesTheResultAloneOnAMiss)
{
    CSmartPointer<CPhysicsWorld_Simple> world(new CPhysicsWorld_Simple(Named("w"), 1000));
    // The farther box is added first, so answering with the first element added would fail. The
    // nearer one starts at x = 25 on a ray 100 long, which gives the time 0.25.
    CSmartPointer<CPhysicsElementBase> farther = BoxAt(50);
    CSmartPointer<CPhysicsElementBase> nearer = BoxAt(25);
    world->AddElement(*farther);
    world->AddElement(*nearer);

    CRayCastResult result;
    // A marker value: a box hit sets time, normal and element but leaves HitIndex alone, so a
    // caller must not take the index as belonging to such a hit.
    result.HitIndex = 7;
    CPhysicsRay_Line3D ray(C3DVector(0, 0, 0), C3DVector(100, 0, 0));
    ASSERT_TRUE(world->RayCast(ray, result));
    EXPECT_FLOAT_EQ(result.HitTime, 0.25f);
    EXPECT_EQ(result.HitNormal, C3DVector(-1, 0, 0));
    EXPECT_EQ(result.HitElement, nearer.Get());
    EXPECT_EQ(result.HitPrimitive, nullptr);
    EXPECT_EQ(result.HitIndex, 7);

    // Filled in beforehand so that a write on the miss would show. The ray runs at y = 50, while
    // the boxes reach from -1 to 1 in y.
    CRayCastResult untouched;
    untouched.HitTime = 0.5f;
    untouched.HitIndex = 3;
    untouched.HitElement = farther.Get();
    CPhysicsRay_Line3D miss(C3DVector(0, 50, 0), C3DVector(100, 50, 0));
    EXPECT_FALSE(world->RayCast(miss, untouched));
    EXPECT_FLOAT_EQ(untouched.HitTime, 0.5f);
    EXPECT_EQ(untouched.HitIndex, 3);
    EXPECT_EQ(untouched.HitElement, farther.Get());
}

TEST(PhysicsWorld_Simple, PrimitivesChangedUnderAnElementInTheWorldMoveItInTheGridSoTheWorldsRaysHitThem)
{
    using Change = void (*)(CPhysicsElementBase&);
    // The lambdas capture nothing, so they convert to the plain function pointer a row holds; one
    // with a capture would not compile here.
    const struct
    {
        const char* Name;
        Change Apply;
    } Cases[] = {
        {"replaced by a long box",
         [](CPhysicsElementBase& e) {
             e.SetPrimitive(0, new CPhysicsPrimitive_Box_Simple(C3DBox(C3DVector(0, -1, -1), C3DVector(300, 1, 1))));
         }},
        {"a far box added",
         [](CPhysicsElementBase& e) {
             e.AddPrimitive(*new CPhysicsPrimitive_Box_Simple(C3DBox(C3DVector(195, -1, -1), C3DVector(210, 1, 1))));
         }},
        {"scaled along x", [](CPhysicsElementBase& e) { e.Scale(C3DVector(60, 1, 1)); }},
    };
    for (const auto& test : Cases)
    {
        SCOPED_TRACE(test.Name);
        // Cells of 50 units: the element starts in one cell and reaches four more after the change.
        CSmartPointer<CPhysicsWorld_Simple> world(new CPhysicsWorld_Simple(Named("w"), 1000));
        CSmartPointer<CPhysicsElementBase> element = BoxAt(0);
        // The element has to be in the world before the change. Added afterwards it would be
        // hashed with its new bounds, and the test would show nothing about moving it in the grid.
        world->AddElement(*element);
        test.Apply(*element);
        // All three changes put the element under x = 202: the long box and the scaled one, 5
        // times 60, reach 300, and the added box covers 195 to 210. The unchanged element ended at
        // 5.
        const float x = 202;
        CRayCastResult result;
        CPhysicsRay_Line3D down(C3DVector(x, 0, 10), C3DVector(x, 0, -10));
        // Asking the element directly does not go through the grid, so it proves that the shape is
        // there. The world's cast must then agree, at 9 of 20 units or 0.45, which it can do only
        // if the element is listed in the cell under the ray.
        EXPECT_TRUE(element->RayCast(down, result));
        CRayCastResult fromWorld;
        ASSERT_TRUE(world->RayCast(down, fromWorld));
        EXPECT_EQ(fromWorld.HitElement, element.Get());
        EXPECT_FLOAT_EQ(fromWorld.HitTime, result.HitTime);
    }
}

TEST(PhysicsWorld_Simple, AWarmNearestHitCastAllocatesNothing)
{
    CSmartPointer<CPhysicsWorld_Simple> world(new CPhysicsWorld_Simple(Named("w"), 1000));
    std::vector<CSmartPointer<CPhysicsElementBase>> elements;
    for (int i = 0; i < 100; ++i)
    {
        elements.push_back(BoxAt(-400.0f + 8.0f * i, 4.0f));
        world->AddElement(*elements.back());
    }
    CPhysicsRay_Line3D ray(C3DVector(-450, 0, 0), C3DVector(450, 0, 0));
    CRayCastResult result;
    // The first cast comes before the count is taken, so whatever it sets up for later casts is
    // not held against them.
    ASSERT_TRUE(world->RayCast(ray, result));
    const size_t before = AllocationCounter::Count();
    for (int i = 0; i < 10; ++i)
        world->RayCast(ray, result);
    EXPECT_EQ(AllocationCounter::Count() - before, 0u);
    // The boxes run from -400 up in steps of 8 and the ray passes through all hundred, so the cast
    // has many hits to weigh and the first box made is the nearest.
    EXPECT_EQ(result.HitElement, elements.front().Get());
}

TEST(PhysicsWorld_Simple, ACastTooLargeForItsPadIsWarnedAboutAndAnsweredInFull)
{
    CSmartPointer<CPhysicsWorld_Simple> world(new CPhysicsWorld_Simple(Named("w")));
    // A thousand elements in one cell: the cast's tables alone outgrow the pad.
    std::vector<CSmartPointer<CPhysicsElementBase>> elements;
    // Counts down so that the nearest box, at x = 10, is added last and is found by
    // elements.back(). Stopping at what fitted in the pad could then miss it.
    for (int i = 999; i >= 0; --i)
    {
        elements.push_back(BoxAt(10.0f + 2.0f * i, 1.0f));
        world->AddElement(*elements.back());
    }
    CPhysicsRay_Line3D ray(C3DVector(0, 0, 0), C3DVector(2010, 0, 0));
    CRayCastResult result;
    bool hit = false;
    // The pad's 16000 bytes leave 16 for each of the thousand elements. Running out must cost no
    // more than the warning and the second run: the answer still has to be the true nearest hit,
    // 10 units along a ray of 2010.
    const std::string out = CaptureStdoutOf([&] { hit = world->RayCast(ray, result); });
    EXPECT_NE(out.find("WARNING: CPhysicsWorld_Simple::RayCast(): the query does not fit in its 16000-byte scratch "
                       "pad; it runs again on the heap."),
              std::string::npos)
        << out;
    ASSERT_TRUE(hit);
    EXPECT_EQ(result.HitElement, elements.back().Get());
    EXPECT_NEAR(result.HitTime, 10.0f / 2010.0f, 1e-6f);
}

TEST(PhysicsWorld_Simple, DebugDrawingShowsTheGridTheOccupiedCellsAndTheElements)
{
    CDefaultDebugLines lines;
    CSmartPointer<CPhysicsWorld_Simple> world(new CPhysicsWorld_Simple(Named("w"), 1000));
    const CColor orange(1, 0.5f, 0, 1);

    world->RenderDebug(CPhysicsWorldBase::PhysicsDebugRender_Grid);
    // Taken after the first drawing, because until a group exists Drawn() returns a static empty
    // list and the reference would stay bound to that. From here on it sees what later calls add.
    const auto& drawn = lines.Drawn().Lines;
    // Twenty rows and twenty columns, 50 units apart. The last row is at -500 + 19 * 50 = 450.
    ASSERT_EQ(drawn.size(), 40u);
    // Rows first, from the origin; the far edges are not drawn.
    EXPECT_EQ(drawn[0].Vertices[0].Position, C3DVector(-500, -500, 0));
    EXPECT_EQ(drawn[0].Vertices[1].Position, C3DVector(500, -500, 0));
    EXPECT_EQ(drawn[19].Vertices[0].Position, C3DVector(-500, 450, 0));
    EXPECT_EQ(drawn[20].Vertices[0].Position, C3DVector(-500, -500, 0));
    EXPECT_EQ(drawn[20].Vertices[1].Position, C3DVector(-500, 500, 0));
    EXPECT_EQ(drawn[39].Vertices[0].Position, C3DVector(450, -500, 0));
    for (const auto& line : drawn)
        EXPECT_EQ(line.Vertices[0].Color, orange);

    // An element inside the cell from (0, 0) to (50, 50) adds its two diagonals.
    CSmartPointer<CPhysicsElementBase> element = BoxAt(10);
    element->SetPosition(C3DVector(10, 20, 0));
    world->AddElement(*element);
    world->RenderDebug(CPhysicsWorldBase::PhysicsDebugRender_Grid);
    // Drawings add up: the first 40 lines, the same 40 again, and two diagonals for the one
    // occupied cell. The element was moved to y = 20 to keep it in one cell.
    ASSERT_EQ(drawn.size(), 82u);
    EXPECT_EQ(drawn[80].Vertices[0].Position, C3DVector(0, 0, 0));
    EXPECT_EQ(drawn[80].Vertices[1].Position, C3DVector(50, 50, 0));
    EXPECT_EQ(drawn[81].Vertices[0].Position, C3DVector(50, 0, 0));
    EXPECT_EQ(drawn[81].Vertices[1].Position, C3DVector(0, 50, 0));

    // The elements draw only into the scene graph registered for the world.
    CSmartPointer<CPhysicsElementBase> second = BoxAt(-300);
    world->AddElement(*second);
    world->RenderDebug(CPhysicsWorldBase::PhysicsDebugRender_Elements);
    EXPECT_EQ(drawn.size(), 82u);
    CGameFramework::SceneGraphManager.RegisterSceneGraph(world.Get(), *lines.Graph);
    // Two elements with one box each, at 12 edges a box, give the 24 lines below. They go to the
    // graph's own debug object, so the default lines stay at 82.
    CaptureStdoutOf([&] { world->RenderDebug(CPhysicsWorldBase::PhysicsDebugRender_Elements); });
    const auto& groups = lines.Graph->GetDebugObject()->GetDebugPrimitiveList();
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups[0].Lines.size(), 24u);
    EXPECT_EQ(drawn.size(), 82u);
    // The world's entry goes with it.
    const void* const weakWorld = world.Get();
    // The saved address is now just a key to look up and must not be dereferenced. An entry left
    // behind could be picked up by a later object at the same address.
    world = nullptr;
    EXPECT_EQ(CGameFramework::SceneGraphManager.GetSceneGraph(weakWorld), nullptr);
}

TEST(ThreadPhysicsWorld_Simple, NearestHitCastsOnTwoThreadsEachAnswerFromTheirOwnPad)
{
    CSmartPointer<CPhysicsWorld_Simple> world(new CPhysicsWorld_Simple(Named("w"), 1000));
    std::vector<CSmartPointer<CPhysicsElementBase>> elements;
    for (int i = 0; i < 40; ++i)
    {
        elements.push_back(BoxAt(-400.0f + 20.0f * i, 4.0f));
        world->AddElement(*elements.back());
    }
    // Each thread casts from its own start, so each expects its own nearest element.
    auto cast = [&](int first, int* wrong) {
        // Starts 10 units before box number first. For 3 that is x = -350, between box 2, which
        // ends at -356, and box 3 at -340; for 17 it is x = -70, with the box at -60. Boxes behind
        // the start can't be hit, so each thread has one right answer.
        const float x = -400.0f + 20.0f * first - 10.0f;
        for (int i = 0; i < 2000; ++i)
        {
            CPhysicsRay_Line3D ray(C3DVector(x, 0, 0), C3DVector(450, 0, 0));
            CRayCastResult result;
            // A result mixed up with the other thread's would show as a wrong element, so a hit
            // alone is not enough. The world and the elements are not changed while the threads
            // run.
            if (!world->RayCast(ray, result) || result.HitElement != elements[first].Get())
                ++*wrong;
        }
    };
    // Each thread counts in its own variable, and both are read after the joins, so the counters
    // need no lock.
    int wrongA = 0, wrongB = 0;
    std::thread a(cast, 3, &wrongA);
    std::thread b(cast, 17, &wrongB);
    a.join();
    b.join();
    EXPECT_EQ(wrongA, 0);
    EXPECT_EQ(wrongB, 0);
}
