/*
 * Builds physics elements from box and sphere primitives, moves, turns and scales them, casts rays
 * at them and compares the results with values worked out by hand. Primitives keep their shape in
 * the element's own space, and position and rotation place them in the world, so the cases look at
 * local and world values side by side. An element owns the primitives given to it, which is why
 * they are created with new and not deleted here. Later cases add a world, a scene graph, an owner
 * component and the profiler. Output of the framework's set-up and tear-down is captured to keep
 * it out of the test's own.
 */
#include "framework/physics/Simple/PhysicsElement_Simple.h"

#include "framework/components/GameComponents/GameComponent_PerformanceProfiler.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/game/GameFramework.h"
#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/graphics/GraphicsObject_Debug.h"
#include "framework/graphics/SceneGraph.h"
#include "framework/memory/MemScratchPad.h"
#include "framework/physics/PhysicsRay_Line3D.h"
#include "framework/physics/RayCastResult.h"
#include "framework/physics/Simple/PhysicsPrimitive_Box_Simple.h"
#include "framework/physics/Simple/PhysicsPrimitive_Sphere_Simple.h"
#include "framework/physics/Simple/PhysicsWorld_Simple.h"

#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// A box primitive that counts its deletions.
class CCountedBox : public CPhysicsPrimitive_Box_Simple
{
public:
    // The counter is held by reference and has to outlive the box, so a test declares it before
    // the element that owns the box.
    CCountedBox(C3DBox const& box, int& deleted) : CPhysicsPrimitive_Box_Simple(box), Deleted(deleted) {}
    ~CCountedBox() override { ++Deleted; }
    int& Deleted;
};

// Reaches one unit from the origin each way, so its edges are 2 long.
C3DBox const UnitCube(C3DVector(-1, -1, -1), C3DVector(1, 1, 1));

// The quaternion takes an axis and an angle in radians; 90 degrees becomes about 1.571.
CQuaternion AboutZ(float degrees)
{
    return CQuaternion(C3DVector(0, 0, 1), degrees * static_cast<float>(M_PI) / 180.0f);
}

} // namespace

// Pins the state of a new element, on which the other cases build: flag 1, no rotation, the origin
// and an identity transform.
TEST(PhysicsElement_Simple, StartsNamedBlockingUnturnedAtTheOriginWithInvalidBounds)
{
    CSmartPointer<CPhysicsElement_Simple> element(new CPhysicsElement_Simple);
    CString const name = element->GetName().GetString();
    // The base class's name and an underscore make 20 characters; a suffix follows, and only its
    // presence is checked.
    EXPECT_EQ(CString(name.c_str(), 20), CString("CPhysicsElementBase_"));
    EXPECT_GT(name.length(), 20u);
    EXPECT_EQ(element->GetFlags(), 1u);
    EXPECT_TRUE(element->GetRotation().IsIdentity());
    EXPECT_EQ(element->GetPosition(), C3DVector());
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(element->GetTransform().M[i][j], i == j ? 1.0f : 0.0f);
    // Without primitives there is nothing to enclose, so both boxes are invalid and not empty
    // boxes at the origin.
    EXPECT_FALSE(element->GetBounds().Valid);
    EXPECT_FALSE(element->GetLocalBounds().Valid);
    EXPECT_TRUE(element->GetClass().IsA(Class_CPhysicsElementBase));

    // SetScale leaves the reported scale at 1. Scale is the call that resizes, and it does so
    // through the primitives.
    element->SetScale(C3DVector(2, 2, 2));
    EXPECT_EQ(element->GetScale(), C3DVector(1, 1, 1));
}

