/*
 * Checks how an object component is switched on and off, directly and through the object that owns
 * it, and what the plain base answers when nothing overrides its transform methods. A counting
 * subclass makes each hook call visible, so a repeated call can be told from a changed flag. The
 * tests that need a world create world, object and component in that order, link them with
 * SetOwner and AddObjectComponent, and clear the object's owner at the end.
 */
#include "framework/core/ObjectComponentBase.h"
#include "framework/core/ClassManager.h"
#include "framework/core/World.h"
#include "framework/core/WorldObject.h"
#include "framework/math/Box.h"
#include "framework/math/Quaternion.h"
#include "support/CheckReports.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
// Counts its activations.
class CCountingComponent : public CObjectComponentBase
{
public:
    // The name comes from the base class's record, as this class has no record of its own.
    CCountingComponent() : CObjectComponentBase(Class_CObjectComponentBase.GetUniqueObjectName()) {}
    void OnActivate() override { ++Activations; }
    void OnDeactivate() override { ++Deactivations; }
    int Activations = 0;
    int Deactivations = 0;
};
} // namespace

TEST(ObjectComponentBase, ActivateCallsTheHookEveryTimeAndSetsTheFlag)
{
    CSmartPointer<CCountingComponent> component(new CCountingComponent);
    EXPECT_FALSE(component->IsActive());
    // The repeated call is deliberate: the hook runs per call, not per change, so two calls count
    // 2 while the flag simply stays true.
    component->Activate(true);
    component->Activate(true);
    EXPECT_TRUE(component->IsActive());
    EXPECT_EQ(component->Activations, 2);
    component->Activate(false);
    component->Activate(false);
    EXPECT_FALSE(component->IsActive());
    EXPECT_EQ(component->Deactivations, 2);
}

TEST(ObjectComponentBase, ActivationFollowsTheOwnersWorld)
{
    CSmartPointer<CWorld> world(new CWorld);
    CSmartPointer<CWorldObject> object(new CWorldObject(Class_CWorldObject.GetUniqueObjectName()));
    CSmartPointer<CCountingComponent> component(new CCountingComponent);
    // Not in a world: stays inactive until the owner is activated.
    object->AddObjectComponent(*component, true);
    // The owner is recorded at once, even though activation has to wait.
    EXPECT_EQ(component->GetOwner(), object.Get());
    EXPECT_FALSE(component->IsActive());
    object->SetOwner(world.Get());
    // The object passes both calls on to a component that is already active after the first, hence
    // two activations.
    object->Activate();
    object->Activate();
    EXPECT_TRUE(component->IsActive());
    EXPECT_EQ(component->Activations, 2);
    EXPECT_EQ(component->GetWorld(), world.Get());

    // One removal gives one deactivation although there were two activations: the calls are not
    // balanced against each other.
    const std::string log = CaptureStdoutOf([&] { object->OnRemoveFromWorld(); });
    EXPECT_EQ(log, "");
    EXPECT_FALSE(component->IsActive());
    EXPECT_EQ(component->Deactivations, 1);
    // The smart pointers go in reverse order of declaration, component first and world last, so
    // the object's link to the world is cleared before that begins.
    object->SetOwner(nullptr);
}

TEST(ObjectComponentBase, WithoutOwnerGetWorldIsNullAndRemoveFromOwnerDoesNothing)
{
    CSmartPointer<CCountingComponent> component(new CCountingComponent);
    EXPECT_EQ(component->GetWorld(), nullptr);
    component->RemoveFromOwner();
    EXPECT_FALSE(component->IsPendingRemoval());
    EXPECT_EQ(component->GetOwner(), nullptr);
}

TEST(ObjectComponentBase, RemoveFromOwnerDeactivatesAndKeepsTheOwner)
{
    CSmartPointer<CWorld> world(new CWorld);
    CSmartPointer<CWorldObject> object(new CWorldObject(Class_CWorldObject.GetUniqueObjectName()));
    object->SetOwner(world.Get());
    CSmartPointer<CCountingComponent> component(new CCountingComponent);
    // The object is already in a world here, so the same call that left the component inactive in
    // the earlier test activates it at once.
    object->AddObjectComponent(*component, true);
    EXPECT_TRUE(component->IsActive());
    component->RemoveFromOwner();
    EXPECT_FALSE(component->IsActive());
    EXPECT_TRUE(component->IsPendingRemoval());
    // Removal only deactivates and marks the component; the owner pointer stays set, so a non-null
    // owner does not mean that the component is still in use.
    EXPECT_EQ(component->GetOwner(), object.Get());
    object->SetOwner(nullptr);
}

TEST(ObjectComponentBase, TransformOfTheBaseReportsEachUseAndGivesNeutralValues)
{
    CSmartPointer<CObjectComponentBase> component(
        static_cast<CObjectComponentBase*>(CreateClass_CObjectComponentBase()));
    ASSERT_TRUE(component);
    EXPECT_EQ(component->GetName().GetBaseString(), "CObjectComponentBase");
    // The getters are compared by address, as the base returns shared constants by reference. The
    // neutral scale is the zero vector, not one.
    const std::function<void()> uses[] = {
        [&] { EXPECT_EQ(&component->GetPosition(), &C3DVector::ZeroVector); },
        [&] { component->SetPosition(C3DVector(1, 2, 3)); },
        [&] { EXPECT_EQ(&component->GetRotation(), &CQuaternion::ZeroQuaternion); },
        [&] { component->SetRotation(CQuaternion(0, 0, 1, 0)); },
        [&] { EXPECT_EQ(&component->GetScale(), &C3DVector::ZeroVector); },
        [&] { component->SetScale(C3DVector(2, 2, 2)); },
        [&] { EXPECT_FALSE(component->GetBounds().Valid); },
        [&] { component->SetBounds(C3DBox(C3DVector(1, 1, 1))); },
    };
    // Each use is captured separately, so each must print exactly one assert of its own.
    for (const auto& use : uses)
        EXPECT_EQ(WithoutCheckDetails(CaptureStdoutOf(use)), "Assert!\n");
    EXPECT_FALSE(CObjectComponentBase::IsNetworkServer());
    EXPECT_FALSE(CObjectComponentBase::IsNetworkClient());
}

TEST(ObjectComponentBase, ClassRecordIsRegisteredBeneathTheObjectBase)
{
    CClass* record = CClass::GetClassManager()->GetClassFromName("CObjectComponentBase");
    // Compares addresses: the lookup by name must find the global record itself.
    ASSERT_EQ(record, &Class_CObjectComponentBase);
    EXPECT_TRUE(record->IsA(Class_CObjectBase));
}
