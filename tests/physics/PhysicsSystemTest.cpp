/*
 * Exercises collision detection from the swept box ray up to the component that owns the collision
 * worlds. Elements put into a collision world are found by rays through their world bounds, and
 * the hits come back ordered by time. The component makes a collision world for a game world in
 * PreWorldActivate, so GetWorld gives null before that call. Pairs reported through
 * ResolveCollision wait in the component's queue until PostWorldUpdate passes them, with the
 * frame's time, to the resolver they were reported with. Several tests drop the last smart pointer
 * to an object on purpose to see what still refers to it.
 */
#include "framework/physics/GameComponent_PhysicsSystem_Simple.h"

#include "framework/core/World.h"
#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/physics/PhysicsRay_SweptBox.h"
#include "framework/physics/RayCastResult.h"
#include "framework/physics/Simple/PhysicsElement_Simple.h"
#include "framework/physics/Simple/PhysicsWorld_Simple.h"

#include "components/ComponentWorldSupport.h"
#include "framework/datastructures/ObjectGridPartition.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/io/XmlUtil.h"
#include "framework/physics/CollisionResolver.h"
#include "framework/physics/ResourceObject_CollisionMesh.h"
#include "framework/physics/ResourceObject_CollisionMesh2D.h"
#include "framework/physics/Simple/PhysicsPrimitive_2DLines_Simple.h"
#include "framework/physics/Simple/PhysicsPrimitive_Box_Simple.h"
#include "framework/physics/Simple/PhysicsPrimitive_Cylinder_Simple.h"
#include "framework/physics/Simple/PhysicsPrimitive_Heightmap_Simple.h"
#include "framework/physics/Simple/PhysicsPrimitive_Sphere_Simple.h"
#include "framework/physics/Simple/PhysicsPrimitive_TriangleMesh_Simple.h"
#include "support/CheckReports.h"
#include "support/StdoutCapture.h"
#include "support/IndexedName.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// An element that reports every ray it is asked about as a hit at a fixed fraction.
class CFixedHitElement : public CPhysicsElement_Simple
{
public:
    // Sets WorldBounds directly, with no primitive behind it: a box two units wide around x, which
    // the collision world goes by when it decides which rays concern the element.
    CFixedHitElement(float x, float time) : Time(time)
    {
        WorldBounds = C3DBox(C3DVector(x - 1, -1, -1), C3DVector(x + 1, 1, 1));
    }
    // Answers true without looking at the ray. An element missing from a list of hits was
    // therefore left out by the world; a miss of its own cannot explain it.
    bool RayCast(CPhysicsRayBase&, CRayCastResult& result) const override
    {
        result.HitTime = Time;
        return true;
    }
    float Time;
};

// Derives straight from CPhysicsElementBase and not from CPhysicsElement_Simple, which is what
// matters here: the simple world must refuse it. The overrides make the class concrete; its
// setters ignore their arguments and its ray casts report no hit.
class COtherElement : public CPhysicsElementBase
{
public:
    COtherElement() : CPhysicsElementBase(Named("other")) {}
    C3DVector const& GetPosition() const override { return Position; }
    void SetPosition(C3DVector const&) override {}
    CQuaternion const& GetRotation() const override { return Rotation; }
    void SetRotation(CQuaternion const&) override {}
    void Move(C3DVector const&, CQuaternion const&) override {}
    C3DVector const& GetScale() const override { return Position; }
    void SetScale(C3DVector const&) override {}
    bool RayCast(C3DVector const&, C3DVector const&, CRayCastResult&) const override { return false; }
    bool RayCast(CPhysicsRayBase&, CRayCastResult&) const override { return false; }
    CMatrix4 const& GetTransform() const override { return Transform; }
    void SetBounds(C3DBox const&) override {}

    C3DVector Position;
    CQuaternion Rotation;
    CMatrix4 Transform;
};
} // namespace

