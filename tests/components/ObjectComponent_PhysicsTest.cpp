/*
 * Checks how a world object's physics component reads shapes and flags from XML, follows its
 * owner's pose, writes itself back and reports touches. Most tests create a body from an XML
 * string through Body and then inspect the physics element behind it. Two tests build the
 * component bare, without the fixture and so without a physics system, to see what still works.
 * The touch tests hand collision records straight to ProcessCollisions: each call stands for the
 * full set of current contacts, so a touch that is missing from the next call ends.
 */
#include "components/PhysicsBodySupport.h"

#include "framework/core/WorldObject.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "framework/physics/PhysicsPrimitiveBase.h"
#include "framework/physics/RayCastResult.h"
#include "framework/physics/ResourceObject_CollisionMesh.h"
#include "framework/physics/Simple/PhysicsElement_Simple.h"

#include "support/CheckReports.h"
#include "support/StdoutCapture.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <algorithm>

using PhysicsComponent = PhysicsBodyTest;

namespace
{
// Constructing the component without a physics system prints a report, so callers wrap this in
// CaptureStdoutOf. They hold the result in a smart pointer, as no world object owns it.
CObjectComponent_Physics* NewBare()
{
    return new CObjectComponent_Physics(CIndexedString(CString("bare"), CIndexedString::NoNumber));
}

// The returned element has to outlive the local document, so the unique_ptr takes it over. Callers
// dereference the result unchecked, so the text must be well formed.
std::unique_ptr<CXmlElement> ParseXml(const std::string& text)
{
    CXmlDocument document(CString(text.c_str()), CCryptoEncoder());
    return std::unique_ptr<CXmlElement>(document.getDocumentElement(false));
}

// Null means either an index past the end or a slot that holds no primitive; tests that need to
// tell them apart check the slot count too. The component must have an element, since it is
// dereferenced here.
const CPhysicsPrimitiveBase* Slot(const CObjectComponent_Physics& physics, size_t index)
{
    const auto& slots = physics.GetPhysicsElement()->GetPrimitives();
    return index < slots.size() ? slots[index] : nullptr;
}
} // namespace

// [SECTION] Reading

TEST_F(PhysicsComponent, BoxesReadFromPositionAndSizeOrCentredFromTheSize)
{
    // With a Position, the box spans from that corner by the signed size: x starts at 1 with size
    // -2, so it runs from -1 to 1 after the ends are put in order. Without one, the box is centred
    // on the origin and the sign of the size does not matter: both 4 and -4 give -2 to 2.
    struct Case
    {
        const char* Box;
        C3DVector Min, Max;
    } const cases[] = {
        {"<Box><Position x='1' y='2' z='3'/><Size x='-2' y='4' z='0'/></Box>", {-1, 2, 3}, {1, 6, 3}},
        {"<Box><Size x='4' y='2' z='6'/></Box>", {-2, -1, -3}, {2, 1, 3}},
        {"<Box x='4' y='2' z='6'/>", {-2, -1, -3}, {2, 1, 3}},
        {"<Box><Size x='-4' y='2' z='6'/></Box>", {-2, -1, -3}, {2, 1, 3}},
    };
    for (const Case& c : cases)
    {
        auto* physics = Body<CObjectComponent_Physics>(std::string("<c><Primitives>") + c.Box + "</Primitives></c>");
        const CPhysicsPrimitiveBase* box = Slot(*physics, 0);
        ASSERT_NE(box, nullptr) << c.Box;
        EXPECT_EQ(box->GetPrimitiveType(), EPhysicsPrimitiveType_Box);
        EXPECT_EQ(box->GetBounds().Min, c.Min) << c.Box;
        EXPECT_EQ(box->GetBounds().Max, c.Max) << c.Box;
        // The first case has size 0 in z, so its range is 3 to 3, and such a flat box still counts
        // as valid.
        EXPECT_TRUE(box->GetBounds().Valid);
    }
}

