/*
 * Checks how an obstacle component keeps its owner filed in the grid of an avoidance world through
 * activation, updates, moves, deactivation and destruction. The fixture installs a lookup function
 * that answers from two globals, so a test can withdraw or swap the avoidance world by changing
 * one pointer. The tests typically place an object, drive it or its component, then compare a
 * radius search, the grid's element count and the component's own getters with what they expect.
 */
#include "framework/components/ObjectComponent_DynamicAvoidanceObstacle.h"

#include "framework/AI/pathfinding/DynamicAvoidanceWorld.h"
#include "framework/core/World.h"
#include "framework/core/WorldObject.h"
#include "framework/datastructures/ObjectGridPartition.h"
#include "framework/memory/MemScratchPad.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// A world 3 x 3 avoidance cells across, from (-1750, -1750).
class CBoundedWorld : public CWorld
{
public:
    CBoundedWorld() { Bounds = C3DBox(C3DVector(10000, 10000, 0), C3DVector(14200, 15600, 0)); }
};

// What the pathing system would hand out: the avoidance world of one world, when there is one yet.
CDynamicAvoidanceWorld* GAvailable = nullptr;
CWorld* GAvailableFor = nullptr;
CDynamicAvoidanceWorld* LookUp(CWorld& world)
{
    // Any other world gets null, so an obstacle has to ask with its owner's world to be registered
    // at all.
    return &world == GAvailableFor ? GAvailable : nullptr;
}

using CFound = std::vector<CWorldObjectBase*>;

class DynamicAvoidanceObstacleFixture : public testing::Test
{
protected:
    DynamicAvoidanceObstacleFixture()
    {
        // Init comes before the avoidance world is provided, so no obstacle can be handed one that
        // is not initialised.
        Avoidance->Init(World);
        CObjectComponent_DynamicAvoidanceObstacle::SetAvoidanceWorldLookup(&LookUp);
        GAvailableFor = &World;
        Provide(Avoidance.Get());
    }
    ~DynamicAvoidanceObstacleFixture() override
    {
        // The lookup and the globals outlive the fixture, so they are cleared here. This body runs
        // before the members are destroyed, so nothing can look up an avoidance world that is on
        // its way out.
        CObjectComponent_DynamicAvoidanceObstacle::SetAvoidanceWorldLookup(nullptr);
        Provide(nullptr);
        GAvailableFor = nullptr;
    }

    // Changes only what later lookups return. An obstacle that is already registered is not told.
    static void Provide(CDynamicAvoidanceWorld* avoidance) { GAvailable = avoidance; }

    // An obstacle at the position, added to the world (which activates it).
    CWorldObject* Place(C3DVector const& position)
    {
        // Component and position are set before the object enters the world, so activation already
        // sees the owner at its final place. The returned pointer holds no reference: it is good
        // only while something else keeps the object.
        auto* object = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
        object->AddObjectComponent(*new CObjectComponent_DynamicAvoidanceObstacle(
                                       Class_CObjectComponent_DynamicAvoidanceObstacle.GetUniqueObjectName()),
                                   true);
        object->SetPosition(position);
        World.AddObject(*object, true);
        return object;
    }

    static CObjectComponent_DynamicAvoidanceObstacle& Obstacle(CWorldObjectBase& object)
    {
        // The object must carry an obstacle component, because the cast result is dereferenced
        // directly.
        return *dynamic_cast<CObjectComponent_DynamicAvoidanceObstacle*>(
            object.GetObjectComponent(Class_CObjectComponent_DynamicAvoidanceObstacle));
    }

    static CFound Near(CDynamicAvoidanceWorld& avoidance, C3DVector const& position)
    {
        // The results use a scratch pad that ends with this call, so the element pointers are
        // copied into a vector the caller can keep. Comparing whole vectors also catches an object
        // that is listed twice.
        CMemScratchPad pad(64 * 1024);
        CSpatialSearchResults<CWorldObjectBase> results(pad);
        avoidance.GetObjectsInRadius(position, 50.0f, results);
        CFound found;
        for (auto const& result : results.Results)
            found.push_back(result.Element);
        return found;
    }
    CFound Near(C3DVector const& position) { return Near(*Avoidance, position); }
    // Counts entries wherever they lie, which catches a leftover that a search around one point
    // would miss.
    size_t Registered() const { return Avoidance->GetGrid()->AllElements.size(); }

    // World is declared first, so it exists before Avoidance is initialised with it and is
    // destroyed after it.
    CBoundedWorld World;
    CSmartPointer<CDynamicAvoidanceWorld> Avoidance{new CDynamicAvoidanceWorld};
};
} // namespace