// The bounds enclose both ends of the path, widened by the extents on each side. In x the path
// runs from 0 to 4 with extent 0.5, giving -0.5 to 4.5. In z it runs down from 10 to -10 with
// extent 2, giving -12 to 12, so the ends have to be sorted per axis.
TEST(PhysicsRay_SweptBox, BoundsGrowByTheExtentsAndBoxesAreMetWhereTheSweptBoxTouches)
{
    CPhysicsRay_SweptBox const ray(C3DVector(0, 0, 10), C3DVector(4, -2, -10), C3DVector(0.5f, 1, 2), 47);
    C3DBox const bounds = ray.GetBounds();
    EXPECT_EQ(bounds.Min, C3DVector(-0.5f, -3, -12));
    EXPECT_EQ(bounds.Max, C3DVector(4.5f, 1, 12));

    CPhysicsRay_SweptBox const down(C3DVector(0, 0, 10), C3DVector(0, 0, -10), C3DVector(0.5f, 0.5f, 0.5f), 47);
    CRayCastResult result;
    // The extents are half sizes, so the falling box touches the top face at z = 0 when its centre
    // is at 0.5. That is 9.5 of the 20 units of the path, or 0.475.
    ASSERT_TRUE(down.Intersection(C3DBox(C3DVector(-5, -5, -1), C3DVector(5, 5, 0)), result));
    EXPECT_FLOAT_EQ(result.HitTime, 0.475f);
    EXPECT_EQ(result.HitNormal, C3DVector(0, 0, 1));
    // This target starts at x = 3 while the falling box reaches out to x = 0.5, so they miss each
    // other although their z ranges meet.
    EXPECT_FALSE(down.Intersection(C3DBox(C3DVector(3, 3, -1), C3DVector(5, 5, 0)), result));
}

TEST(PhysicsWorld_Simple, HoldsSimpleElementsAndListsRayHitsNearestFirst)
{
    CSmartPointer<CPhysicsWorld_Simple> world(new CPhysicsWorld_Simple(Named("w"), 1000.0f));
    // The far element is added first, so the order of the results can't come from the order of
    // adding. The one at 300 would report a hit as well if the ray were put to it, but the ray's
    // bounds end at x = 10.5.
    CSmartPointer<CPhysicsElementBase> far(new CFixedHitElement(5, 0.75f));
    CSmartPointer<CPhysicsElementBase> near(new CFixedHitElement(-5, 0.25f));
    CSmartPointer<CPhysicsElementBase> outside(new CFixedHitElement(300, 0.5f));
    for (CPhysicsElementBase* element : {far.Get(), near.Get(), outside.Get()})
    {
        EXPECT_TRUE(world->AddElement(*element));
        EXPECT_EQ(element->GetPhysicsWorld(), world.Get());
    }
    CMemScratchPad pad(0x4000);
    {
        // The results have their own block so that they are gone before the next query builds its
        // results on the same pad.
        CSpatialSearchResults<CPhysicsElementBase> results(pad);
        CPhysicsRay_SweptBox ray(C3DVector(-10, 0, 0), C3DVector(10, 0, 0), C3DVector(0.5f, 0.5f, 0.5f), 47);
        EXPECT_TRUE(world->RayCast(ray, results));
        ASSERT_EQ(results.Results.size(), 2u);
        EXPECT_EQ(results.Results.front().Element, near.Get());
        EXPECT_EQ(results.Results.back().Element, far.Get());
    }

    // Removed ones are no longer met; one never added is removed all the same.
    EXPECT_TRUE(world->RemoveElement(*near));
    EXPECT_EQ(near->GetPhysicsWorld(), nullptr);
    CSmartPointer<CPhysicsElementBase> stranger(new CFixedHitElement(0, 0.5f));
    EXPECT_TRUE(world->RemoveElement(*stranger));
    {
        CSpatialSearchResults<CPhysicsElementBase> results(pad);
        CPhysicsRay_SweptBox ray(C3DVector(-10, 0, 0), C3DVector(10, 0, 0), C3DVector(0.5f, 0.5f, 0.5f), 47);
        world->RayCast(ray, results);
        ASSERT_EQ(results.Results.size(), 1u);
        EXPECT_EQ(results.Results.front().Element, far.Get());
    }

    // Only simple elements are taken.
    COtherElement* other = new COtherElement;
    CSmartPointer<CPhysicsElementBase> hold(other);
    // A refused call reports one failed check and then returns false instead of ending the
    // program, so three calls print three asserts.
    std::string out = CaptureStdoutOf([&] {
        EXPECT_FALSE(world->AddElement(*other));
        EXPECT_FALSE(world->UpdateElement(*other));
        EXPECT_FALSE(world->RemoveElement(*other));
    });
    EXPECT_EQ(WithoutCheckDetails(out), "Assert!\nAssert!\nAssert!\n");
    EXPECT_EQ(other->GetPhysicsWorld(), nullptr);
}