TEST_F(PhysicsComponent, EveryChildOfPrimitivesTakesASlotAndTheBoundsFollow)
{
    // The unknown Teapot and the heightmap with a missing resource each leave a null slot, so slot
    // indices keep matching the order of the XML children.
    auto* physics = Body<CObjectComponent_Physics>(
        "<c><Primitives><Teapot/><Sphere radius='2'/><Heightmap Resource='missing.hmp'/>"
        "<Cylinder radius='1' height='4'/></Primitives></c>",
        C3DVector(100, 0, 0));
    const auto& slots = physics->GetPhysicsElement()->GetPrimitives();
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(slots[0], nullptr);
    ASSERT_NE(slots[1], nullptr);
    EXPECT_EQ(slots[1]->GetPrimitiveType(), EPhysicsPrimitiveType_Sphere);
    EXPECT_EQ(slots[2], nullptr);
    ASSERT_NE(slots[3], nullptr);
    EXPECT_EQ(slots[3]->GetPrimitiveType(), EPhysicsPrimitiveType_Cylinder);
    // The sphere of radius 2 sets this corner, and the cylinder does not reach below it. The owner
    // stands at x = 100, so the bounds are relative to the owner and not in world coordinates.
    EXPECT_EQ(physics->GetBounds().Min, C3DVector(-2, -2, -2));
    EXPECT_EQ(physics->GetPhysicsElement()->GetPhysicsWorld(), CollisionWorld());
    std::vector<CString> lines;
    physics->GetDebugText(lines);
    ASSERT_EQ(lines.size(), 1u);
    // The count covers slots, not shapes: 4 here, although two of them are null.
    EXPECT_STREQ(lines[0].c_str(), "Physics: 4 primitives");
}

TEST_F(PhysicsComponent, ASharedCollisionMeshIsScaledOnlyByItsFirstReader)
{
    // The mesh takes the resource name that belongs to this file name, so the Resource attribute
    // below finds the mesh built in memory.
    const CFile file("crate.cmsh");
    CSmartPointer<CResourceObject_CollisionMesh> mesh(
        new CResourceObject_CollisionMesh(CResourceObject::GetResourceNameForFile(file)));
    mesh->SetData({CTriangle(C3DVector(0, 0, 0), C3DVector(1, 0, 0), C3DVector(0, 1, 0))});
    // The name is registered just once, even if the manager already knows it at this point.
    if (!CResourceObject::ResourceManager.GetRegisteredResource(mesh->GetResourceName(),
                                                                 Class_CResourceObject_CollisionMesh))
        CResourceObject::ResourceManager.RegisterResource(*mesh);

    // The order of the two bodies matters: this one reads the mesh first, so its scale of 2 is the
    // one that sticks.
    auto* first = Body<CObjectComponent_Physics>(
        "<c><Primitives><CollisionMesh Resource='crate.cmsh' ScaleX='2'/></Primitives></c>", C3DVector(), "first");
    auto* second = Body<CObjectComponent_Physics>(
        "<c><Primitives><CollisionMesh Resource='crate.cmsh' ScaleX='3'/></Primitives></c>", C3DVector(), "second");
    for (auto* physics : {first, second})
    {
        ASSERT_NE(Slot(*physics, 0), nullptr);
        EXPECT_EQ(Slot(*physics, 0)->GetPrimitiveType(), EPhysicsPrimitiveType_TriangleMesh);
    }
    EXPECT_TRUE(mesh->IsTransformed());
    // The point started at x = 1 and was doubled by the first reader. Had the second scale been
    // applied too, x would be 6, or 3 if it had replaced the first.
    EXPECT_EQ(mesh->GetTriangles()[0].Points[1], C3DVector(2, 0, 0));
    // The resource manager is shared between tests, so the scaled mesh must not stay behind in it.
    CResourceObject::ResourceManager.UnregisterResource(*mesh);
}

TEST_F(PhysicsComponent, FlagsWithoutBlockingMakeTheElementBlockingAgainAndNotCameraBlocking)
{
    // The second Flags element names neither blocking nor BlocksCamera. Reading it puts both back
    // to their defaults, true and false, whatever the first element said.
    auto* physics = Body<CObjectComponent_Physics>(
        "<c><Flags blocking='false' BlocksCamera='true' BlocksPathBuilding='false'/><Flags AxisAligned='true'/></c>");
    const unsigned int flags = physics->GetPhysicsElement()->GetFlags();
    // Comparing the whole value instead of testing one bit also proves that the camera flag is
    // gone.
    EXPECT_EQ(flags, static_cast<unsigned int>(CPhysicsElementBase::Flag_Blocking));
    EXPECT_TRUE(physics->IsAxisAligned());
    // Unlike the two flags above, this setting keeps the value from the first element when the
    // second leaves it out.
    EXPECT_FALSE(physics->GetBlocksPathBuilding());
}

