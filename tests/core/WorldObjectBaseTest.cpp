/*
 * Exercises a world object as the holder of its components: bounds, updates, attaching and
 * removing, look-ups, messages, ray casts, visibility and profiling. A recorder component writes
 * its callbacks into one global list, and tests compare that whole list, so a missing, extra or
 * misplaced call fails alike. The fixture gives a test a fresh world and an object that is not yet
 * in it. Tests that need activation set the owner first, and those that look at a single step
 * clear the list just before it.
 */
#include "framework/core/World.h"
#include "framework/core/WorldObject.h"
#include "framework/core/MessageBase.h"
#include "framework/core/Message_Activate.h"
#include "framework/core/Message_Order.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/WorldObjectChangeListener.h"
#include "framework/game/GameFramework.h"
#include "framework/core/ClassManager.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "framework/io/XmlElement.h"
#include "support/CheckReports.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// [SECTION] Test components

namespace
{
// Shared by the recorders of all objects, so calls on different components appear in one common
// order. Tests must clear it before the step they examine.
std::vector<std::string> Events;

std::string NameOf(const CObjectBase& object)
{
    return object.GetName().GetString().c_str();
}
} // namespace

// Records every call of its owner into Events; reads and writes a "value" attribute.
class CTestRecorder : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CTestRecorder(const CIndexedString& name) : CObjectComponentBase(name) {}

    void ReadFromXML(const CXmlElement& element) override
    {
        CObjectComponentBase::ReadFromXML(element);
        // The present value is passed as the fallback for an element without the attribute.
        Value = element.getIntAttribute("value", Value);
        Events.push_back("read " + NameOf(*this));
    }
    void WriteToXML(CXmlElement& element, bool full) const override
    {
        CObjectComponentBase::WriteToXML(element, full);
        element.setAttribute("value", Value);
    }
    void Update(float) override
    {
        // Noted before the hook runs, so whatever the hook sets off is listed after the update
        // that caused it.
        Events.push_back("update " + NameOf(*this));
        if (OnUpdate)
            OnUpdate();
    }
    void OnOwnerMove() override { Events.push_back("move " + NameOf(*this)); }
    void OnActivate() override
    {
        // Tells the two ways of activation apart: when attached in a world, a component is
        // activated before its owner can find it by name, while activating the whole object
        // reaches components already listed.
        const bool listed = GetOwner() && GetOwner()->GetObjectComponentByName(GetName()) == this;
        Events.push_back("activate " + NameOf(*this) + (listed ? " listed" : ""));
    }
    void OnDeactivate() override { Events.push_back("deactivate " + NameOf(*this)); }
    void OnComponentAddedToOwner(CObjectComponentBase& added) override
    {
        Events.push_back("added " + NameOf(added) + " told " + NameOf(*this));
    }
    bool HandleMessage(const CMessageBase& message) override
    {
        Events.push_back("message " + NameOf(*this));
        // Accepts Message_Activate unless told otherwise, so an order message is refused by
        // default. Setting Accepts to the base message class lets a recorder take any message.
        return message.GetClass().IsA(*Accepts);
    }
    bool AttachBeforeReadFromXML() override { return AttachFirst; }
    // These two answers decide how the object's bounds treat the component: not at all, as an
    // extent around the object's position, or as an extent around its own offset.
    bool HasSize() const override { return Sized; }
    bool HasSizeAndPosition() const override { return Placed; }
    const C3DVector& GetPosition() const override { return Offset; }
    const C3DBox& GetBounds() const override { return Extent; }

    int Value = 0;
    std::function<void()> OnUpdate;
    const CClass* Accepts = &Class_CMessage_Activate;
    bool AttachFirst = false;
    bool Sized = false;
    bool Placed = false;
    C3DVector Offset;
    C3DBox Extent;
};
// Provides the class record that look-ups below are given. The second macro names the parent
// record, through which the recorder is also found when the base component class is asked for.
DECLARE_OBJECT_CLASS_RECORD(CTestRecorder)
IMPLEMENT_OBJECT_CLASS(CTestRecorder, &Class_CObjectComponentBase)

// A registered class that is no component.
class CTestNotAComponent : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()
    explicit CTestNotAComponent(const CIndexedString& name) : CObjectBase(name) {}
};
DECLARE_OBJECT_CLASS_RECORD(CTestNotAComponent)
IMPLEMENT_OBJECT_CLASS(CTestNotAComponent, &Class_CObjectBase)