// Follows ownership through the count of deletions: a primitive is deleted when it is replaced,
// when it is removed and when its element goes.
TEST(PhysicsElement_Simple, SlotsGrowRefillAndOwnTheirPrimitives)
{
    int deleted = 0;
    {
        CSmartPointer<CPhysicsElement_Simple> element(new CPhysicsElement_Simple);
        auto* last = new CCountedBox(UnitCube, deleted);
        // Setting slot 3 of an empty element grows the list to four and leaves slots 0 to 2 null,
        // so code that walks the list has to expect null entries.
        element->SetPrimitive(3, last);
        ASSERT_EQ(element->GetPrimitives().size(), 4u);
        EXPECT_EQ(element->GetPrimitives()[0], nullptr);
        EXPECT_EQ(element->GetPrimitives()[2], nullptr);
        EXPECT_EQ(element->GetPrimitives()[3], last);

        // The same primitive again stays; another one replaces and deletes it.
        element->SetPrimitive(3, last);
        EXPECT_EQ(deleted, 0);
        EXPECT_TRUE(element->GetBounds().Valid);
        // The slot's old box is deleted, the first of the four deletions.
        element->SetPrimitive(3, new CCountedBox(UnitCube, deleted));
        EXPECT_EQ(deleted, 1);

        // A removed slot stays empty until the next AddPrimitive fills it.
        element->SetPrimitive(0, new CCountedBox(UnitCube, deleted));
        // Deletes the box but keeps the list at four entries, so the index of the box in slot 3
        // stays valid.
        element->RemovePrimitive(0);
        EXPECT_EQ(deleted, 2);
        ASSERT_EQ(element->GetPrimitives().size(), 4u);
        EXPECT_EQ(element->GetPrimitives()[0], nullptr);
        auto* refill = new CCountedBox(UnitCube, deleted);
        // Although it takes a reference, the element becomes the owner, so the primitive must come
        // from new.
        element->AddPrimitive(*refill);
        EXPECT_EQ(element->GetPrimitives()[0], refill);
        // An index past the end is ignored.
        element->RemovePrimitive(9);
        EXPECT_EQ(element->GetPrimitives().size(), 4u);
    }
    // The element takes the two it still held with it.
    EXPECT_EQ(deleted, 4);

    CSmartPointer<CPhysicsElement_Simple> element(new CPhysicsElement_Simple);
    element->AddPrimitive(*new CPhysicsPrimitive_Box_Simple(UnitCube));
    element->AddPrimitive(*new CPhysicsPrimitive_Box_Simple(UnitCube));
    // The sphere added next goes into this freed slot, not to the end, so the list stays at two
    // and slot 0 changes its type.
    element->RemovePrimitive(0);
    element->AddPrimitive(*new CPhysicsPrimitive_Sphere_Simple(1));
    EXPECT_EQ(element->GetPrimitives().size(), 2u);
    EXPECT_EQ(element->GetPrimitives()[0]->GetPrimitiveType(), EPhysicsPrimitiveType_Sphere);
}

TEST(PhysicsElement_Simple, BoundsFollowThePrimitivesThePositionAndTheRotation)
{
    CSmartPointer<CPhysicsElement_Simple> element(new CPhysicsElement_Simple);
    element->AddPrimitive(*new CPhysicsPrimitive_Box_Simple(UnitCube));
    // A primitive without valid bounds adds nothing.
    element->AddPrimitive(*new CPhysicsPrimitive_Box_Simple(C3DBox()));
    // World bounds are the local ones moved by the position: -1 + 100 = 99 and 1 + 100 = 101 along
    // X. The local bounds stay as they were.
    element->SetPosition(C3DVector(100, 0, 0));
    EXPECT_EQ(element->GetBounds().Min, C3DVector(99, -1, -1));
    EXPECT_EQ(element->GetBounds().Max, C3DVector(101, 1, 1));
    EXPECT_EQ(element->GetBounds().Centre, C3DVector(100, 0, 0));
    EXPECT_EQ(element->GetLocalBounds().Max, C3DVector(1, 1, 1));

    element->SetRotation(AboutZ(45));
    // Turned by 45 degrees, the square's corners lie on the X and Y axes at a distance of sqrt(2),
    // about 1.414. The axis-aligned bounds widen to that, while Z, the axis of the turn, stays at
    // 1.
    float const reach = std::sqrt(2.0f);
    ExpectNear(element->GetBounds().Min, C3DVector(100 - reach, -reach, -1), 1e-4f);
    ExpectNear(element->GetBounds().Max, C3DVector(100 + reach, reach, 1), 1e-4f);
    EXPECT_EQ(element->GetLocalBounds().Max, C3DVector(1, 1, 1));

    // Scaling goes into the primitives.
    element->Move(C3DVector(0, 0, 10), CQuaternion());
    element->Scale(C3DVector(2, 2, 2));
    // Move sets the position and rotation and does not add to them: the 100 and the 45 degrees are
    // gone. The box, now 2 each way, stands at Z 10 and so spans 8 to 12.
    EXPECT_EQ(element->GetBounds().Min, C3DVector(-2, -2, 8));
    EXPECT_EQ(element->GetBounds().Max, C3DVector(2, 2, 12));
}

TEST(PhysicsElement_Simple, RaysSeeElementsByTheirFlags)
{
    // Ray bits choose which elements are seen. Bit 1 sees an element with flag 1 and bit 2 one
    // without it; bit 4 needs element flag 2, and bit 32 element flag 4. The value 47 is 32 + 8 +
    // 4 + 2 + 1, so it sees both flag 1 and no flags at all.
    struct Case
    {
        unsigned int ElementFlags, RayFlags;
        bool Seen;
    } const cases[] = {
        {1, 1, true}, {0, 1, false}, {0, 2, true},  {1, 2, false}, {2, 4, true},
        {0, 4, false}, {4, 32, true}, {1, 32, false}, {1, 47, true}, {0, 47, true},
    };
    CSmartPointer<CPhysicsElement_Simple> element(new CPhysicsElement_Simple);
    element->AddPrimitive(*new CPhysicsPrimitive_Box_Simple(UnitCube));
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "element " << c.ElementFlags << ", ray " << c.RayFlags);
        // The same element serves all cases, so new flags have to take effect without adding its
        // primitives again.
        element->SetFlags(c.ElementFlags);
        CPhysicsRay_Line3D ray(C3DVector(-10, 0, 0), C3DVector(10, 0, 0), c.RayFlags);
        CRayCastResult result;
        EXPECT_EQ(element->RayCast(ray, result), c.Seen);
    }
}