// A second activation replaces the collision world, so a pointer to it must not be kept across an
// activation. OnWorldDestroy and RemoveWorld both end the entry; the first is given the game
// world, the second the collision world itself.
TEST(PhysicsSystem, EachActivationMakesTheWorldANewCollisionWorldUntilTheWorldGoes)
{
    CSmartPointer<CGameComponent_PhysicsSystem_Simple> system(new CGameComponent_PhysicsSystem_Simple(Named("p")));
    CSmartPointer<CWorld> world(new CWorld);
    EXPECT_EQ(system->GetWorld(*world), nullptr);
    system->PreWorldActivate(*world);
    // A weak pointer, because a strong one would keep the replaced world alive and hide whether
    // the component let go of it.
    CWeakPointer<CPhysicsWorldBase> first(system->GetWorld(*world));
    ASSERT_NE(first.Get(), nullptr);
    EXPECT_EQ(first->GetName().GetString(), CString("SimplePhysicsWorld"));

    system->PreWorldActivate(*world);
    EXPECT_NE(system->GetWorld(*world), nullptr);
    EXPECT_NE(system->GetWorld(*world), first.Get());
    EXPECT_EQ(first.Get(), nullptr);

    system->OnWorldDestroy(*world);
    EXPECT_EQ(system->GetWorld(*world), nullptr);

    system->PreWorldActivate(*world);
    system->RemoveWorld(*system->GetWorld(*world));
    EXPECT_EQ(system->GetWorld(*world), nullptr);
}

namespace
{
// Records every pair it is asked to resolve; it may queue one more pair on its first call.
class CRecordingResolver : public CCollisionResolver
{
public:
    // Logs the call and then, if System and Then are set, queues Then with itself as the resolver.
    // This happens inside the component's own pass, so the queue grows while it is being worked
    // through.
    void ResolveCollision(CPhysicsElementBase& first, CPhysicsElementBase& second, float dt) override
    {
        Calls.emplace_back(&first, &second, dt);
        if (System && Then.first)
        {
            // Then is copied and cleared before the pair is queued, so the call that later
            // resolves that pair does not queue it again.
            auto then = Then;
            Then = {};
            System->ResolveCollision(*then.first, *then.second, this);
        }
    }
    // The element pointers are kept for comparing and are not dereferenced, so an element may go
    // while its record stays.
    std::vector<std::tuple<CPhysicsElementBase*, CPhysicsElementBase*, float>> Calls;
    CGameComponent_PhysicsSystem_Simple* System = nullptr;
    std::pair<CPhysicsElementBase*, CPhysicsElementBase*> Then;
};

// The document is a local that is destroyed on return, so the root element has to outlive it; it
// passes to the unique_ptr and belongs to the caller.
std::unique_ptr<CXmlElement> ParseXml(const std::string& text)
{
    CXmlDocument document(CString(text.c_str()), CCryptoEncoder());
    return std::unique_ptr<CXmlElement>(document.getDocumentElement(false));
}
} // namespace