TEST(PhysicsComponentWithoutSystem, ReportsOnceAndEveryOperationIsInert)
{
    CSmartPointer<CObjectComponent_Physics> physics;
    const std::string out = CaptureStdoutOf([&] { physics = NewBare(); });
    // The missing system is reported here, once, at construction; the operations below must then
    // stay silent.
    EXPECT_EQ(WithoutCheckDetails(out), "Assert!\n");
    EXPECT_EQ(physics->GetPhysicsElement(), nullptr);

    CRayCastResult result;
    const std::string quiet = CaptureStdoutOf([&] {
        EXPECT_FALSE(physics->RayCast(C3DVector(0, 0, 10), C3DVector(0, 0, -10), result));
        // Comparing addresses shows that the shared NullBox itself is returned, not a box that
        // merely equals it.
        EXPECT_EQ(&physics->GetBounds(), &C3DBox::NullBox);
        physics->UpdateElementTransform();
        physics->SetPosition(C3DVector(1, 2, 3));
        physics->ReadFromXML(*ParseXml("<c><Primitives><Box x='1' y='1' z='1'/></Primitives>"
                                                        "<Flags blocking='false' Static='false'/></c>"));
        physics->OnActivate();
        physics->OnDeactivate();
    });
    EXPECT_EQ(quiet, "");
    EXPECT_EQ(physics->GetPhysicsElement(), nullptr);
    // The Static attribute is honoured although there is no element to carry it.
    EXPECT_FALSE(physics->IsStatic());
    std::vector<CString> lines;
    physics->GetDebugText(lines);
    EXPECT_STREQ(lines[0].c_str(), "Physics: ");
}

TEST(PhysicsComponentWithoutSystem, PrimitivesAreSkippedSilentlyEvenWithAnElement)
{
    CSmartPointer<CObjectComponent_Physics> physics;
    CaptureStdoutOf([&] { physics = NewBare(); });
    // An element alone is not enough: without a physics system the Box below adds no primitive to
    // it, and nothing is reported.
    physics->SetPhysicsElement(new CPhysicsElement_Simple);
    const std::string out = CaptureStdoutOf([&] {
        physics->ReadFromXML(*ParseXml("<c><Primitives><Box x='1' y='1' z='1'/></Primitives></c>"));
    });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(physics->GetPhysicsElement()->GetPrimitives().empty());
}

// [SECTION] Pose

TEST_F(PhysicsComponent, TheOffsetIsNotTurnedWithTheOwnerButTheElementIs)
{
    // A quarter turn about z would swing an offset along x onto the y axis, so a turned offset
    // could not pass as (10, 0, 0).
    const CQuaternion quarter(C3DVector(0, 0, 1), PI * 0.5f);
    auto* turned = Body<CObjectComponent_Physics>(BoxXml(C3DVector(2, 2, 2), "<RelativeTranslation x='10'/>"),
                                                  C3DVector(), "turned", quarter);
    EXPECT_EQ(turned->GetPhysicsElement()->GetPosition(), C3DVector(10, 0, 0));
    // The owner's rotation stands on the left and the component's own on the right; quaternion
    // products depend on that order.
    EXPECT_EQ(turned->GetPhysicsElement()->GetRotation(), quarter * turned->GetRotation());

    auto* aligned = Body<CObjectComponent_Physics>(
        BoxXml(C3DVector(2, 2, 2), "<RelativeTranslation x='10'/><Flags AxisAligned='true'/>"), C3DVector(),
        "aligned", quarter);
    // With AxisAligned the element ignores the owner's quarter turn altogether.
    EXPECT_TRUE(aligned->GetPhysicsElement()->GetRotation().IsIdentity());

    // The owner moves the element; the same offset again does not.
    turned->GetOwner()->SetPosition(C3DVector(0, 5, 0));
    // Owner position (0, 5, 0) plus offset (10, 0, 0).
    EXPECT_EQ(turned->GetPhysicsElement()->GetPosition(), C3DVector(10, 5, 0));
    // SetPosition on the component replaces the offset, not the world position, so the owner's y =
    // 5 remains in the result.
    turned->SetPosition(C3DVector(3, 0, 0));
    EXPECT_EQ(turned->GetPhysicsElement()->GetPosition(), C3DVector(3, 5, 0));
}

