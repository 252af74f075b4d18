/*
 * Checks the grid in which avoidance obstacles are filed and looked up by radius. The fixture
 * starts each test with an initialised grid over a small world; objects come from Make and enter
 * the grid only through AddObject. An entry's handle is kept on the object's obstacle component,
 * so the tests read both sides: what a query answers and what the component holds. Moving an
 * object does not refile it until UpdateObject is called. The tests without the fixture cover the
 * sizing of the grid and the calls made before Init.
 */
#include "framework/AI/pathfinding/DynamicAvoidanceWorld.h"

#include "framework/components/ObjectComponent_DynamicAvoidanceObstacle.h"
#include "framework/core/World.h"
#include "framework/core/WorldObject.h"
#include "framework/datastructures/ObjectGridPartition.h"
#include "framework/memory/MemScratchPad.h"
#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
// A world whose bounds the test sets; the grid follows only their bounding radius.
class CBoundedWorld : public CWorld
{
public:
    explicit CBoundedWorld(C3DBox const& bounds) { Bounds = bounds; }
};

// A world with a bounding radius of 3500, away from the origin: 3 x 3 cells from (-1750, -1750).
C3DBox SmallBounds()
{
    // The box measures 4200 by 5600, so its diagonal is 7000 and half of that the radius of 3500.
    return C3DBox(C3DVector(10000, 10000, 0), C3DVector(14200, 15600, 0));
}

class DynamicAvoidanceWorldFixture : public testing::Test
{
protected:
    // Both members are already built when the body runs: World by the initialiser list, Avoidance
    // by its default initialiser.
    DynamicAvoidanceWorldFixture() : World(SmallBounds()) { Avoidance->Init(World); }

    // An object at the position, with the obstacle component when asked.
    CSmartPointer<CWorldObject> Make(C3DVector const& position, bool obstacle = true)
    {
        CSmartPointer<CWorldObject> object(new CWorldObject(Class_CWorldObject.GetUniqueObjectName()));
        if (obstacle)
            object->AddObjectComponent(*new CObjectComponent_DynamicAvoidanceObstacle(
                                           Class_CObjectComponent_DynamicAvoidanceObstacle.GetUniqueObjectName()),
                                       true);
        // Placing the object files it nowhere; a test that wants it found must still call
        // AddObject.
        object->SetPosition(position);
        return object;
    }

    static CObjectComponent_DynamicAvoidanceObstacle* Obstacle(CWorldObjectBase& object)
    {
        // Tests dereference the result directly, so they call this only for objects made with the
        // component.
        return dynamic_cast<CObjectComponent_DynamicAvoidanceObstacle*>(
            object.GetObjectComponent(Class_CObjectComponent_DynamicAvoidanceObstacle));
    }

    std::vector<CWorldObjectBase*> Near(C3DVector const& position, float radius = 50.0f)
    {
        // The pad backs the results, so it is declared first and outlives them; the pointers are
        // copied to a plain vector before both go.
        CMemScratchPad pad(64 * 1024);
        CSpatialSearchResults<CWorldObjectBase> results(pad);
        Avoidance->GetObjectsInRadius(position, radius, results);
        std::vector<CWorldObjectBase*> found;
        for (auto const& result : results.Results)
            found.push_back(result.Element);
        // The movers' form: the same answers in the same order, in place of what the list held.
        std::vector<CWorldObjectBase*> direct{nullptr};
        Avoidance->GetObjectsInRadius(position, radius, direct);
        // Had the call appended instead of replacing, the seeded null would still be at the front
        // and the lists would differ, even for a query that finds nothing.
        EXPECT_EQ(direct, found);
        return found;
    }

    using CFound = std::vector<CWorldObjectBase*>;

    CBoundedWorld World;
    CSmartPointer<CDynamicAvoidanceWorld> Avoidance{new CDynamicAvoidanceWorld};
};
} // namespace

TEST(DynamicAvoidanceWorld, InitCentresACellGridOnTheWorldOriginSizedByTheBoundingRadius)
{
    float const inf = std::numeric_limits<float>::infinity();
    float const nan = std::numeric_limits<float>::quiet_NaN();
    struct SCase
    {
        C3DBox Bounds;
        int Cells;
        // One value serves both axes, as the grid is square.
        float Origin;
    } const cases[] = {
        // Half the diagonal 250000, capped at 100000 across.
        {C3DBox(C3DVector(5000, 5000, 0), C3DVector(505000, 5000, 0)), 100, -50000.0f},
        {SmallBounds(), 3, -1750.0f},
        // Below one cell, an empty world and a radius that is no number all keep one cell.
        {C3DBox(C3DVector(0, 0, 0), C3DVector(300, 400, 0)), 1, -500.0f},
        {C3DBox(), 1, -500.0f},
        {C3DBox(C3DVector(0, 0, 0), C3DVector(inf, 0, 0)), 100, -50000.0f},
        {C3DBox(C3DVector(nan, 0, 0), C3DVector(0, 0, 0)), 1, -500.0f},
    };
    // The expected figures take the bounding radius, held between 1000 and 100000, as the width of
    // the grid, and minus half of it as the origin. A radius of 3500 gives 3 whole cells of 1000
    // from -1750, ending at 1250; a radius of 250 is raised to 1000 and gives one cell from -500.
    for (SCase const& c : cases)
    {
        CBoundedWorld world(c.Bounds);
        CDynamicAvoidanceWorld avoidance;
        EXPECT_EQ(avoidance.GetGrid(), nullptr);
        avoidance.Init(world);
        auto const* grid = avoidance.GetGrid();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->NumBoxesX, c.Cells) << c.Bounds.Size.X;
        EXPECT_EQ(grid->NumBoxesY, c.Cells) << c.Bounds.Size.X;
        EXPECT_EQ(grid->BoxSize, 1000.0f);
        EXPECT_EQ(grid->Origin.X, c.Origin) << c.Bounds.Size.X;
        EXPECT_EQ(grid->Origin.Y, c.Origin) << c.Bounds.Size.X;
    }
}

