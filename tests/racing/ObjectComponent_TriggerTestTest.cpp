// The trigger-test fixture turns its owner on every reported collision; the receive-orders marker changes nothing.

#include "Components/ObjectComponent_ReceiveOrders.h"
#include "Components/ObjectComponent_TriggerTest.h"

#include "components/PhysicsBodySupport.h"
#include "framework/core/ClassManager.h"
#include "framework/math/EulerRotation.h"

#include <cmath>
#include <memory>

namespace
{
// Two boxes stand 10 apart and are never simulated: the tests call OnCollision by hand, so the
// owner's turn comes from the reported event alone. The trigger sits on the same owner as Struck
// and must be registered as a listener on that body for a report to reach it.
class TriggerTestTest : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        Struck = Body<CObjectComponent_Physics>(BoxXml(C3DVector(2, 2, 2)), C3DVector(0, 0, 0), "struck");
        Trigger = new CObjectComponent_TriggerTest(CIndexedString("trigger", CIndexedString::NoNumber));
        // Struck is already on the owner at this point, so the trigger has to find an existing
        // body. The second test covers the opposite order.
        Struck->GetOwner()->AddObjectComponent(*Trigger, true);
        Other = Body<CObjectComponent_Physics>(BoxXml(C3DVector(2, 2, 2)), C3DVector(10, 0, 0), "other");
    }
    float Yaw() const { return Struck->GetOwner()->GetRotation().ToEuler().Yaw; }

    CObjectComponent_Physics* Struck = nullptr;
    CObjectComponent_Physics* Other = nullptr;
    CObjectComponent_TriggerTest* Trigger = nullptr;
};
} // namespace

TEST_F(TriggerTestTest, ThirtySixCollisionsTurnTheOwnerAFullCircleKeepingPitchAndRoll)
{
    ASSERT_TRUE(Struck->HasEventListener(*Trigger));
    // Pitch and roll start away from zero, so a turn that rebuilt the rotation from yaw alone
    // would be noticed.
    Struck->GetOwner()->SetRotation(CQuaternion(CEulerRotation(0.0f, 0.3f, -0.2f)));
    Struck->OnCollision(*Other, C3DVector(1, 0, 0));
    // One collision turns the owner by 10 degrees, which is 0.1745329 radians.
    EXPECT_NEAR(Yaw(), 0.1745329f, 1e-4f);
    // Starts at 1 because one collision has already been reported: 1 + 35 = 36, and 36 times 10
    // degrees is 360.
    for (int i = 1; i < 36; ++i)
        Struck->OnCollision(*Other, C3DVector(1, 0, 0));
    const CEulerRotation e = Struck->GetOwner()->GetRotation().ToEuler();
    // Yaw may come back just below zero or near a full turn, so sine and cosine are compared
    // instead. The cosine is needed too, since the sine is also zero after half a turn.
    EXPECT_NEAR(std::sin(e.Yaw), 0.0f, 1e-3f);
    EXPECT_NEAR(std::cos(e.Yaw), 1.0f, 1e-3f);
    EXPECT_NEAR(e.Pitch, 0.3f, 1e-3f);
    EXPECT_NEAR(e.Roll, -0.2f, 1e-3f);
}

TEST_F(TriggerTestTest, APhysicsBodyAddedLaterReportsAndTheTriggerLeavesEveryBodyWhenItGoes)
{
    auto* later = new CObjectComponent_Physics(CIndexedString("later", CIndexedString::NoNumber));
    CaptureStdoutOf([&] { later->ReadFromXML(*Parse(BoxXml(C3DVector(1, 1, 1)))); });
    Struck->GetOwner()->AddObjectComponent(*later, true);
    ASSERT_TRUE(later->HasEventListener(*Trigger));
    later->OnCollision(*Other, C3DVector(1, 0, 0));
    EXPECT_NEAR(Yaw(), 0.1745329f, 1e-4f);

    CaptureStdoutOf([&] { Struck->GetOwner()->RemoveObjectComponent(*Trigger, true); });
    EXPECT_FALSE(later->HasEventListener(*Trigger));
    // Both bodies report once more. The yaw must stay at the single 10 degree turn made before the
    // removal.
    later->OnCollision(*Other, C3DVector(1, 0, 0));
    Struck->OnCollision(*Other, C3DVector(1, 0, 0));
    EXPECT_NEAR(Yaw(), 0.1745329f, 1e-4f);
}

TEST_F(TriggerTestTest, ReceiveOrdersIsFoundByClassAndChangesNothing)
{
    auto* marker = new CObjectComponent_ReceiveOrders(CIndexedString("orders", CIndexedString::NoNumber));
    Other->GetOwner()->AddObjectComponent(*marker, true);
    EXPECT_EQ(Other->GetOwner()->GetObjectComponent(Class_CObjectComponent_ReceiveOrders), marker);
    Other->OnCollision(*Struck, C3DVector(-1, 0, 0));
    EXPECT_NEAR(Other->GetOwner()->GetRotation().ToEuler().Yaw, 0.0f, 1e-6f);
    EXPECT_EQ(Other->GetOwner()->GetPosition().X, 10.0f);
}

TEST(TriggerTestRecords, FactoriesNameInstancesFromTheComponentBaseCounterWithTheBaseAsParent)
{
    for (CClass* record : {&Class_CObjectComponent_TriggerTest, &Class_CObjectComponent_ReceiveOrders})
    {
        // The counter is read from the base record, not from the component's own, because that is
        // the one the factory advances.
        const int before = Class_CObjectComponentBase.GetInstanceCounter();
        std::unique_ptr<CObjectBase> made(record->GetFactory()());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(&made->GetClass(), record);
        EXPECT_EQ(record->GetParent(), &Class_CObjectComponentBase);
        EXPECT_EQ(Class_CObjectComponentBase.GetInstanceCounter(), before + 1);
    }
}