TEST_F(PhysicsComponent, AnElementWithoutPrimitivesIsNeverAddedOrMoved)
{
    auto* empty = Body<CObjectComponent_Physics>("<c/>", C3DVector(1, 1, 1));
    EXPECT_EQ(empty->GetPhysicsElement()->GetPhysicsWorld(), nullptr);
    // The position is recorded rather than assumed, because the test is about it not changing when
    // the owner moves.
    const C3DVector placed = empty->GetPhysicsElement()->GetPosition();
    empty->GetOwner()->SetPosition(C3DVector(50, 0, 0));
    EXPECT_EQ(empty->GetPhysicsElement()->GetPosition(), placed);

    // Deactivation takes a body with primitives out of the world again.
    auto* box = Body<CObjectComponent_Physics>(BoxXml(C3DVector(2, 2, 2)));
    EXPECT_EQ(box->GetPhysicsElement()->GetPhysicsWorld(), CollisionWorld());
    box->Activate(false);
    EXPECT_EQ(box->GetPhysicsElement()->GetPhysicsWorld(), nullptr);
}

// [SECTION] Writing

TEST_F(PhysicsComponent, WritesTheIdentityAsAxisXAngleZeroAndNeverTheVelocity)
{
    // The Teapot puts a null slot between the box and the sphere, which the written XML must cope
    // with.
    auto* physics = Body<CObjectComponent_Physics>(
        "<c><Primitives><Box><Position x='1' y='2' z='3'/><Size x='2' y='4' z='1'/></Box><Teapot/>"
        "<Sphere radius='3'/></Primitives><Velocity x='5'/><PhysicsGroup name='Water'/></c>");
    // The velocity has to be read first, or its absence from the written text would prove nothing.
    EXPECT_EQ(physics->GetCurrentVelocity(), C3DVector(5, 0, 0));
    CXmlElement written(CString("c"));
    physics->WriteToXML(written, true);
    const std::string text = ToText(written);
    EXPECT_EQ(text.find("Velocity"), std::string::npos) << text;
    const CXmlElement* rotation = written.getChildByName("RelativeRotation");
    ASSERT_NE(rotation, nullptr);
    // The default of -1 comes back when an attribute is missing, so these checks also prove that
    // angle, x and y were written. A zero rotation has no axis of its own; x is the one written.
    EXPECT_EQ(rotation->getDoubleAttribute("angle", -1), 0.0);
    EXPECT_EQ(rotation->getDoubleAttribute("x", -1), 1.0);
    EXPECT_EQ(rotation->getDoubleAttribute("y", -1), 0.0);

    // Read back into a second body: the same box, the empty slot closed up, the group kept.
    auto* again = Body<CObjectComponent_Physics>(text, C3DVector(), "again");
    // Three slots went in and two come back: the null one is not written, so the sphere moves from
    // index 2 to index 1.
    ASSERT_EQ(again->GetPhysicsElement()->GetPrimitives().size(), 2u);
    EXPECT_EQ(Slot(*again, 0)->GetBounds().Min, C3DVector(1, 2, 3));
    // Position (1, 2, 3) plus size (2, 4, 1).
    EXPECT_EQ(Slot(*again, 0)->GetBounds().Max, C3DVector(3, 6, 4));
    EXPECT_EQ(Slot(*again, 1)->GetPrimitiveType(), EPhysicsPrimitiveType_Sphere);
    EXPECT_STREQ(again->GetPhysicsGroup().c_str(), "Water");
}

TEST_F(PhysicsComponent, ARotationRoundedJustPastOneIsWrittenWithoutNan)
{
    // Read as a quaternion whose w rounds above 1.
    auto* physics = Body<CObjectComponent_Physics>("<c><RelativeRotation x='0' y='0' z='0' w='1.0000001'/></c>");
    // This guards the test itself: if reading had brought w back to 1, the case would no longer be
    // covered. The arc cosine of a value above 1 is NaN, which would turn up in the written angle.
    ASSERT_GT(physics->GetRotation().W, 1.0f);
    CXmlElement written(CString("c"));
    physics->WriteToXML(written, true);
    const std::string text = ToText(written);
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
}

// [SECTION] Touches