TEST_F(DynamicAvoidanceWorldFixture, OnlyObjectsWithTheObstacleComponentAreRegistered)
{
    CSmartPointer<CWorldObject> plain = Make(C3DVector(100, 100, 0), false);
    CSmartPointer<CWorldObject> obstacle = Make(C3DVector(120, 100, 0));
    Avoidance->AddObject(*plain);
    EXPECT_TRUE(Avoidance->GetGrid()->AllElements.empty());
    EXPECT_EQ(Near(C3DVector(100, 100, 0)), CFound{});

    Avoidance->AddObject(*obstacle);
    // The obstacle at x 120 is 20 away from the query point, well inside the default radius of 50.
    EXPECT_EQ(Near(C3DVector(100, 100, 0)), CFound{obstacle.Get()});
    EXPECT_NE(Obstacle(*obstacle)->GetGridHandle(), nullptr);
    // Out of reach, and found also beyond the grid's border cells.
    EXPECT_EQ(Near(C3DVector(1000, 1000, 0)), CFound{});
    CSmartPointer<CWorldObject> outside = Make(C3DVector(40000, -40000, 0));
    Avoidance->AddObject(*outside);
    EXPECT_EQ(Near(C3DVector(40000, -40000, 0)), CFound{outside.Get()});
}

TEST_F(DynamicAvoidanceWorldFixture, ARemovedObjectIsNotFoundAndItsComponentNoLongerHoldsTheHandle)
{
    CSmartPointer<CWorldObject> kept = Make(C3DVector(100, 100, 0));
    CSmartPointer<CWorldObject> removed = Make(C3DVector(110, 100, 0));
    Avoidance->AddObject(*kept);
    Avoidance->AddObject(*removed);
    Avoidance->RemoveObject(*removed);
    EXPECT_EQ(Near(C3DVector(100, 100, 0)), CFound{kept.Get()});
    EXPECT_EQ(Obstacle(*removed)->GetGridHandle(), nullptr);
    EXPECT_NE(Obstacle(*kept)->GetGridHandle(), nullptr);
    // Not registered (any more, or ever): nothing happens.
    Avoidance->RemoveObject(*removed);
    CSmartPointer<CWorldObject> never = Make(C3DVector(100, 100, 0), false);
    Avoidance->RemoveObject(*never);
    EXPECT_EQ(Near(C3DVector(100, 100, 0)), CFound{kept.Get()});
}

TEST_F(DynamicAvoidanceWorldFixture, AMovedObjectIsFoundAtItsNewPlaceAfterUpdateObject)
{
    // With cells of 1000 from -1750, this position lies in the first cell of each axis (-1750 to
    // -750) and the later one, at 1000, in the third (250 to 1250), so the move really changes
    // cells.
    CSmartPointer<CWorldObject> mover = Make(C3DVector(-1500, -1500, 0));
    Avoidance->AddObject(*mover);
    mover->SetPosition(C3DVector(1000, 1000, 0));
    // Still filed under the cell it left.
    EXPECT_EQ(Near(C3DVector(1000, 1000, 0)), CFound{});
    Avoidance->UpdateObject(*mover);
    EXPECT_EQ(Near(C3DVector(1000, 1000, 0)), CFound{mover.Get()});
    EXPECT_EQ(Near(C3DVector(-1500, -1500, 0)), CFound{});
}

TEST_F(DynamicAvoidanceWorldFixture, UpdateObjectDoesNothingWithoutALiveHandle)
{
    CSmartPointer<CWorldObject> removed = Make(C3DVector(100, 100, 0));
    Avoidance->AddObject(*removed);
    Avoidance->RemoveObject(*removed);
    CSmartPointer<CWorldObject> neverAdded = Make(C3DVector(100, 100, 0));
    CSmartPointer<CWorldObject> plain = Make(C3DVector(100, 100, 0), false);
    // Three ways to have no live handle: taken away by removal, not yet given, and no component to
    // hold one.
    for (CWorldObject* object : {removed.Get(), neverAdded.Get(), plain.Get()})
    {
        object->SetPosition(C3DVector(-1200, 900, 0));
        Avoidance->UpdateObject(*object);
    }
    EXPECT_EQ(Near(C3DVector(-1200, 900, 0)), CFound{});
    EXPECT_TRUE(Avoidance->GetGrid()->AllElements.empty());
}