TEST(PhysicsElement_Simple, HitsAreTheNearestPrimitiveInWorldSpace)
{
    // Turned 90 degrees about Z, the local box 0..2 along X lies 0..2 along world Y.
    CSmartPointer<CPhysicsElement_Simple> element(new CPhysicsElement_Simple);
    // Off centre along X, so that a missing or reversed turn would put the box where the ray at Y
    // = 1 misses it.
    auto* box = new CPhysicsPrimitive_Box_Simple(C3DBox(C3DVector(0, -1, -1), C3DVector(2, 1, 1)));
    element->AddPrimitive(*box);
    element->Move(C3DVector(100, 0, 0), AboutZ(90));

    CPhysicsRay_Line3D ray(C3DVector(90, 1, 0), C3DVector(110, 1, 0));
    CRayCastResult result;
    ASSERT_TRUE(element->RayCast(ray, result));
    // After the turn the box spans 99 to 101 along world X. The ray starts at 90 and is 20 long,
    // so it enters after 9 / 20 = 0.45 of its way.
    EXPECT_NEAR(result.HitTime, 0.45f, 1e-5f);
    // The normal is given in world space, facing the ray's start; in the box's own space that face
    // is one of its Y sides.
    ExpectNear(result.HitNormal, C3DVector(-1, 0, 0));
    EXPECT_EQ(result.HitPrimitive, box);
    EXPECT_EQ(result.HitElement, element.Get());
    ASSERT_NE(result.HitBox, nullptr);
    // Unlike the normal, the box that was hit is reported in the element's own space, unturned and
    // not moved.
    EXPECT_EQ(result.HitBox->Max, C3DVector(2, 1, 1));
    EXPECT_EQ(result.HitIndex, -1);
    // The ray is back in world space.
    EXPECT_EQ(ray.Start, C3DVector(90, 1, 0));
    // The ray passed in is usable again after the cast, with its start and its length as before.
    EXPECT_EQ(ray.Length, 20.0f);

    // The start-and-end form is a bare ray of the default flags.
    element->SetFlags(0);
    // This form has to see an element whose flags are 0. At Y = 1 the ray crosses the box, which
    // spans 0 to 2; at Y = 5 it passes by.
    EXPECT_TRUE(element->RayCast(C3DVector(90, 1, 0), C3DVector(110, 1, 0), result));
    EXPECT_FALSE(element->RayCast(C3DVector(90, 5, 0), C3DVector(110, 5, 0), result));

    // Equal times keep the first primitive listed; only a strictly earlier one replaces it.
    CSmartPointer<CPhysicsElement_Simple> stack(new CPhysicsElement_Simple);
    // Both boxes begin at X = 0, so the ray from -10 meets them at the same time, 10 / 20 = 0.5,
    // although the second is larger.
    auto* first = new CPhysicsPrimitive_Box_Simple(C3DBox(C3DVector(0, -1, -1), C3DVector(2, 1, 1)));
    auto* same = new CPhysicsPrimitive_Box_Simple(C3DBox(C3DVector(0, -2, -2), C3DVector(3, 2, 2)));
    stack->AddPrimitive(*first);
    stack->AddPrimitive(*same);
    CRayCastResult tie;
    ASSERT_TRUE(stack->RayCast(C3DVector(-10, 0, 0), C3DVector(10, 0, 0), tie));
    EXPECT_EQ(tie.HitPrimitive, first);
    // This box begins at X = -1 and is met at 9 / 20 = 0.45, so it wins although it is listed
    // last.
    stack->SetPrimitive(2, new CPhysicsPrimitive_Box_Simple(C3DBox(C3DVector(-1, -1, -1), C3DVector(0, 1, 1))));
    ASSERT_TRUE(stack->RayCast(C3DVector(-10, 0, 0), C3DVector(10, 0, 0), tie));
    EXPECT_EQ(tie.HitPrimitive, stack->GetPrimitives()[2]);
    EXPECT_FLOAT_EQ(tie.HitTime, 0.45f);
}