TEST_F(PhysicsComponent, ATouchBeginsAndEndsOnBothSides)
{
    // These bodies have no primitives, which is enough here because the contacts are supplied by
    // hand.
    auto* a = Body<CObjectComponent_Physics>("<c/>", C3DVector(), "A");
    auto* b = Body<CObjectComponent_Physics>("<c/>", C3DVector(), "B");
    CPhysicsRecordingListener onA;
    CPhysicsRecordingListener onB;
    a->RegisterEventListener(onA);
    b->RegisterEventListener(onB);
    // Registering the same listener twice must not double its deliveries; the exact lists below
    // would show it.
    b->RegisterEventListener(onB);

    std::vector<CObjectComponent_Physics::CCollisionRecord> records(2);
    records[0].OtherComponent = b;
    records[0].ContactNormal = C3DVector(1, 0, 0);
    // Two records for the same pair make one touch but two collisions, as two contact points
    // would.
    records[1] = records[0];
    // A alone processes the records, yet B's listener hears the mirrored events with B named
    // first.
    a->ProcessCollisions(records);
    EXPECT_EQ(onA.Heard, (std::vector<std::string>{"Touch(A,B)", "Collision(A,B)", "Collision(A,B)"}));
    EXPECT_EQ(onB.Heard, (std::vector<std::string>{"Touch(B,A)", "Collision(B,A)", "Collision(B,A)"}));
    EXPECT_TRUE(a->IsTouching(*b));
    EXPECT_TRUE(b->IsTouching(*a));
    EXPECT_EQ(a->GetNumTouchingComponents(), 1u);

    onA.Heard.clear();
    onB.Heard.clear();
    // An empty set means that nothing is in contact any more, so the touch ends for both sides.
    records.clear();
    a->ProcessCollisions(records);
    EXPECT_EQ(onA.Heard, (std::vector<std::string>{"End(A,B)"}));
    EXPECT_EQ(onB.Heard, (std::vector<std::string>{"End(B,A)"}));
    EXPECT_FALSE(a->IsTouching(*b));
    EXPECT_FALSE(b->IsTouching(*a));
    // The listeners are locals and the bodies belong to the world, so they are detached before
    // going out of scope.
    a->UnregisterEventListener(onA);
    b->UnregisterEventListener(onB);
}

// Around the room a body keeps for touches up front: a hub touching that many others at once, and a body that many
// press on, keep them all and end each one.
TEST_F(PhysicsComponent, TouchesPastTheRoomKeptUpFrontAllBeginAndEnd)
{
    const unsigned int room = CObjectComponent_Physics::TouchRoom;
    // Exactly full, one past full and well past full.
    for (unsigned int count : {room, room + 1, 3 * room})
    {
        auto* hub = Body<CObjectComponent_Physics>("<c/>", C3DVector(), "hub");
        auto* pressed = Body<CObjectComponent_Physics>("<c/>", C3DVector(), "pressed");
        CPhysicsRecordingListener onHub;
        hub->RegisterEventListener(onHub);
        std::vector<CObjectComponent_Physics*> others;
        std::vector<CObjectComponent_Physics::CCollisionRecord> records(count);
        for (unsigned int i = 0; i < count; ++i)
        {
            others.push_back(Body<CObjectComponent_Physics>("<c/>", C3DVector(), "other"));
            records[i].OtherComponent = others.back();
        }
        // Each other one presses on one body, as movers on a floor; then the hub touches them all.
        std::vector<CObjectComponent_Physics::CCollisionRecord> onPressed(1);
        // Pressed does not process any records itself; its touches all arrive from the other side.
        onPressed[0].OtherComponent = pressed;
        for (CObjectComponent_Physics* other : others)
            other->ProcessCollisions(onPressed);
        hub->ProcessCollisions(records);
        EXPECT_EQ(hub->GetNumTouchingComponents(), count);
        EXPECT_EQ(pressed->GetNumTouchingComponents(), count);
        // Each of the others brings one Touch and one Collision.
        EXPECT_EQ(onHub.Heard.size(), 2u * count) << count;
        for (CObjectComponent_Physics* other : others)
            EXPECT_TRUE(other->IsTouching(*hub) && other->IsTouching(*pressed) && pressed->IsTouching(*other));

        // Every other one renewed, the rest end; then all end.
        records.resize(count / 2);
        // Takes the even indices: with a count of 5, records 0 and 1 point at others 0 and 2.
        for (unsigned int i = 0; i < count / 2; ++i)
            records[i].OtherComponent = others[2 * i];
        onHub.Heard.clear();
        hub->ProcessCollisions(records);
        EXPECT_EQ(hub->GetNumTouchingComponents(), count / 2);
        // The second condition matters for odd counts. With 5, index 4 is even but was not
        // renewed, since 5 / 2 * 2 is 4.
        for (unsigned int i = 0; i < count; ++i)
            EXPECT_EQ(hub->IsTouching(*others[i]), i % 2 == 0 && i < count / 2 * 2) << count << " " << i;
        records.clear();
        hub->ProcessCollisions(records);
        // The hub's own empty set does not affect the touches on pressed; those end when each of
        // the others processes one.
        for (CObjectComponent_Physics* other : others)
            other->ProcessCollisions(records);
        EXPECT_EQ(hub->GetNumTouchingComponents(), 0u);
        EXPECT_EQ(pressed->GetNumTouchingComponents(), 0u);
        // Heard was cleared before the renewal, so it holds the ends from both rounds: for a count
        // of 5, 3 and then 2. The filter leaves out the collisions of the renewed touches.
        EXPECT_EQ(std::count_if(onHub.Heard.begin(), onHub.Heard.end(),
                                [](const std::string& heard) { return heard == "End(hub,other)"; }),
                  static_cast<long>(count));
        hub->UnregisterEventListener(onHub);
    }
}

