// Pathing system: lending and taking back the three shared planners, what a change of path data does to them and to
// the avoidance worlds, one avoidance world per activated world, and the "NavigationRayCast" script function.

#include "framework/components/GameComponents/GameComponent_PathingSystem.h"

#include "AI/pathfinding/PathDataSupport.h"
#include "components/ComponentWorldSupport.h"
#include "components/GameComponents/LuaOfComponents.h"
#include "framework/AI/pathfinding/DynamicAvoidanceWorld.h"
#include "framework/components/ObjectComponent_PathPlanner.h"
#include "support/LogLines.h"

#include <string>
#include <vector>

namespace
{
// A game with a world, a pathing system and two sets of path data, one with a single node and one
// with two. Tests switch between the sets and follow planners and avoidance worlds by pointer:
// weak pointers where the object should die, plain ones where it should stay.
class PathingSystemTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        // The name is deliberately a wrong one; the first test checks that it is not kept.
        Pathing = new CGameComponent_PathingSystem(CIndexedString("anything", CIndexedString::NoNumber));
        Game->AddGameComponent(*Pathing, CGameComponent::eScopeGame);
        First.Node(0, 0);
        Second.Node(0, 0);
        Second.Node(10, 0);
    }
    // The planners in slot order as plain pointers, so comparing two results tells whether the
    // same planners still sit in the same slots.
    std::vector<CObjectComponent_PathPlanner*> Available() const
    {
        std::vector<CObjectComponent_PathPlanner*> planners;
        for (const auto& slot : Pathing->GetAvailablePlanners())
            planners.push_back(slot.Get());
        return planners;
    }
    // Activates the world through the framework, as the world manager does.
    void Activate(CWorld& world)
    {
        // The world is made current first, then its activation is announced; the pathing system
        // makes the avoidance world on the announcement.
        Game->SetCurrentWorld(&world);
        Game->OnWorldPostActivate(world);
    }

    CGameComponent_PathingSystem* Pathing = nullptr;
    // Both stay open until Done is called, so a test may still add walls.
    CPathDataBuilder First{100.0f, 5.0f, "first.pth"};
    CPathDataBuilder Second{100.0f, 5.0f, "second.pth"};
};
} // namespace

TEST_F(PathingSystemTest, IsAlwaysCalledPathingAndFoundThroughTheGame)
{
    EXPECT_STREQ(Pathing->GetName().GetString().c_str(), "Pathing");
    EXPECT_EQ(CGameComponent_PathingSystem::Find(), Pathing);
    // The factory takes no name, and the result must be called "Pathing" all the same. It belongs
    // to the caller.
    CObjectBase* made = Class_CGameComponent_PathingSystem.GetFactory()();
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetName().GetString().c_str(), "Pathing");
    delete made;
}

TEST_F(PathingSystemTest, LendsThreePlannersOnlyOnceThereIsPathDataAndTakesEachBackOnce)
{
    // Before there is path data there is nothing to lend.
    EXPECT_EQ(Pathing->GetPathPlanner(), nullptr);
    Pathing->SetPathData(First.Done());
    std::vector<CObjectComponent_PathPlanner*> lent;
    for (int i = 0; i < 3; ++i)
    {
        lent.push_back(Pathing->GetPathPlanner());
        ASSERT_NE(lent.back(), nullptr);
        EXPECT_EQ(lent.back()->GetPathingSystem(), Pathing);
        EXPECT_STREQ(lent.back()->GetName().GetString().c_str(), "SharedPathPlanner");
    }
    EXPECT_NE(lent[0], lent[1]);
    EXPECT_NE(lent[1], lent[2]);
    // All three are out, and a fourth request gets null instead of a new planner.
    EXPECT_EQ(Pathing->GetPathPlanner(), nullptr);

    EXPECT_TRUE(Pathing->ReturnPathPlanner(*lent[1]));
    // A planner already back is refused, and so is one the system never lent.
    EXPECT_FALSE(Pathing->ReturnPathPlanner(*lent[1]));
    CObjectComponent_PathPlanner stranger(CIndexedString("stranger", CIndexedString::NoNumber));
    EXPECT_FALSE(Pathing->ReturnPathPlanner(stranger));
    // Only lent[1] is free at this point, so it has to come back. The null after it shows that the
    // refused returns added nothing to the pool.
    EXPECT_EQ(Pathing->GetPathPlanner(), lent[1]);
    EXPECT_EQ(Pathing->GetPathPlanner(), nullptr);
}