namespace
{
class WorldObjectTest : public testing::Test
{
protected:
    void SetUp() override { Events.clear(); }
    // Takes the object out of its world while both still exist. Object must not be null here, so a
    // test that destroys it has to put another in its place. The list is cleared last, because
    // leaving the owner may add to it.
    void TearDown() override
    {
        Object->SetOwner(nullptr);
        Events.clear();
    }

    // The name is given no number, so events show exactly the text passed in. With `now` false the
    // component is only queued and joins at the next Update. The returned reference is good only
    // while something still owns the component.
    CTestRecorder& Attach(const char* name, bool now = true)
    {
        auto* component = new CTestRecorder(CIndexedString(CString(name), CIndexedString::NoNumber));
        Object->AddObjectComponent(*component, now);
        return *component;
    }

    // Declared before Object and therefore destroyed after it.
    CSmartPointer<CWorld> TheWorld{new CWorld};
    CSmartPointer<CWorldObject> Object{new CWorldObject(Class_CWorldObject.GetUniqueObjectName())};
};

// The tolerance absorbs the rounding that a rotation leaves in the corners.
void ExpectBox(const C3DBox& box, const C3DVector& min, const C3DVector& max)
{
    EXPECT_TRUE(box.Valid);
    EXPECT_NEAR(box.Min.X, min.X, 1e-4f);
    EXPECT_NEAR(box.Min.Y, min.Y, 1e-4f);
    EXPECT_NEAR(box.Min.Z, min.Z, 1e-4f);
    EXPECT_NEAR(box.Max.X, max.X, 1e-4f);
    EXPECT_NEAR(box.Max.Y, max.Y, 1e-4f);
    EXPECT_NEAR(box.Max.Z, max.Z, 1e-4f);
}
} // namespace

// [SECTION] Construction, moving and bounds

TEST_F(WorldObjectTest, StartsAtTheOriginUnrotatedWithUnlimitedLifetime)
{
    EXPECT_EQ(Object->GetName().GetBaseString(), "CWorldObject");
    EXPECT_TRUE(Object->GetClass().IsA(Class_CWorldObjectBase));
    EXPECT_TRUE(Object->GetRotation().IsIdentity());
    // Means unlimited: the lifetime test below runs an object with this value through five updates
    // without it expiring.
    EXPECT_EQ(Object->GetLifetime(), -1.0f);
    EXPECT_FALSE(Object->GetBounds().Valid);
    EXPECT_EQ(Object->GetId(), -1);
    EXPECT_EQ(Object->GetScale().X, 1.0f);
    EXPECT_EQ(Object->GetScript(), nullptr);
}

