#include "framework/physics/GameComponent_PhysicsSystem_Simple.h"

#include "framework/core/World.h"
#include "framework/datastructures/ObjectSpatialPartitionBase.h"
#include "framework/physics/PhysicsRay_SweptBox.h"
#include "framework/physics/RayCastResult.h"
#include "framework/physics/Simple/PhysicsElement_Simple.h"
#include "framework/physics/Simple/PhysicsWorld_Simple.h"

#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

namespace
{
CIndexedString Named(const char* text)
{
    return CIndexedString(CString(text), CIndexedString::NoNumber);
}

// An element that reports every ray it is asked about as a hit at a fixed fraction.
class CFixedHitElement : public CPhysicsElement_Simple
{
public:
    CFixedHitElement(float x, float time) : Time(time)
    {
        WorldBounds = C3DBox(C3DVector(x - 1, -1, -1), C3DVector(x + 1, 1, 1));
    }
    bool RayCast(CPhysicsRayBase&, CRayCastResult& result) const override
    {
        result.HitTime = Time;
        return true;
    }
    float Time;
};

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

TEST(PhysicsRay_SweptBox, BoundsGrowByTheExtentsAndBoxesAreMetWhereTheSweptBoxTouches)
{
    CPhysicsRay_SweptBox const ray(C3DVector(0, 0, 10), C3DVector(4, -2, -10), C3DVector(0.5f, 1, 2), 47);
    C3DBox const bounds = ray.GetBounds();
    EXPECT_EQ(bounds.Min, C3DVector(-0.5f, -3, -12));
    EXPECT_EQ(bounds.Max, C3DVector(4.5f, 1, 12));

    CPhysicsRay_SweptBox const down(C3DVector(0, 0, 10), C3DVector(0, 0, -10), C3DVector(0.5f, 0.5f, 0.5f), 47);
    CRayCastResult result;
    ASSERT_TRUE(down.Intersection(C3DBox(C3DVector(-5, -5, -1), C3DVector(5, 5, 0)), result));
    EXPECT_FLOAT_EQ(result.HitTime, 0.475f);
    EXPECT_EQ(result.HitNormal, C3DVector(0, 0, 1));
    EXPECT_FALSE(down.Intersection(C3DBox(C3DVector(3, 3, -1), C3DVector(5, 5, 0)), result));
}

TEST(PhysicsWorld_Simple, HoldsSimpleElementsAndListsRayHitsNearestFirst)
{
    CSmartPointer<CPhysicsWorld_Simple> world(new CPhysicsWorld_Simple(Named("w"), 1000.0f));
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
    std::string out = CaptureStdoutOf([&] {
        EXPECT_FALSE(world->AddElement(*other));
        EXPECT_FALSE(world->UpdateElement(*other));
    });
    EXPECT_EQ(out, "Assert!\nAssert!\n");
    EXPECT_EQ(other->GetPhysicsWorld(), nullptr);
}

TEST(PhysicsSystem, EachActivationMakesTheWorldANewCollisionWorldUntilTheWorldGoes)
{
    CSmartPointer<CGameComponent_PhysicsSystem_Simple> system(new CGameComponent_PhysicsSystem_Simple(Named("p")));
    CSmartPointer<CWorld> world(new CWorld);
    EXPECT_EQ(system->GetWorld(*world), nullptr);
    system->PreWorldActivate(*world);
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