// A pair is known by its two elements in either order, and its first report fixes both the order
// and the resolver. Reporting b and a with r2 therefore adds nothing to a and b with r1.
TEST(PhysicsSystem, TheQueueResolvesEachPairOnceWithItsFirstReportAndEmptiesAfterThePass)
{
    CSmartPointer<CGameComponent_PhysicsSystem_Simple> system(new CGameComponent_PhysicsSystem_Simple(Named("p")));
    CSmartPointer<CPhysicsElementBase> a(system->CreateElement());
    CSmartPointer<CPhysicsElementBase> b(system->CreateElement());
    CSmartPointer<CPhysicsElementBase> c(system->CreateElement());
    CRecordingResolver r1, r2;
    system->ResolveCollision(*a, *b, &r1);
    system->ResolveCollision(*b, *a, &r2);
    // Without a resolver the pair is queued but skipped.
    system->ResolveCollision(*a, *c, nullptr);
    // The two entries are a with b and a with c. A null resolver does not keep a pair out of the
    // queue; it is passed over when the queue is resolved.
    EXPECT_EQ(system->GetQueuedCollisions().size(), 2u);
    // A pair queued while the queue is resolved is resolved in the same pass.
    r1.System = system.Get();
    r1.Then = {c.Get(), b.Get()};
    // Resolving a and b makes r1 queue c and b behind the waiting a and c. The pass goes on to
    // that new entry, so r1 gets two calls, both with 0.25.
    system->PostWorldUpdate(0.25f);
    ASSERT_EQ(r1.Calls.size(), 2u);
    EXPECT_EQ(r1.Calls[0], std::make_tuple(a.Get(), b.Get(), 0.25f));
    EXPECT_EQ(r1.Calls[1], std::make_tuple(c.Get(), b.Get(), 0.25f));
    EXPECT_TRUE(r2.Calls.empty());
    EXPECT_TRUE(system->GetQueuedCollisions().empty());

    // Next frame the same pair queues again.
    system->ResolveCollision(*b, *a, &r2);
    // Now r2 is called, with b first. The record of pairs already seen must be emptied along with
    // the queue, or this report would be swallowed as a repeat.
    system->PostWorldUpdate(0.5f);
    ASSERT_EQ(r2.Calls.size(), 1u);
    EXPECT_EQ(r2.Calls[0], std::make_tuple(b.Get(), a.Get(), 0.5f));
}