TEST_F(DynamicAvoidanceObstacleFixture, ActivationRegistersTheOwnerInItsWorldsAvoidanceWorld)
{
    // No update runs before the first checks, so the entry they find can only come from
    // activation.
    CWorldObject* object = Place(C3DVector(100, 100, 0));
    EXPECT_EQ(Near(C3DVector(100, 100, 0)), CFound{object});
    EXPECT_EQ(Obstacle(*object).GetAvoidanceWorld(), Avoidance.Get());
    EXPECT_NE(Obstacle(*object).GetGridHandle(), nullptr);
    // Updates and a second activation add no second entry.
    Obstacle(*object).Update(0.1f);
    Obstacle(*object).Activate(true);
    EXPECT_EQ(Registered(), 1u);
    EXPECT_EQ(Near(C3DVector(100, 100, 0)), CFound{object});
}

TEST_F(DynamicAvoidanceObstacleFixture, AComponentAddedToAnObjectInAWorldIsRegisteredByTheNextUpdate)
{
    auto* object = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
    object->SetPosition(C3DVector(100, 100, 0));
    World.AddObject(*object, true);
    // Activated at once, before the object lists it: the world cannot file the owner yet.
    object->AddObjectComponent(*new CObjectComponent_DynamicAvoidanceObstacle(
                                   Class_CObjectComponent_DynamicAvoidanceObstacle.GetUniqueObjectName()),
                               true);
    object->Update(0.1f);
    EXPECT_EQ(Near(C3DVector(100, 100, 0)), CFound{object});
    EXPECT_NE(Obstacle(*object).GetGridHandle(), nullptr);
    // One entry, not two: the early activation left nothing behind beside what the update filed.
    EXPECT_EQ(Registered(), 1u);
}

TEST_F(DynamicAvoidanceObstacleFixture, AnOwnerActivatedBeforeTheAvoidanceWorldExistsIsRegisteredByTheNextUpdate)
{
    Provide(nullptr);
    CWorldObject* object = Place(C3DVector(100, 100, 0));
    // An update that still finds no avoidance world must leave the owner unregistered and the
    // component able to try again.
    object->Update(0.1f);
    EXPECT_EQ(Obstacle(*object).GetAvoidanceWorld(), nullptr);
    EXPECT_EQ(Registered(), 0u);

    Provide(Avoidance.Get());
    object->Update(0.1f);
    EXPECT_EQ(Near(C3DVector(100, 100, 0)), CFound{object});
    object->Update(0.1f);
    EXPECT_EQ(Registered(), 1u);
}

TEST_F(DynamicAvoidanceObstacleFixture, AMovedOwnerIsFoundAtItsNewPlaceOnly)
{
    // Both setters go through the same steps with no Update between, so each must carry the grid
    // entry along by itself. The quaternion has unit length: 0.36 + 0.64 = 1.
    struct SMove
    {
        const char* Name;
        std::function<void(CWorldObjectBase&, C3DVector const&)> Move;
    } const moves[] = {
        {"position", [](CWorldObjectBase& o, C3DVector const& p) { o.SetPosition(p); }},
        {"position and rotation",
         [](CWorldObjectBase& o, C3DVector const& p) { o.SetPositionAndRotation(p, CQuaternion(0, 0, 0.6f, 0.8f)); }},
    };
    for (SMove const& move : moves)
    {
        CWorldObject* object = Place(C3DVector(-1500, -1500, 0));
        // Into another cell, and back within one.
        move.Move(*object, C3DVector(1000, 1000, 0));
        EXPECT_EQ(Near(C3DVector(1000, 1000, 0)), CFound{object}) << move.Name;
        // The old place is 2500 units away on each axis against a search radius of 50, so a hit
        // here could only be a stale entry.
        EXPECT_EQ(Near(C3DVector(-1500, -1500, 0)), CFound{}) << move.Name;
        move.Move(*object, C3DVector(-1000, 1400, 0));
        EXPECT_EQ(Near(C3DVector(-1000, 1400, 0)), CFound{object}) << move.Name;
        EXPECT_EQ(Near(C3DVector(1000, 1000, 0)), CFound{}) << move.Name;
        // Without this, the first object would still lie at (-1000, 1400) and turn up in the
        // second round's search there.
        World.RemoveObject(*object, true, false);
    }
}