// The element joins the world at X = -200 and is moved afterwards, so the world's grid has to
// follow the move without the element being added again.
TEST(PhysicsElement_Simple, MovesTakeTheElementAlongInItsWorldsGrid)
{
    CSmartPointer<CPhysicsWorld_Simple> world(
        new CPhysicsWorld_Simple(CIndexedString(CString("w"), CIndexedString::NoNumber), 1000.0f));
    CSmartPointer<CPhysicsElement_Simple> element(new CPhysicsElement_Simple);
    element->AddPrimitive(*new CPhysicsPrimitive_Box_Simple(UnitCube));
    element->SetPosition(C3DVector(-200, 0, 0));
    ASSERT_TRUE(world->AddElement(*element));
    element->SetPosition(C3DVector(200, 0, 0));

    CMemScratchPad pad(0x4000);
    // Casts a ray along Y through the given X and returns the number of results. The result list
    // takes its memory from the scratch pad, which therefore has to outlive it.
    auto hits = [&](float x) {
        CSpatialSearchResults<CPhysicsElementBase> results(pad);
        CPhysicsRay_Line3D ray(C3DVector(x, -10, 0), C3DVector(x, 10, 0));
        world->RayCast(ray, results);
        return results.Results.size();
    };
    // The old place must be empty as well: an entry left behind in the grid could still be found
    // there.
    EXPECT_EQ(hits(-200), 0u);
    EXPECT_EQ(hits(200), 1u);
    // A bounds overwrite is followed too.
    element->SetBounds(C3DBox(C3DVector(-1, -1, -1), C3DVector(1, 1, 1)));
    // The overwritten bounds lie around the origin although the position was last set to X = 200.
    EXPECT_EQ(element->GetBounds().Max, C3DVector(1, 1, 1));
    world->RemoveElement(*element);
}

TEST(PhysicsElement_Simple, DrawsItsPrimitivesWhereItStands)
{
    // Declared outside the capture, because the graph is made and destroyed in two separate
    // captured steps with the checks between them.
    std::unique_ptr<CSceneGraph> graph;
    CaptureStdoutOf([&] { graph.reset(new CSceneGraph); });
    CSmartPointer<CPhysicsElement_Simple> element(new CPhysicsElement_Simple);
    // Slot 0 stays null, so drawing has to step over an empty slot.
    element->SetPrimitive(1, new CPhysicsPrimitive_Sphere_Simple(2.0f));
    element->SetPosition(C3DVector(5, 6, 7));
    CaptureStdoutOf([&] { element->RenderDebug(*graph); });
    auto const& groups = graph->GetDebugObject()->GetDebugPrimitiveList();
    ASSERT_FALSE(groups.empty());
    ASSERT_EQ(groups[0].Lines.size(), 128u);
    // The first line starts at the top of the sphere: the position (5, 6, 7) raised by the radius
    // of 2.
    EXPECT_EQ(groups[0].Lines[0].Vertices[0].Position, C3DVector(5, 6, 9));
    CaptureStdoutOf([&] { graph.reset(); });
}

TEST(PhysicsElement_Simple, TheOwnerComponentIsHeldWeakly)
{
    CSmartPointer<CPhysicsElement_Simple> element(new CPhysicsElement_Simple);
    {
        CSmartPointer<CObjectComponent_Physics> component(
            new CObjectComponent_Physics(CIndexedString(CString("physics"), CIndexedString::NoNumber)));
        // Also gives the element its way back to the component, which is read through
        // GetOwnerComponent.
        component->SetPhysicsElement(element.Get());
        EXPECT_EQ(element->GetOwnerComponent(), component.Get());
    }
    // The component went although its element lives on.
    EXPECT_EQ(element->GetOwnerComponent(), nullptr);
}

TEST(PhysicsElement_Simple, CastsAreTimedByTheProfiler)
{
    // Made before the framework, which is deleted further down while the folder still exists.
    CTempWorkingFolder folder;
    CGameFramework* game = nullptr;
    CaptureStdoutOf([&] { game = NewTestFramework(); });
    CGameComponent_PerformanceProfiler* profiler = game->Profiler.Get();
    ASSERT_NE(profiler, nullptr);
    profiler->EnableProfiling(true);
    // Shows that enabling the profiler adds no entry, so the one counted after the cast comes from
    // the cast.
    ASSERT_EQ(profiler->GetNumProfileEntries(), 0u);
    CSmartPointer<CPhysicsElement_Simple> element(new CPhysicsElement_Simple);
    CRayCastResult result;
    // The element has no primitives and nothing can be hit; the cast is timed all the same.
    element->RayCast(C3DVector(-1, 0, 0), C3DVector(1, 0, 0), result);
    EXPECT_EQ(profiler->GetNumProfileEntries(), 1u);
    CaptureStdoutOf([&] { delete game; });
}