TEST(PhysicsSystem, ACrowdsPairsAreEachQueuedOnceHoweverOftenAndInWhicheverOrderTheyAreReported)
{
    // Enough pairs that the queue's lookup outgrows its first room while they come in.
    CSmartPointer<CGameComponent_PhysicsSystem_Simple> system(new CGameComponent_PhysicsSystem_Simple(Named("p")));
    std::vector<CSmartPointer<CPhysicsElementBase>> cars;
    for (int i = 0; i < 24; ++i)
        cars.emplace_back(system->CreateElement());
    // The opening report of a pair carries the first resolver and its repeats carry the other, so
    // any call on later means that a repeat replaced or doubled an entry.
    CRecordingResolver first, later;
    std::vector<std::pair<CPhysicsElementBase*, CPhysicsElementBase*>> pairs;
    // A car is paired with up to six that follow it. Eighteen cars have all six, and the last six
    // have 5, 4, 3, 2, 1 and 0, which makes 108 + 15 = 123 pairs.
    for (size_t i = 0; i < cars.size(); ++i)
        for (size_t j = i + 1; j < cars.size() && j <= i + 6; ++j)
            pairs.emplace_back(cars[i].Get(), cars[j].Get());
    // A frame makes 492 reports, four for each pair, and 123 entries must remain. The second frame
    // would come out short if the first left pairs behind in the lookup.
    for (int frame = 0; frame < 2; ++frame)
    {
        first.Calls.clear();
        later.Calls.clear();
        for (const auto& pair : pairs)
            system->ResolveCollision(*pair.first, *pair.second, &first);
        // Each car reports its pairs again from its side, in the other order, on later passes.
        for (int pass = 0; pass < 3; ++pass)
            for (auto pair = pairs.rbegin(); pair != pairs.rend(); ++pair)
                system->ResolveCollision(*pair->second, *pair->first, &later);
        ASSERT_EQ(system->GetQueuedCollisions().size(), pairs.size()) << frame;
        system->PostWorldUpdate(0.1f);
        ASSERT_EQ(first.Calls.size(), pairs.size()) << frame;
        // Pairs are resolved in the order of their first reports, with the elements as that report
        // gave them; growing the lookup must not disturb either.
        for (size_t i = 0; i < pairs.size(); ++i)
            EXPECT_EQ(first.Calls[i], std::make_tuple(pairs[i].first, pairs[i].second, 0.1f)) << frame << " " << i;
        EXPECT_TRUE(later.Calls.empty()) << frame;
    }

    // A pair whose element went no longer stands for the pair: a new element reported with the survivor is queued.
    CPhysicsElementBase* survivor = cars[0].Get();
    system->ResolveCollision(*survivor, *cars[1], &first);
    // This drops the last reference, so the element dies while its pair is waiting, and its
    // address in pairs must not be used from here on. The newcomer may be given the same memory,
    // so matching by address alone could take it for the dead element and lose its report.
    cars[1] = nullptr;
    CSmartPointer<CPhysicsElementBase> newcomer(system->CreateElement());
    system->ResolveCollision(*newcomer, *survivor, &later);
    // The dead pair still counts as an entry until the pass skips it, hence two here but one call
    // in all below.
    EXPECT_EQ(system->GetQueuedCollisions().size(), 2u);
    first.Calls.clear();
    later.Calls.clear();
    system->PostWorldUpdate(0.1f);
    EXPECT_TRUE(first.Calls.empty());
    ASSERT_EQ(later.Calls.size(), 1u);
    EXPECT_EQ(later.Calls[0], std::make_tuple(newcomer.Get(), survivor, 0.1f));
}

TEST(PhysicsSystem, APairWhoseElementWentBeforeTheQueueIsResolvedIsSkipped)
{
    CSmartPointer<CGameComponent_PhysicsSystem_Simple> system(new CGameComponent_PhysicsSystem_Simple(Named("p")));
    CSmartPointer<CPhysicsElementBase> a(system->CreateElement());
    CSmartPointer<CPhysicsElementBase> b(system->CreateElement());
    CSmartPointer<CPhysicsElementBase> kept(system->CreateElement());
    CRecordingResolver resolver;
    // The queue must not keep its elements alive. With a strong reference to b held there,
    // clearing b below would not destroy it and the resolver would get two calls. Losing b costs
    // its own pair and leaves the other, kept with a, to be resolved.
    system->ResolveCollision(*a, *b, &resolver);
    system->ResolveCollision(*kept, *a, &resolver);
    // Deleted by the world update's deferred removals, before the physics system's turn.
    b = nullptr;
    system->PostWorldUpdate(0.1f);
    ASSERT_EQ(resolver.Calls.size(), 1u);
    EXPECT_EQ(std::get<0>(resolver.Calls[0]), kept.Get());
    EXPECT_TRUE(system->GetQueuedCollisions().empty());
}