TEST_F(PhysicsComponent, ANullRecordIsReportedAndSkipped)
{
    auto* a = Body<CObjectComponent_Physics>("<c/>", C3DVector(), "A");
    auto* b = Body<CObjectComponent_Physics>("<c/>", C3DVector(), "B");
    // The first record keeps its null component. The usable one comes second, so the test fails if
    // processing stops at the null instead of going on.
    std::vector<CObjectComponent_Physics::CCollisionRecord> records(2);
    records[1].OtherComponent = b;
    const std::string out = CaptureStdoutOf([&] { a->ProcessCollisions(records); });
    EXPECT_NE(out.find("Assert!"), std::string::npos) << out;
    EXPECT_TRUE(a->IsTouching(*b));
    EXPECT_EQ(a->GetNumTouchingComponents(), 1u);
}

namespace
{
// Takes both objects out of the world and lets them go at the first collision it hears.
class CDestroyingListener : public CPhysicsEventListener
{
public:
    void OnPhysicsCollision(CObjectComponent_Physics& component, CObjectComponent_Physics& other) override
    {
        // Both owners are fetched before the first removal, so the loop does not go back to the
        // components once their objects may be gone. The world check skips an object that has
        // already been taken out.
        for (CWorldObjectBase* object : {component.GetOwner(), other.GetOwner()})
            if (object && object->GetWorld())
                object->GetWorld()->RemoveObject(*object, true, false);
        ++Calls;
    }
    // The count lives in the listener, which outlasts the objects it removes.
    int Calls = 0;
};
} // namespace

TEST_F(PhysicsComponent, AListenerThatDestroysBothObjectsDuringDeliveryIsSafe)
{
    auto* a = Body<CObjectComponent_Physics>("<c/>", C3DVector(), "A");
    auto* b = Body<CObjectComponent_Physics>("<c/>", C3DVector(), "B");
    auto* c = Body<CObjectComponent_Physics>("<c/>", C3DVector(), "C");
    CDestroyingListener destroyer;
    b->RegisterEventListener(destroyer);
    // B's record lies between two for C, so A still has a record left when the listener takes A
    // and B away.
    std::vector<CObjectComponent_Physics::CCollisionRecord> records(3);
    records[0].OtherComponent = c;
    records[1].OtherComponent = b;
    records[2].OtherComponent = c;
    CaptureStdoutOf([&] { a->ProcessCollisions(records); });
    // From here on a and b may no longer exist, so the checks look at the listener and the world
    // instead. One record names B, hence one call.
    EXPECT_EQ(destroyer.Calls, 1);
    size_t left = 0;
    // Null entries in the object list are not counted, which leaves C alone.
    for (const auto& object : TheWorld->GetObjects())
        left += object ? 1 : 0;
    EXPECT_EQ(left, 1u);
}