TEST_F(PathingSystemTest, ALentPlannerIsResetOnLending)
{
    Pathing->SetPathData(First.Done());
    CObjectComponent_PathPlanner* planner = Pathing->GetPathPlanner();
    // In direct mode the search is finished as soon as it starts, which gives the planner a status
    // other than idle without any update.
    planner->SearchMode = CObjectComponent_PathPlanner::SearchMode_Direct;
    CWorldObject* owner = NewObject("borrower");
    owner->AddObjectComponent(*planner, true);
    planner->StartSearch(C3DVector(1, 2, 3));
    ASSERT_EQ(planner->GetStatus(), CObjectComponent_PathPlanner::Status_Found);
    // False keeps the planner alive while it leaves its owner, as it still has to be handed back.
    owner->RemoveObjectComponent(*planner, false);
    ASSERT_TRUE(Pathing->ReturnPathPlanner(*planner));
    // The returned planner took its old place, ahead of the two that were never lent. Its status
    // is looked at after lending, since that is when the reset must have happened.
    EXPECT_EQ(Pathing->GetPathPlanner(), planner);
    EXPECT_EQ(planner->GetStatus(), CObjectComponent_PathPlanner::Status_Idle);
}

TEST_F(PathingSystemTest, OtherPathDataReplacesEveryPlannerAndDeletesTheLentOnesUnderTheBorrower)
{
    Pathing->SetPathData(First.Done());
    const std::vector<CObjectComponent_PathPlanner*> before = Available();
    // Watches a planner that stays in the pool, because the change has to replace those as well as
    // the lent ones. Lending starts with the first slot, so the third is not the one borrowed
    // below.
    CWeakPointer<CObjectComponent_PathPlanner> kept(before[2]);

    // The same data again keeps them.
    Pathing->SetPathData(First.Data.Get());
    EXPECT_EQ(Available(), before);

    CWeakPointer<CObjectComponent_PathPlanner> borrowed(Pathing->GetPathPlanner());
    CWorldObject* borrower = NewObject("borrower");
    borrower->AddObjectComponent(*borrowed.Get(), true);
    // The planner is attached to the borrower at this moment, and is deleted there without the
    // borrower being asked.
    Pathing->SetPathData(Second.Done());

    EXPECT_EQ(borrowed.Get(), nullptr);
    EXPECT_EQ(kept.Get(), nullptr);
    EXPECT_EQ(Pathing->GetPathData(), Second.Data.Get());
    // All slots are filled again with planners for the new data, while the lent slots are empty:
    // nobody has borrowed any of the new ones.
    for (CObjectComponent_PathPlanner* planner : Available())
        EXPECT_NE(planner, nullptr);
    for (const auto& slot : Pathing->GetLentPlanners())
        EXPECT_EQ(slot.Get(), nullptr);
    // The borrower's look-ups and update pass skip the empty entry.
    EXPECT_EQ(borrower->GetObjectComponent(Class_CObjectComponent_PathPlanner), nullptr);
    // Nothing is compared after this; getting through the update with an emptied entry is the
    // check.
    borrower->Update(0.1f);
}

TEST_F(PathingSystemTest, APlannerDeletedWhileLentIsMadeAfreshSoThePoolNeverShrinks)
{
    Pathing->SetPathData(First.Done());
    CWeakPointer<CObjectComponent_PathPlanner> lost(Pathing->GetPathPlanner());
    CWorldObject* borrower = NewObject("borrower");
    borrower->AddObjectComponent(*lost.Get(), true);
    // The borrower dies with the planner attached, as components die with their owner.
    TheWorld->RemoveObject(*borrower, false, false);
    ASSERT_EQ(lost.Get(), nullptr);

    std::vector<CObjectComponent_PathPlanner*> lent;
    // Lends until null comes back, but six times at most, so a pool that kept growing would give a
    // wrong count and not an endless loop. Here three calls succeed and the fourth returns null.
    while (CObjectComponent_PathPlanner* planner = lent.size() < 6 ? Pathing->GetPathPlanner() : nullptr)
        lent.push_back(planner);
    // Three again, although one of the first three is dead: its slot was filled with a new
    // planner.
    EXPECT_EQ(lent.size(), CGameComponent_PathingSystem::NumSharedPlanners);
}