TEST_F(DynamicAvoidanceObstacleFixture, ADeactivatedOwnerIsFoundNoMoreUntilReactivated)
{
    // The second case calls the owner's hook directly, so the world still lists the object until
    // RemoveObject at the end of the round.
    struct SCase
    {
        const char* Name;
        std::function<void(CWorldObjectBase&)> Deactivate;
    } const cases[] = {
        {"component deactivated", [](CWorldObjectBase& o) { Obstacle(o).Activate(false); }},
        {"owner deactivated", [](CWorldObjectBase& o) { o.OnRemoveFromWorld(); }},
    };
    for (SCase const& c : cases)
    {
        CWorldObject* object = Place(C3DVector(100, 100, 0));
        c.Deactivate(*object);
        EXPECT_EQ(Near(C3DVector(100, 100, 0)), CFound{}) << c.Name;
        EXPECT_EQ(Registered(), 0u) << c.Name;
        EXPECT_EQ(Obstacle(*object).GetGridHandle(), nullptr) << c.Name;
        EXPECT_EQ(Obstacle(*object).GetAvoidanceWorld(), nullptr) << c.Name;

        // Neither a move nor an update while inactive brings it back.
        object->SetPosition(C3DVector(1000, 1000, 0));
        // An update registers an active obstacle that has no entry yet, so it has to tell that
        // state from a deactivated one.
        object->Update(0.1f);
        EXPECT_EQ(Registered(), 0u) << c.Name;

        Obstacle(*object).Activate(true);
        // Reactivation files the owner where it is now, not at (100, 100) where it was when it was
        // deactivated.
        EXPECT_EQ(Near(C3DVector(1000, 1000, 0)), CFound{object}) << c.Name;
        World.RemoveObject(*object, true, false);
        EXPECT_EQ(Registered(), 0u) << c.Name;
    }
}

TEST_F(DynamicAvoidanceObstacleFixture, DestroyingTheComponentOrItsOwnerUnregistersTheOwner)
{
    CWorldObject* kept = Place(C3DVector(100, 100, 0));
    auto* component = &Obstacle(*kept);
    // The owner lives on, so its entry goes only if the component's destructor removes it.
    delete component;
    EXPECT_EQ(Near(C3DVector(100, 100, 0)), CFound{});
    EXPECT_EQ(Registered(), 0u);

    CWorldObject* gone = Place(C3DVector(100, 100, 0));
    delete gone;
    EXPECT_EQ(Near(C3DVector(100, 100, 0)), CFound{});
    EXPECT_EQ(Registered(), 0u);
}

TEST_F(DynamicAvoidanceObstacleFixture, DeactivationSurvivesTheGridLettingGoOfTheOwnersLastReferences)
{
    CWorldObject* object = Place(C3DVector(100, 100, 0));
    CWeakPointer<CWorldObjectBase> watch(object);
    // Out of the world unannounced: only the avoidance grid holds it now, still active.
    World.RemoveObject(*object, false, false);
    ASSERT_NE(watch.Get(), nullptr);

    // Dropping the grid entry releases the last reference and destroys the owner inside its own
    // component's call, so Activate must not touch either of them afterwards. From here on object
    // dangles and only watch may be asked.
    Obstacle(*object).Activate(false);
    EXPECT_EQ(watch.Get(), nullptr);
    EXPECT_EQ(Registered(), 0u);
}

TEST_F(DynamicAvoidanceObstacleFixture, AnOwnerOutlivingItsAvoidanceWorldJoinsTheNextOneAtTheNextUpdate)
{
    CWorldObject* object = Place(C3DVector(100, 100, 0));
    // Withdrawn before it is released, or the lookup would go on returning a pointer to a
    // destroyed avoidance world. After the release, Registered and the one-argument Near cannot be
    // used, as both dereference Avoidance.
    Provide(nullptr);
    Avoidance = nullptr;
    EXPECT_EQ(Obstacle(*object).GetAvoidanceWorld(), nullptr);
    EXPECT_EQ(Obstacle(*object).GetGridHandle(), nullptr);
    // Moving meanwhile is harmless.
    object->SetPosition(C3DVector(200, 100, 0));

    CSmartPointer<CDynamicAvoidanceWorld> next(new CDynamicAvoidanceWorld);
    next->Init(World);
    Provide(next.Get());
    object->Update(0.1f);
    // The owner moved while it had no grid to tell, so it must be filed at its current position.
    EXPECT_EQ(Near(*next, C3DVector(200, 100, 0)), CFound{object});
    World.RemoveObject(*object, true, false);
    EXPECT_EQ(Near(*next, C3DVector(200, 100, 0)), CFound{});
}

TEST(DynamicAvoidanceObstacle, WithoutAPathingSystemTheOwnerStaysUnregistered)
{
    // No fixture here, so this test installs no lookup. The component must still count as active,
    // and moving or updating its owner must do nothing to any grid.
    CBoundedWorld world;
    auto* object = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
    auto* obstacle = new CObjectComponent_DynamicAvoidanceObstacle(
        Class_CObjectComponent_DynamicAvoidanceObstacle.GetUniqueObjectName());
    object->AddObjectComponent(*obstacle, true);
    world.AddObject(*object, true);
    object->Update(0.1f);
    object->SetPosition(C3DVector(10, 0, 0));
    EXPECT_TRUE(obstacle->IsActive());
    EXPECT_EQ(obstacle->GetAvoidanceWorld(), nullptr);
    EXPECT_EQ(obstacle->GetGridHandle(), nullptr);
}