TEST(PhysicsSystem, ReadsWorldSizeAndGravityAndWritesOnlyTheGravity)
{
    // Components absent from a gravity tag read as zero, not as the default's: x='1' gives (1, 0,
    // 0) without the 1000 in z. In the last row the second tag replaces the first as a whole, and
    // its lower-case name is still recognised. The cell is a twentieth of the world size, so 1000
    // gives 50, and the PartitionSize of 7 has no effect.
    struct
    {
        const char* Xml;
        C3DVector Gravity;
        float Cell;
    } const cases[] = {
        {"<GameComponent/>", C3DVector(0, 0, 1000), 5000},
        {"<GameComponent><DefaultGravityAccceleration z='500'/></GameComponent>", C3DVector(0, 0, 500), 5000},
        {"<GameComponent><DefaultGravityAccceleration x='1'/></GameComponent>", C3DVector(1, 0, 0), 5000},
        {"<GameComponent WorldSize='1000' PartitionSize='7'><DefaultGravityAccceleration x='1'/>"
         "<defaultgravityaccceleration y='-9.8'/></GameComponent>",
         C3DVector(0, -9.8f, 0), 50},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Xml);
        CSmartPointer<CGameComponent_PhysicsSystem_Simple> system(
            new CGameComponent_PhysicsSystem_Simple(Named("p")));
        CaptureStdoutOf([&] { system->ReadFromXML(*ParseXml(c.Xml)); });
        EXPECT_EQ(system->DefaultGravity, c.Gravity);
        CSmartPointer<CWorld> world(new CWorld);
        // The XML has to be read before this call, which hands the gravity and the world size to
        // the collision world it makes.
        system->PreWorldActivate(*world);
        auto* physicsWorld = dynamic_cast<CPhysicsWorld_Simple*>(system->GetWorld(*world));
        ASSERT_NE(physicsWorld, nullptr);
        EXPECT_EQ(physicsWorld->AccelerationDueToGravity, c.Gravity);
        EXPECT_FLOAT_EQ(physicsWorld->GetGrid().BoxSize, c.Cell);

        // The last row read both size attributes and still writes neither. The gravity is read
        // back from the written element, so writer and reader must agree on its form.
        CXmlElement written(CString("GameComponent"));
        system->WriteToXML(written, true);
        EXPECT_FALSE(written.hasAttribute(CString("WorldSize")));
        EXPECT_FALSE(written.hasAttribute(CString("PartitionSize")));
        const CXmlElement* gravity = written.getChildByName(CString("DefaultGravityAccceleration"));
        ASSERT_NE(gravity, nullptr);
        C3DVector read;
        CXmlUtil::ReadXML3DVector(read, *gravity);
        EXPECT_EQ(read, c.Gravity);
    }
}