TEST_F(DynamicAvoidanceWorldFixture, AddingARegisteredObjectAgainKeepsItsOneEntry)
{
    CSmartPointer<CWorldObject> object = Make(C3DVector(100, 100, 0));
    Avoidance->AddObject(*object);
    auto* const handle = Obstacle(*object)->GetGridHandle();
    // With the handle wiped by hand, the component no longer shows that the object is registered.
    // AddObject must still come upon the existing entry and give back the same handle, not file a
    // second one.
    Obstacle(*object)->SetGridHandle(nullptr);
    Avoidance->AddObject(*object);
    EXPECT_EQ(Obstacle(*object)->GetGridHandle(), handle);
    EXPECT_EQ(Near(C3DVector(100, 100, 0)), CFound{object.Get()});
    // No second copy stays behind in the grid.
    Avoidance->RemoveObject(*object);
    EXPECT_EQ(Near(C3DVector(100, 100, 0)), CFound{});
}

TEST(DynamicAvoidanceWorld, AddObjectBeforeInitWarnsAndRegistersNothing)
{
    CDynamicAvoidanceWorld avoidance;
    CSmartPointer<CWorldObject> object(new CWorldObject(Class_CWorldObject.GetUniqueObjectName()));
    auto* obstacle = new CObjectComponent_DynamicAvoidanceObstacle(
        Class_CObjectComponent_DynamicAvoidanceObstacle.GetUniqueObjectName());
    object->AddObjectComponent(*obstacle, true);
    // Created before the call, so that the warning is caught.
    CLogLines log;
    avoidance.AddObject(*object);
    EXPECT_TRUE(log.Contains("WARNING: CDynamicAvoidanceWorld::AddObject(): '" +
                             std::string(object->GetName().GetString().c_str()) +
                             "' not registered, the world has no grid before Init.\n"))
        << log.Text;
    EXPECT_EQ(obstacle->GetGridHandle(), nullptr);
    // Queries, moves and removals without a grid are harmless.
    avoidance.UpdateObject(*object);
    avoidance.RemoveObject(*object);
    CMemScratchPad pad(1024);
    CSpatialSearchResults<CWorldObjectBase> results(pad);
    avoidance.GetObjectsInRadius(C3DVector(), 1000.0f, results);
    EXPECT_TRUE(results.Results.empty());
}

TEST_F(DynamicAvoidanceWorldFixture, InitAgainKeepsTheRegisteredObjects)
{
    CSmartPointer<CWorldObject> object = Make(C3DVector(100, 100, 0));
    Avoidance->AddObject(*object);
    // The diagonal is 20000 and the radius 10000, so the grid grows from 3 to 10 cells per axis
    // and the entry has to be carried over into it.
    CBoundedWorld larger(C3DBox(C3DVector(0, 0, 0), C3DVector(0, 20000, 0)));
    Avoidance->Init(larger);
    EXPECT_EQ(Avoidance->GetGrid()->NumBoxesX, 10);
    EXPECT_EQ(Near(C3DVector(100, 100, 0)), CFound{object.Get()});
    Avoidance->RemoveObject(*object);
    EXPECT_EQ(Near(C3DVector(100, 100, 0)), CFound{});
    EXPECT_EQ(Obstacle(*object)->GetGridHandle(), nullptr);
}

TEST_F(DynamicAvoidanceWorldFixture, DestroyingTheWorldClearsTheHandlesAndLetsGoOfTheObjects)
{
    CSmartPointer<CWorldObject> kept = Make(C3DVector(100, 100, 0));
    Avoidance->AddObject(*kept);
    // Held by the grid alone from here on.
    CWeakPointer<CWorldObject> gridOnly;
    {
        // This pointer ends with the block, while the weak one outside does not keep the object
        // alive.
        CSmartPointer<CWorldObject> object = Make(C3DVector(-100, 100, 0));
        Avoidance->AddObject(*object);
        gridOnly = object.Get();
    }
    ASSERT_NE(gridOnly.Get(), nullptr);
    // Destroyed outright while registered: never answered again.
    CSmartPointer<CWorldObject> destroyed = Make(C3DVector(100, -100, 0));
    Avoidance->AddObject(*destroyed);
    delete destroyed.Get();
    EXPECT_EQ(Near(C3DVector(100, -100, 0)), CFound{});

    CWeakPointer<CDynamicAvoidanceWorld> watch(Avoidance.Get());
    // Drops the last strong reference, as the weak pointer confirms on the next line.
    Avoidance = nullptr;
    EXPECT_EQ(watch.Get(), nullptr);
    // The test's own pointer keeps this object alive, so its component can still be read after the
    // grid is gone.
    EXPECT_EQ(Obstacle(*kept)->GetGridHandle(), nullptr);
    EXPECT_EQ(gridOnly.Get(), nullptr);
}