TEST_F(PathingSystemTest, NullPathDataClearsItAndKeepsThePlanners)
{
    Pathing->SetPathData(First.Done());
    const std::vector<CObjectComponent_PathPlanner*> before = Available();
    Pathing->SetPathData(nullptr);
    EXPECT_EQ(Pathing->GetPathData(), nullptr);
    EXPECT_EQ(Available(), before);
    // Lending goes on without path data once the planners exist. Null is returned only in the
    // state before the first data, when none have been made.
    EXPECT_EQ(Pathing->GetPathPlanner(), before[0]);
}

TEST_F(PathingSystemTest, EachActivatedWorldGetsOneAvoidanceWorldThatFollowsThePathDataAndDiesWithTheWorld)
{
    Pathing->SetPathData(First.Done());
    Activate(*TheWorld);
    CDynamicAvoidanceWorld* own = Pathing->GetDynamicAvoidanceWorld(*TheWorld);
    ASSERT_NE(own, nullptr);
    // The path data was set before the activation, so a new avoidance world has to pick up the
    // current data by itself.
    EXPECT_EQ(own->GetPathData(), First.Data.Get());
    ASSERT_NE(own->GetGrid(), nullptr);
    // A second activation keeps the entry.
    Activate(*TheWorld);
    EXPECT_EQ(Pathing->GetDynamicAvoidanceWorld(*TheWorld), own);

    auto* other = new CWorld;
    // Creating a world is not enough; it has no avoidance world until it is activated.
    EXPECT_EQ(Pathing->GetDynamicAvoidanceWorld(*other), nullptr);
    Activate(*other);
    CWeakPointer<CDynamicAvoidanceWorld> otherAvoidance(Pathing->GetDynamicAvoidanceWorld(*other));
    ASSERT_NE(otherAvoidance.Get(), nullptr);
    EXPECT_NE(otherAvoidance.Get(), own);
    EXPECT_EQ(Pathing->GetNumAvoidanceWorlds(), 2u);

    // Every avoidance world gets each path data, the unchanged one too.
    Pathing->SetPathData(Second.Done());
    EXPECT_EQ(own->GetPathData(), Second.Data.Get());
    EXPECT_EQ(otherAvoidance->GetPathData(), Second.Data.Get());
    // Takes the data away behind the pathing system's back. Setting the same data again must put
    // it back, whereas the planners are left alone when the data has not changed.
    own->SetPathData(nullptr);
    Pathing->SetPathData(Second.Data.Get());
    EXPECT_EQ(own->GetPathData(), Second.Data.Get());

    // Closed while current.
    Game->OnWorldDestroy(*other);
    // The avoidance world goes when the closing is announced, while the world itself still exists.
    EXPECT_EQ(otherAvoidance.Get(), nullptr);
    EXPECT_EQ(Pathing->GetNumAvoidanceWorlds(), 1u);
    // The other world is still the current one, so the game is pointed back at the first before it
    // is deleted.
    Game->SetCurrentWorld(TheWorld);
    CaptureStdoutOf([&] { delete other; });
    EXPECT_EQ(Pathing->GetDynamicAvoidanceWorld(*TheWorld), own);
}

TEST_F(PathingSystemTest, ClosingAWorldThatIsNotCurrentLeavesTheCurrentWorldsAvoidanceWorld)
{
    auto* background = new CWorld;
    Activate(*background);
    // Activated second, which makes this the current world and the other one the background.
    Activate(*TheWorld);
    CDynamicAvoidanceWorld* current = Pathing->GetDynamicAvoidanceWorld(*TheWorld);
    ASSERT_NE(current, nullptr);
    // The entry to remove is chosen by the world passed in. Going by the current world would
    // delete the wrong one.
    Game->OnWorldDestroy(*background);
    CaptureStdoutOf([&] { delete background; });
    EXPECT_EQ(Pathing->GetDynamicAvoidanceWorld(*TheWorld), current);
    EXPECT_EQ(Pathing->GetNumAvoidanceWorlds(), 1u);
}