TEST(PhysicsSystem, FactoriesMakeTheSimpleElementAndEveryPrimitive)
{
    CSmartPointer<CGameComponent_PhysicsSystem_Simple> system(new CGameComponent_PhysicsSystem_Simple(Named("p")));
    CSmartPointer<CPhysicsElementBase> element(system->CreateElement());
    EXPECT_NE(dynamic_cast<CPhysicsElement_Simple*>(element.Get()), nullptr);

    std::unique_ptr<CPhysicsPrimitiveBase> cylinder(system->CreateCylinderPrimitive(2, 3));
    auto* asCylinder = dynamic_cast<CPhysicsPrimitive_Cylinder_Simple*>(cylinder.get());
    ASSERT_NE(asCylinder, nullptr);
    // The cylinder is centred on its origin with its axis along z: radius 2 reaches 2 in x and y,
    // and height 3 reaches 1.5 in z.
    EXPECT_EQ(asCylinder->GetBounds().Max, C3DVector(2, 2, 1.5f));
    std::unique_ptr<CPhysicsPrimitiveBase> sphere(system->CreateSpherePrimitive(4));
    ASSERT_NE(dynamic_cast<CPhysicsPrimitive_Sphere_Simple*>(sphere.get()), nullptr);
    EXPECT_EQ(sphere->GetBounds().Max, C3DVector(4, 4, 4));
    C3DBox box(C3DVector(-1, -2, -3), C3DVector(1, 2, 3));
    std::unique_ptr<CPhysicsPrimitiveBase> boxPrimitive(system->CreateBoxPrimitive(box));
    ASSERT_NE(dynamic_cast<CPhysicsPrimitive_Box_Simple*>(boxPrimitive.get()), nullptr);
    // Changing the caller's box after the call shows that the primitive holds a copy; a kept
    // reference would now give (9, 9, 9).
    box.Max = C3DVector(9, 9, 9);
    EXPECT_EQ(boxPrimitive->GetBounds().Max, C3DVector(1, 2, 3));

    // Locals are destroyed in reverse order, so here and for the mesh below the primitive goes
    // before the resource it was made from.
    CSmartPointer<CResourceObject_Heightmap> heightmap(new CResourceObject_Heightmap(CString("h")));
    std::unique_ptr<CPhysicsPrimitiveBase> terrain(system->CreateHeightmapPrimitive(*heightmap));
    ASSERT_NE(dynamic_cast<CPhysicsPrimitive_Heightmap_Simple*>(terrain.get()), nullptr);
    EXPECT_EQ(terrain->GetPrimitiveType(), EPhysicsPrimitiveType_Heightmap);

    CSmartPointer<CResourceObject_CollisionMesh> mesh(new CResourceObject_CollisionMesh(CString("m")));
    std::unique_ptr<CPhysicsPrimitiveBase> meshPrimitive(system->CreateMeshPrimitive(*mesh));
    auto* asMesh = dynamic_cast<CPhysicsPrimitive_TriangleMesh_Simple*>(meshPrimitive.get());
    ASSERT_NE(asMesh, nullptr);
    EXPECT_EQ(asMesh->GetMesh(), mesh.Get());

    // The lines primitive does not keep its mesh alive.
    CSmartPointer<CResourceObject_CollisionMesh2D> lines(new CResourceObject_CollisionMesh2D(CString("l")));
    std::unique_ptr<CPhysicsPrimitiveBase> linesPrimitive(system->Create2DLinesPrimitive(*lines));
    auto* asLines = dynamic_cast<CPhysicsPrimitive_2DLines_Simple*>(linesPrimitive.get());
    ASSERT_NE(asLines, nullptr);
    EXPECT_EQ(asLines->GetMesh(), lines.Get());
    lines = nullptr;
    EXPECT_EQ(asLines->GetMesh(), nullptr);
}

class PhysicsSystemInGame : public ComponentWorldTest
{
protected:
    // Looks the component up by class on each call. found starts as null, so a lookup that sets
    // nothing gives null, and the static_cast relies on getting a component of the class asked
    // for.
    CGameComponent_PhysicsSystem* Physics() const
    {
        CGameComponent* found = nullptr;
        Game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem);
        return static_cast<CGameComponent_PhysicsSystem*>(found);
    }
};

// The component belongs to the game and the test does not call PreWorldActivate itself, so
// activating the level has to lead there. Twenty cells of 5000 units make a world 100000 units
// wide.
TEST_F(PhysicsSystemInGame, TheFirstActivatedLevelGetsTheDefaultCollisionWorldDrawnIntoTheGameWorld)
{
    ASSERT_NE(Physics(), nullptr);
    EXPECT_EQ(Physics()->GetName().GetString(), CString("PhysicsSystemComponent"));
    CaptureStdoutOf([&] { Game->ActivateWorld(TheWorld); });
    auto* physicsWorld = dynamic_cast<CPhysicsWorld_Simple*>(Physics()->GetWorld(*TheWorld));
    ASSERT_NE(physicsWorld, nullptr);
    EXPECT_EQ(physicsWorld->GetName().GetString(), CString("SimplePhysicsWorld"));
    EXPECT_FLOAT_EQ(physicsWorld->GetGrid().BoxSize, 5000);
    EXPECT_EQ(physicsWorld->GetGrid().NumBoxesX, 20);
    EXPECT_EQ(physicsWorld->AccelerationDueToGravity, C3DVector(0, 0, 1000));
    EXPECT_EQ(physicsWorld->GravityAxis, 2);
    // The collision world is the key its scene graph is registered under, and its elements' debug
    // drawing goes to the graph found by that key.
    EXPECT_EQ(CGameFramework::SceneGraphManager.GetSceneGraph(physicsWorld), Game->GameWorldSceneGraph);
}