TEST_F(WorldObjectTest, MovesBelowTheThresholdsAreIgnored)
{
    Attach("A");
    // Marked for removal, so it must not hear of the move that A is told about.
    Attach("B").SetPendingRemoval(true);
    const C3DBox before = Object->GetBounds();
    Events.clear();
    // Half the accepted step on each axis. Even as a length this is about 0.000087, still short of
    // the 0.0001 that counts as a move below.
    Object->SetPosition(C3DVector(0.00005f, 0.00005f, 0.00005f));
    Object->SetRotation(CQuaternion(0.0000005f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(Events.empty());
    EXPECT_EQ(Object->GetPosition().X, 0.0f);
    EXPECT_EQ(Object->GetBounds().Min.X, before.Min.X);

    // Exactly at the threshold, which already counts.
    Object->SetPosition(C3DVector(0.0001f, 0.0f, 0.0f));
    EXPECT_EQ(Events, (std::vector<std::string>{"move A"}));
    EXPECT_EQ(Object->GetPosition().X, 0.0001f);
    // With no sized component the bounds shrink to the object's position, a box without extent.
    ExpectBox(Object->GetBounds(), Object->GetPosition(), Object->GetPosition());
}

TEST_F(WorldObjectTest, SetPositionAndRotationNotifiesOnceAndStoresBoth)
{
    Attach("A");
    Object->SetPosition(C3DVector(1, 2, 3));
    Events.clear();
    const CQuaternion turned(CEulerRotation(1.0f, 0.0f, 0.0f));
    // The position is unchanged and only the rotation is new, yet both go through one call and
    // give one notification.
    Object->SetPositionAndRotation(C3DVector(1, 2, 3), turned);
    EXPECT_EQ(Events, (std::vector<std::string>{"move A"}));
    EXPECT_FALSE(Object->GetRotation() != turned);
    Events.clear();
    // Off by 0.00001 with the same rotation, so both parts are below their thresholds and nobody
    // is told.
    Object->SetPositionAndRotation(C3DVector(1.00001f, 2, 3), turned);
    EXPECT_TRUE(Events.empty());
}

TEST_F(WorldObjectTest, BoundsTakeSizedComponentsAndFollowRotation)
{
    CTestRecorder& sized = Attach("Sized");
    sized.Sized = true;
    sized.Extent = C3DBox(C3DVector(-1, -2, -3), C3DVector(1, 2, 3));
    CTestRecorder& placed = Attach("Placed");
    placed.Sized = true; // both answers: counts as placed
    placed.Placed = true;
    placed.Offset = C3DVector(10, 0, 0);
    placed.Extent = C3DBox(C3DVector(-1, -1, -1), C3DVector(1, 1, 1));
    Attach("Plain"); // its GetBounds would report; it is never asked

    const std::string log = CaptureStdoutOf([&] { Object->SetPosition(C3DVector(5, 0, 0)); });
    EXPECT_EQ(log, "");
    // The sized extent around x = 5 spans 4 to 6. The placed one sits at 5 + 10 = 15 and spans 14
    // to 16. Together they reach from 4 to 16, while y and z come from the larger, sized extent.
    ExpectBox(Object->GetBounds(), C3DVector(4, -2, -3), C3DVector(16, 2, 3));

    // A quarter turn about the vertical axis turns each extent about its own place, which is not turned.
    Object->SetRotation(CQuaternion(CEulerRotation(RAD(90), 0.0f, 0.0f)));
    // The turn swaps the sized extent's x and y, giving 3 to 7 and -1 to 1. The placed cube looks
    // the same after the turn and stays around x = 15; had its offset been turned too, it would
    // have moved along y.
    ExpectBox(Object->GetBounds(), C3DVector(3, -1, -3), C3DVector(16, 1, 3));
}

TEST_F(WorldObjectTest, DisabledBoundsStayAndRemovingDoesNotShrink)
{
    CTestRecorder& sized = Attach("Sized");
    sized.Sized = true;
    sized.Extent = C3DBox(C3DVector(-1, -1, -1), C3DVector(1, 1, 1));
    // Changing the recorder's fields tells nobody, so the bounds have to be worked out by hand
    // here.
    Object->CalculateBounds();
    ExpectBox(Object->GetBounds(), C3DVector(-1, -1, -1), C3DVector(1, 1, 1));
    // The object was the last owner, so `sized` must not be used after this line.
    Object->RemoveObjectComponent(sized, true);
    ExpectBox(Object->GetBounds(), C3DVector(-1, -1, -1), C3DVector(1, 1, 1));

    Object->SetDisableBoundsCalculation(true);
    Object->SetPosition(C3DVector(50, 0, 0));
    // The object is now at x = 50 while its box is still around the origin: with the calculation
    // off, bounds do not follow a move.
    ExpectBox(Object->GetBounds(), C3DVector(-1, -1, -1), C3DVector(1, 1, 1));
}

// [SECTION] Update pass and lifetime

TEST_F(WorldObjectTest, LifetimeCountsDownAndMarksTheObjectOnTheThirdFrame)
{
    // Marking an object for deletion involves its world. Without one it reports an assert, as the
    // next test shows.
    TheWorld->AddObject(*Object, false);
    // Goes 0.25, 0.15, 0.05 and then below zero, so the third update is the one that marks the
    // object.
    Object->SetLifetime(0.25f);
    Object->Update(0.1f);
    EXPECT_NEAR(Object->GetLifetime(), 0.15f, 1e-6f);
    Object->Update(0.1f);
    EXPECT_NEAR(Object->GetLifetime(), 0.05f, 1e-6f);
    EXPECT_FALSE(Object->IsToBeDeleted());
    Object->Update(0.1f);
    EXPECT_TRUE(Object->IsToBeDeleted());
    // Marked is not yet removed: the object still knows its world, but the world no longer finds
    // it by name.
    EXPECT_EQ(Object->GetWorld(), TheWorld.Get());
    EXPECT_EQ(TheWorld->GetObjectByName(Object->GetName()), nullptr);

    // Zero and a negative value both mean no limit. They are never counted down, so the exact
    // comparison at the end is sound.
    for (float lifetime : {0.0f, -1.0f})
    {
        CSmartPointer<CWorldObject> forever(new CWorldObject(Class_CWorldObject.GetUniqueObjectName()));
        forever->SetLifetime(lifetime);
        for (int frame = 0; frame < 5; ++frame)
            forever->Update(0.1f);
        EXPECT_FALSE(forever->IsToBeDeleted()) << lifetime;
        EXPECT_EQ(forever->GetLifetime(), lifetime);
    }
}

TEST_F(WorldObjectTest, SetToBeDeletedWithoutAWorldReportsAndKeepsTheMark)
{
    const std::string log = CaptureStdoutOf([&] { Object->SetToBeDeleted(); });
    EXPECT_EQ(WithoutCheckDetails(log), "Assert!\n");
    EXPECT_TRUE(Object->IsToBeDeleted());
}

// One pass with changes made in its midst. Now is attached at once and still gets its update in
// the same pass. Gone is already marked, so it is told of Now but not updated, and it is swept
// before Later joins, which is why Later is announced to First and Now alone.
TEST_F(WorldObjectTest, UpdateReachesImmediateAttachesAndDefersTheRest)
{
    // Without a world there would be no activate events in the expected list.
    Object->SetOwner(TheWorld.Get());
    CTestRecorder& first = Attach("First");
    first.OnUpdate = [&] {
        first.OnUpdate = nullptr;
        Attach("Now");
        Attach("Later", false);
    };
    CTestRecorder& gone = Attach("Gone");
    // Only marks the component, it stays listed until the sweep at the end of the update.
    gone.RemoveFromOwner();
    Events.clear();

    Object->Update(0.1f);
    EXPECT_EQ(Events, (std::vector<std::string>{"update First", "activate Now", "added Now told First",
                                                "added Now told Gone", "update Now", "activate Later",
                                                "added Later told First", "added Later told Now"}));
    std::vector<CObjectComponentBase*> all;
    Object->GetAllComponents(all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(NameOf(*all[2]), "Later");
    EXPECT_EQ(Object->GetNumComponents(), 3u);
}

TEST_F(WorldObjectTest, DeferredAttachIsInvisibleUntilTheNextUpdate)
{
    CTestRecorder& later = Attach("Later", false);
    EXPECT_EQ(Object->GetObjectComponent(Class_CTestRecorder), nullptr);
    // The owner is set when the component joins, not when it is queued.
    EXPECT_EQ(later.GetOwner(), nullptr);
    // No time needs to pass, the pass itself takes in what is queued.
    Object->Update(0.0f);
    EXPECT_EQ(Object->GetObjectComponent(Class_CTestRecorder), &later);
    EXPECT_FALSE(later.IsActive()); // the object is in no world
}

TEST_F(WorldObjectTest, ActivatePublishesTheObjectAndActivatesEveryComponentEachTime)
{
    // Comes first so that the folder is destroyed after everything that the test creates later.
    CTempWorkingFolder folder;
    NewTestFramework();
    Object->SetPropertyPath("level.crate");
    CTestRecorder& leaving = Attach("Leaving");
    leaving.SetPendingRemoval(true);
    Attach("Kept");
    Events.clear();
    Object->Activate();
    // Replaces the published entry by a number, so the look-up for an object property succeeds
    // only if the second activation published again.
    CGameFramework::Game->GetGameProperties().SetProperty(CString("level.crate"), CProperty_Int(0));
    Object->Activate();
    const auto* published = dynamic_cast<CProperty_ObjectReference*>(
        CGameFramework::Game->GetGameProperties().GetProperty(CString("level.crate"), PropertyType_Object));
    // Settled before Game is cleared, because the property belongs to the game's own tree.
    const bool publishedObject = published && published->GetObject() == Object.Get();
    CGameFramework::Game = nullptr;
    EXPECT_TRUE(publishedObject);
    // Both rounds reach both components, including the one marked for removal, and both were
    // already listed at that time.
    EXPECT_EQ(Events, (std::vector<std::string>{"activate Leaving listed", "activate Kept listed",
                                                "activate Leaving listed", "activate Kept listed"}));
}

// [SECTION] Attaching, removing and looking up

TEST_F(WorldObjectTest, AttachingInAWorldActivatesBeforeListingAndTellsTheEarlierOnes)
{
    struct CListener : CWorldObjectChangeListener
    {
        void OnObjectComponentAdded(CWorldObjectBase&, CObjectComponentBase& c) override
        {
            Events.push_back("listener added " + NameOf(c));
        }
        void OnObjectComponentRemoved(CWorldObjectBase&, CObjectComponentBase& c) override
        {
            Events.push_back("listener removed " + NameOf(c));
        }
    } listener;
    CWorldObjectBase::AddWorldObjectChangeListener(listener);
    // Registered twice on purpose: the events below show one call per change, so the second
    // registration has no effect.
    CWorldObjectBase::AddWorldObjectChangeListener(listener);
    Object->SetOwner(TheWorld.Get());
    Attach("A");
    Attach("B");
    Events.clear();
    CTestRecorder& third = Attach("C");
    // C is activated before it can be looked up, hence no "listed". The earlier components hear of
    // it next, C itself does not, and the outside listener comes last.
    EXPECT_EQ(Events, (std::vector<std::string>{"activate C", "added C told A", "added C told B",
                                                "listener added C"}));
    Events.clear();
    // Tells the listener but does not deactivate, unlike RemoveObjectComponent.
    Object->InternalRemoveObjectComponent(third);
    EXPECT_EQ(Events, (std::vector<std::string>{"listener removed C"}));
    // The listener lives on this test's stack while the list is static, so it must be taken out
    // before the test ends. The second removal finds nothing and must do no harm.
    CWorldObjectBase::RemoveWorldObjectChangeListener(listener);
    CWorldObjectBase::RemoveWorldObjectChangeListener(listener);
    EXPECT_TRUE(CWorldObjectBase::WorldObjectListeners.empty());
}

TEST_F(WorldObjectTest, DeferredRemovalDeactivatesAtOnceAndStaysFoundUntilTheSweep)
{
    Object->SetOwner(TheWorld.Get());
    // Owns the component as well, so that its flags can still be read after the sweep.
    CSmartPointer<CTestRecorder> kept(&Attach("Kept"));
    Object->RemoveObjectComponent(*kept, false);
    EXPECT_FALSE(kept->IsActive());
    EXPECT_EQ(Object->GetObjectComponentByName(kept->GetName()), kept.Get());
    std::vector<CObjectComponentBase*> ofType;
    // Until the sweep the look-ups disagree: by name and by class record a marked component is
    // still found, while GetAllComponents and the typed overload leave it out. Callers have to
    // pick the one that fits.
    Object->GetComponentsOfType(ofType, Class_CObjectComponentBase);
    EXPECT_EQ(ofType.size(), 1u);
    std::vector<CObjectComponentBase*> all;
    Object->GetAllComponents(all);
    EXPECT_TRUE(all.empty());
    std::vector<CTestRecorder*> typed;
    Object->GetComponentsOfType(typed);
    EXPECT_TRUE(typed.empty());

    Events.clear();
    Object->Update(0.1f);
    EXPECT_TRUE(Events.empty()); // not updated, then swept
    EXPECT_EQ(Object->GetNumComponents(), 0u);
    EXPECT_FALSE(kept->IsPendingRemoval());
    // The sweep clears the removal mark but leaves the owner set, so an owner does not prove that
    // a component is still listed.
    EXPECT_EQ(kept->GetOwner(), Object.Get());
}

TEST_F(WorldObjectTest, LookUpsGoByRegisteredClassAndName)
{
    CTestRecorder& a = Attach("A");
    Attach("B");
    CObjectComponentBase* found = nullptr;
    EXPECT_TRUE(Object->GetObjectComponent(&found, Class_CObjectComponentBase));
    EXPECT_EQ(found, &a);
    EXPECT_FALSE(Object->HasObjectComponent(Class_CWorldObject));
    // The index counts matches of the class from zero: 0 is A, 1 is B, and 2 is past the end and
    // gives null.
    EXPECT_EQ(Object->GetObjectComponent(1u, Class_CTestRecorder)->GetName().GetString(), "B");
    EXPECT_EQ(Object->GetObjectComponent(2u, Class_CTestRecorder), nullptr);
    EXPECT_FALSE(Object->GetObjectComponentByName(&found, CIndexedString(CString("C"), CIndexedString::NoNumber)));
    // A failed look-up overwrites the result with null. Before the call it still pointed at A.
    EXPECT_EQ(found, nullptr);
    // Starts with one entry, so three at the end means that the two finds were added behind it.
    std::vector<CObjectComponentBase*> out{nullptr};
    Object->GetComponentsOfType(out, Class_CTestRecorder);
    EXPECT_EQ(out.size(), 3u); // appended
}

TEST_F(WorldObjectTest, ImmediateRemovalOfTheLastHolderDestroysTheComponent)
{
    // A weak pointer, so that watching does not keep the component alive.
    CWeakPointer<CTestRecorder> watch(&Attach("A"));
    Object->SetOwner(TheWorld.Get());
    // Puts the component in the active state, so that its removal has something to deactivate.
    Object->Activate();
    Events.clear();
    Object->RemoveObjectComponent(*watch, true);
    EXPECT_EQ(Events, (std::vector<std::string>{"deactivate A"}));
    EXPECT_FALSE(watch);
}

// The update has to hold its own reference while a component runs. The hook being executed is
// itself a member of that component, so an early destruction would pull it away in mid-call.
TEST_F(WorldObjectTest, ComponentRemovedInsideItsOwnUpdateLivesUntilTheUpdateReturns)
{
    CTestRecorder& self = Attach("A");
    CWeakPointer<CTestRecorder> watch(&self);
    Object->SetOwner(TheWorld.Get());
    Object->Activate();
    self.OnUpdate = [&] {
        Object->RemoveObjectComponent(self, true);
        self.Value = 7; // the update goes on after its removal
        Events.push_back(watch ? "still there" : "gone");
    };
    Events.clear();
    Object->Update(0.1f);
    EXPECT_EQ(Events, (std::vector<std::string>{"update A", "deactivate A", "still there"}));
    EXPECT_FALSE(watch);
    EXPECT_EQ(Object->GetNumComponents(), 0u);
}

// Components do not outlive their object, even when another smart pointer owns them. That pointer
// is reset instead of keeping the component.
TEST_F(WorldObjectTest, DestroyingTheObjectDestroysComponentsHeldElsewhere)
{
    CSmartPointer<CTestRecorder> elsewhere(&Attach("A"));
    Object = nullptr;
    EXPECT_FALSE(elsewhere);
    // TearDown uses the object again.
    Object = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
}

// [SECTION] Messages and debug text

TEST_F(WorldObjectTest, HandleMessageOffersEveryComponentAndTellsWhetherAnyAccepted)
{
    Attach("A");
    // The base message class covers the order message, so B accepts it. C is still asked after
    // that, acceptance does not end the round.
    Attach("B").Accepts = &Class_CMessageBase;
    Attach("C");
    Events.clear();
    CSmartPointer<CMessageBase> order(new CMessage_Order(Class_CMessage_Order.GetUniqueObjectName()));
    EXPECT_TRUE(Object->HandleMessage(*order));
    EXPECT_EQ(Events, (std::vector<std::string>{"message A", "message B", "message C"}));

    CSmartPointer<CWorldObject> nobody(new CWorldObject(Class_CWorldObject.GetUniqueObjectName()));
    // With no components there is nobody to accept.
    EXPECT_FALSE(nobody->HandleMessage(*order));
}

TEST_F(WorldObjectTest, DebugTextListsNamePlaceAndComponents)
{
    Attach("A");
    Object->SetPosition(C3DVector(1, 2, 3));
    std::vector<CString> lines;
    Object->GetDebugText(lines);
    ASSERT_EQ(lines.size(), 3u);
    // Built from the object itself, since its unique name is not known beforehand.
    EXPECT_EQ(lines[0], CString("Name: ") + Object->GetName().GetString());
    EXPECT_EQ(lines[1], "Pos( 1.00000, 2.00000, 3.00000 ), Rot( 0.00000, 0.00000, 0.00000, 1.00000 )");
    EXPECT_EQ(lines[2], "Name: A");
}

#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_Script.h"

TEST_F(WorldObjectTest, CachedComponentsNameTheLatestOfTheirKindUntilRemoved)
{
    // Makes a component from its class name. The cast gives null for anything that is no
    // component, which the ASSERT below catches before the pointers are used.
    auto create = [](const char* className) {
        return dynamic_cast<CObjectComponentBase*>(CClass::GetClassManager()->CreateClassFromName(className));
    };
    CObjectComponentBase* firstScript = create("CObjectComponent_Script");
    CObjectComponentBase* secondScript = create("CObjectComponent_Script");
    CObjectComponentBase* health = create("CObjectComponent_Health");
    ASSERT_TRUE(firstScript && secondScript && health);
    Object->AddObjectComponent(*firstScript, true);
    Object->AddObjectComponent(*health, true);
    EXPECT_EQ(Object->GetScriptComponent(), firstScript);
    EXPECT_EQ(Object->GetHealthComponent(), health);
    EXPECT_EQ(Object->GetActionManagerComponent(), nullptr);
    Object->AddObjectComponent(*secondScript, true);
    // The latest one attached takes the place of the first.
    EXPECT_EQ(Object->GetScriptComponent(), secondScript);

    Object->RemoveObjectComponent(*secondScript, false);
    // The first script is still attached, but the object does not fall back to it. The entry is
    // emptied as soon as removal is asked for, without waiting for the sweep.
    EXPECT_EQ(Object->GetScriptComponent(), nullptr);
    Object->RemoveObjectComponent(*health, true); // the last holder: destroyed
    EXPECT_EQ(Object->GetHealthComponent(), nullptr);
}

#include "framework/components/GameComponents/GameComponent_PerformanceProfiler.h"
#include "framework/components/ObjectComponent_GraphicShape.h"
#include "framework/graphics/GraphicsObjectBase.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/physics/PhysicsRay_Line3D.h"
#include "framework/physics/RayCastResult.h"

namespace
{
// Hits at a fixed fraction, or misses when the fraction is 1; counts its casts.
class CTestPhysics : public CObjectComponent_Physics
{
public:
    // The fraction is where along the ray the hit lies. The default flag decides whether the
    // object remembers this component as its physics component.
    CTestPhysics(float fraction, bool isDefault = true)
        : CObjectComponent_Physics(Class_CObjectComponent_Physics.GetUniqueObjectName()), Fraction(fraction)
    {
        SetIsDefault(isDefault);
    }
    bool RayCast(CPhysicsRayBase&, CRayCastResult& result) const override
    {
        ++Casts;
        // A miss leaves the result as it came.
        if (Fraction >= 1.0f)
            return false;
        // Written without regard to what the result already holds. Keeping the nearer of two hits
        // is left to the object that casts.
        result.HitTime = Fraction;
        return true;
    }
    float Fraction;
    // Changed inside a const method, hence mutable.
    mutable int Casts = 0;
};
} // namespace

// A component that is not the default neither takes the remembered place when attached nor empties
// it when removed.
TEST_F(WorldObjectTest, OnlyDefaultPhysicsComponentsAreCached)
{
    auto* first = new CTestPhysics(1.0f);
    auto* extra = new CTestPhysics(1.0f, false);
    Object->AddObjectComponent(*first, true);
    Object->AddObjectComponent(*extra, true);
    EXPECT_EQ(Object->GetPhysicsComponent(), first);

    Object->RemoveObjectComponent(*extra, true);
    EXPECT_EQ(Object->GetPhysicsComponent(), first);
    Object->RemoveObjectComponent(*first, false);
    EXPECT_EQ(Object->GetPhysicsComponent(), nullptr);
}

// Components are cast in the order they were attached, and the first hit ends the search. The
// third would hit at 0.1, but the answer stays 0.25, so order matters more than distance within
// one object.
TEST_F(WorldObjectTest, RayCastStopsAtTheFirstHitAndKeepsTheNearestResult)
{
    auto* miss = new CTestPhysics(1.0f);
    auto* near = new CTestPhysics(0.25f);
    auto* nearer = new CTestPhysics(0.1f);
    Object->AddObjectComponent(*miss, true);
    Object->AddObjectComponent(*near, true);
    Object->AddObjectComponent(*nearer, true);

    CRayCastResult result;
    EXPECT_TRUE(Object->RayCast(C3DVector(0, 0, 10), C3DVector(0, 0, -10), result));
    EXPECT_FLOAT_EQ(result.HitTime, 0.25f);
    EXPECT_EQ(miss->Casts + near->Casts + nearer->Casts, 2); // the third is not cast after a hit

    // A result already nearer than this object's hit stays.
    CRayCastResult closer;
    closer.HitTime = 0.05f;
    CPhysicsRay_Line3D ray(C3DVector(0, 0, 10), C3DVector(0, 0, -10));
    // True says that the ray struck this object, not that the result changed: the hit at 0.25 is
    // farther than the 0.05 already held.
    EXPECT_TRUE(Object->RayCast(ray, closer));
    EXPECT_FLOAT_EQ(closer.HitTime, 0.05f);

    CSmartPointer<CWorldObject> bare(new CWorldObject(Class_CWorldObject.GetUniqueObjectName()));
    CRayCastResult none;
    EXPECT_FALSE(bare->RayCast(ray, none));
    // Nothing was cast, so the result keeps its starting value of 1, the full length of the ray.
    EXPECT_FLOAT_EQ(none.HitTime, 1.0f);
}

TEST_F(WorldObjectTest, SetVisibleReachesEveryGraphicShape)
{
    // Visibility lives in the shapes' drawables.
    auto* shape = new CObjectComponent_GraphicShape(Class_CObjectComponent_GraphicShape.GetUniqueObjectName());
    // Marked for removal below but still listed, so it has to follow the visibility change as
    // well.
    auto* pending = new CObjectComponent_GraphicShape(Class_CObjectComponent_GraphicShape.GetUniqueObjectName());
    shape->SetGraphicsObject(new CGraphicsObjectBase(Class_CGraphicsObjectBase.GetUniqueObjectName()), 0);
    pending->SetGraphicsObject(new CGraphicsObjectBase(Class_CGraphicsObjectBase.GetUniqueObjectName()), 0);
    // No graphic shape, so the call must pass over it.
    Attach("plain");
    Object->AddObjectComponent(*shape, true);
    Object->AddObjectComponent(*pending, true);
    Object->RemoveObjectComponent(*pending, false);
    Object->SetVisible(false);
    EXPECT_FALSE(shape->IsVisible());
    EXPECT_FALSE(pending->IsVisible());
    Object->SetVisible(true);
    EXPECT_TRUE(shape->IsVisible());
}

TEST(WorldObjectProfiling, EachComponentUpdateIsTimedUnderItsClassName)
{
    CTempWorkingFolder folder;
    CGameFramework* game = nullptr;
    // Creating the game may print, and the capture keeps that out of the test's output.
    CaptureStdoutOf([&] { game = NewTestFramework(); });
    {
        // The inner scope ends the object's life before the game is deleted.
        CSmartPointer<CWorldObject> object(new CWorldObject(Class_CWorldObject.GetUniqueObjectName()));
        object->AddObjectComponent(*new CTestRecorder(Class_CTestRecorder.GetUniqueObjectName()), true);
        game->Profiler->EnableProfiling(true);
        object->Update(0.1f);
        // Timings are filed under the class name, not the component's own name. One update gives
        // one entry.
        EXPECT_EQ(game->Profiler->GetTimings(Class_CTestRecorder.GetName()).size(), 1u);
        Events.clear();
    }
    CaptureStdoutOf([&] { delete game; });
}

namespace
{
// Counts the look-ups of its class record.
class CClassCountingRecorder : public CTestRecorder
{
public:
    using CTestRecorder::CTestRecorder;
    // Both overloads count, so it does not matter which one the caller's constness picks. They
    // return the plain recorder's record, so timings are filed under that class.
    const CClass& GetClass() const override
    {
        ++Lookups;
        return Class_CTestRecorder;
    }
    CClass& GetClass() override
    {
        ++Lookups;
        return Class_CTestRecorder;
    }
    mutable int Lookups = 0;
};
} // namespace

TEST(WorldObjectProfiling, OnlyARunningProfilerMakesTheUpdateLookUpTheClass)
{
    CTempWorkingFolder folder;
    CGameFramework* game = nullptr;
    CaptureStdoutOf([&] { game = NewTestFramework(); });
    {
        CSmartPointer<CWorldObject> object(new CWorldObject(Class_CWorldObject.GetUniqueObjectName()));
        auto* counted = new CClassCountingRecorder(Class_CTestRecorder.GetUniqueObjectName());
        object->AddObjectComponent(*counted, true);
        // Attaching may look up the class too, so only look-ups after this point are judged.
        const int attached = counted->Lookups;
        for (int frame = 0; frame < 3; ++frame)
            object->Update(0.1f);
        // Three updates with the profiler off must add none. The single update with it on, below,
        // must add exactly one.
        EXPECT_EQ(counted->Lookups, attached);
        game->Profiler->EnableProfiling(true);
        object->Update(0.1f);
        EXPECT_EQ(counted->Lookups, attached + 1);
        EXPECT_EQ(game->Profiler->GetTimings(Class_CTestRecorder.GetName()).size(), 1u);
        Events.clear();
    }
    CaptureStdoutOf([&] { delete game; });
}