TEST_F(PathingSystemTest, AWorldThatDiedUnannouncedDoesNotLendItsEntryToTheNext)
{
    auto* gone = new CWorld;
    Activate(*gone);
    ASSERT_NE(Pathing->GetDynamicAvoidanceWorld(*gone), nullptr);
    Game->SetCurrentWorld(TheWorld);
    // Deleted without OnWorldDestroy, so the pathing system is never told.
    CaptureStdoutOf([&] { delete gone; });
    // This world is current but was not activated, so it must get null and not the dead world's
    // entry.
    EXPECT_EQ(Pathing->GetDynamicAvoidanceWorld(*TheWorld), nullptr);
    Activate(*TheWorld);
    EXPECT_NE(Pathing->GetDynamicAvoidanceWorld(*TheWorld), nullptr);
}

TEST_F(PathingSystemTest, NavigationRayCastHitsAWallWhicheverWayItFaces)
{
    // A wall across x = 50 facing -x, and one across x = 250 facing +x.
    First.Wall(50, -100, 50, 100, -1, 0);
    // The first four numbers are the wall's two end points, the last two the direction it faces.
    First.Wall(250, -100, 250, 100, 1, 0);
    CWorldObject* caster = NewObject("caster");
    // Cast keeps its results in globals for Check and NoResult to look at in later calls. It also
    // counts the returned values with select('#'), which tells a function that returns nothing
    // from one that returns nil.
    CLuaOfComponents lua({Pathing},
                         "function Cast(o, x0, x1)\n"
                         "  local hit, fraction = NavigationRayCast(o, x0, 0, 0, x1, 0, 0, 0)\n"
                         "  Hit, Fraction, Count = hit, fraction, select('#', NavigationRayCast(o, x0, 0, 0, x1, 0, 0, 0))\n"
                         "end\n"
                         "function Nothing() Count = select('#', NavigationRayCast(nil, 0, 0, 0, 1, 0, 0, 0)) end\n"
                         "function Check(hit, low, high, count)\n"
                         "  return Hit == hit and Fraction ~= nil and Fraction >= low and Fraction <= high and Count == count\n"
                         "end\n"
                         "function NoResult() return Count == 0 end\n");
    ASSERT_TRUE(lua.Opened);
    // The arguments follow the order of Cast's parameters: the object, then where the ray starts
    // and ends on x.
    auto cast = [&](float x0, float x1) {
        CManagedPropertyArray args;
        args.AddObject(caster);
        args.push_back(new CProperty_Float(x0));
        args.push_back(new CProperty_Float(x1));
        CaptureStdoutOf([&] { lua.Script.CallVoidFunction("Cast", args); });
    };
    auto check = [&](bool hit, float low, float high) {
        CManagedPropertyArray args;
        args.push_back(new CProperty_Bool(hit));
        args.push_back(new CProperty_Float(low));
        args.push_back(new CProperty_Float(high));
        // Two values are expected whenever there is path data: whether the ray hit, and how far
        // along it got.
        args.AddInt(2);
        bool ok = false;
        CaptureStdoutOf([&] { ok = lua.Script.CallBoolFunction("Check", args); });
        return ok;
    };

    // No path data yet: nothing comes back.
    cast(0, 100);
    EXPECT_TRUE(lua.CallBool("NoResult"));

    // Finished only now, after both walls are in.
    Pathing->SetPathData(First.Done());
    // Each ray is 100 long. Both walls lie 50 from the start, so a hit gives 50 / 100 = 0.5, with
    // a little room for rounding. A ray that hits nothing reports the full length, 1.0.
    struct
    {
        float from, to;
        bool hit;
        float low, high;
    } cases[] = {
        {0, 100, true, 0.49f, 0.51f},   // into the wall's face
        {100, 0, true, 0.49f, 0.51f},   // into its back
        {200, 300, true, 0.49f, 0.51f}, // into the other wall's back
        {300, 200, true, 0.49f, 0.51f}, // into its face
        {100, 200, false, 1.0f, 1.0f},  // between them
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.from);
        cast(c.from, c.to);
        EXPECT_TRUE(check(c.hit, c.low, c.high));
    }

    // A missing object gives no values, as missing path data did, but it is also logged.
    const std::string log = lua.Call("Nothing");
    EXPECT_TRUE(lua.CallBool("NoResult"));
    EXPECT_NE(log.find("world object"), std::string::npos) << log;
}
