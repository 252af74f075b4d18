#include "components/PhysicsBodySupport.h"
#include "math/MathTestUtil.h"

#include "framework/components/ObjectComponent_BallPhysics.h"
#include "framework/core/WorldObject.h"
#include "framework/physics/PhysicsRay_SweptCircle.h"
#include "framework/physics/Simple/PhysicsElement_Simple.h"

#include "support/CheckReports.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// An element that writes down every sweep it is asked about and is never hit.
class CRecordingElement : public CPhysicsElement_Simple
{
public:
    using CPhysicsElement_Simple::RayCast;
    bool RayCast(CPhysicsRayBase& ray, CRayCastResult&) const override
    {
        const auto* circle = dynamic_cast<const CPhysicsRay_SweptCircle*>(&ray);
        Sweeps.push_back(Sweep{ray.WorldStart, ray.WorldEnd, circle ? circle->Radius : -1.0f, ray.Flags});
        return false;
    }
    struct Sweep
    {
        C3DVector Start, End;
        float Radius;
        unsigned int Flags;
    };
    mutable std::vector<Sweep> Sweeps;
};

// A body that writes down the contact vectors it is given.
class CContactRecorder : public CObjectComponent_Physics
{
public:
    using CObjectComponent_Physics::CObjectComponent_Physics;
    void OnCollision(CObjectComponent_Physics& other, const C3DVector& normal) override
    {
        Contacts.push_back(normal);
        CObjectComponent_Physics::OnCollision(other, normal);
    }
    std::vector<C3DVector> Contacts;
};

class BallPhysics : public PhysicsBodyTest
{
protected:
    void TearDown() override
    {
        if (Recorder)
            CollisionWorld()->RemoveElement(*Recorder);
        Recorder = nullptr;
        PhysicsBodyTest::TearDown();
    }
    CObjectComponent_BallPhysics* Ball(const C3DVector& at, const C3DVector& velocity,
                                       const std::string& xml = "<c><Primitives><Sphere radius='10'/></Primitives></c>",
                                       const char* name = "ball")
    {
        auto* ball = Body<CObjectComponent_BallPhysics>(xml, at, name);
        ball->SetVelocity(velocity);
        return ball;
    }
    // A blocking box from min to max on an object of its own; more is added inside the component element.
    CObjectComponent_Physics* Wall(const C3DVector& min, const C3DVector& max, const char* name = "wall",
                                   const char* more = "")
    {
        char text[400];
        std::snprintf(text, sizeof(text),
                      "<c><Primitives><Box><Position x='%g' y='%g' z='%g'/><Size x='%g' y='%g' z='%g'/></Box>"
                      "</Primitives>%s</c>",
                      min.X, min.Y, min.Z, max.X - min.X, max.Y - min.Y, max.Z - min.Z, more);
        return Body<CObjectComponent_Physics>(text, C3DVector(), name);
    }
    CRecordingElement& Record()
    {
        Recorder = new CRecordingElement;
        CollisionWorld()->AddElement(*Recorder);
        return *Recorder;
    }
    static C3DVector At(const CObjectComponent_Physics* body) { return body->GetOwner()->GetPosition(); }

    // Shared with the grid, which holds its elements by smart pointer.
    CSmartPointer<CRecordingElement> Recorder;
};
} // namespace

TEST_F(BallPhysics, RollsFlatAtItsHeight)
{
    auto* ball = Ball(C3DVector(0, 0, 50), C3DVector(300, 0, 50));
    ball->Update(0.1f);
    EXPECT_TRUE(Near(At(ball), C3DVector(30, 0, 50)));
    EXPECT_EQ(ball->GetCurrentVelocity(), C3DVector(300, 0, 0));
    EXPECT_EQ(ball->GetDesiredVelocity(), C3DVector(300, 0, 0));
    EXPECT_TRUE(ball->GetOwner()->GetRotation().IsIdentity());
    EXPECT_EQ(ball->GetPredictedPosition(5.0f), At(ball));
}

TEST_F(BallPhysics, BouncesOffABlockingWallKeepingItsSpeed)
{
    const float d = 300.0f / std::sqrt(2.0f);
    struct Case
    {
        C3DVector Velocity, End, After;
    } const cases[] = {
        // Contact with the face at x = 100 at 0.3 of the step, then 0.7 s back.
        {{300, 0, 0}, {-120, 0, 0}, {-300, 0, 0}},
        // At 45 degrees the contact is at (90, 90); it leaves at 45 degrees on the other side.
        {{d, d, 0}, {90 - (1 - 90 / d) * d, 90 + (1 - 90 / d) * d, 0}, {-d, d, 0}},
    };
    for (const Case& c : cases)
    {
        CObjectComponent_Physics* wall = Wall(C3DVector(100, -1000, -100), C3DVector(200, 1000, 100));
        auto* ball = Ball(C3DVector(), c.Velocity);
        ball->Update(1.0f);
        EXPECT_TRUE(Near(At(ball), c.End, 1e-2f)) << c.Velocity.Y;
        EXPECT_TRUE(Near(ball->GetCurrentVelocity(), c.After, 1e-2f)) << c.Velocity.Y;
        EXPECT_NEAR(ball->GetDesiredVelocity().GetMagnitude(), 300.0f, 1e-3f);
        // Lying on the wall's face and moving away, the next update passes it over.
        ball->Update(0.1f);
        EXPECT_TRUE(Near(At(ball), c.End + c.After * 0.1f, 1e-2f)) << c.Velocity.Y;
        TheWorld->RemoveObject(*wall->GetOwner(), true, false);
        TheWorld->RemoveObject(*ball->GetOwner(), true, false);
    }
}

TEST_F(BallPhysics, PassesOverNonBlockingElementsAndSurfacesItIsLeaving)
{
    Wall(C3DVector(100, -1000, -100), C3DVector(200, 1000, 100), "ghost", "<Flags blocking='false'/>");
    auto* through = Ball(C3DVector(), C3DVector(300, 0, 0), "<c/>", "through");
    through->Update(1.0f);
    EXPECT_TRUE(Near(At(through), C3DVector(300, 0, 0), 1e-3f));
    EXPECT_EQ(through->GetNumTouchingComponents(), 0u);

    // Touching the face x = -100 from outside, and overlapping a box it moves out of: neither turns it back.
    Wall(C3DVector(-200, -1000, -100), C3DVector(-110, 1000, 100), "behind");
    Wall(C3DVector(-10, 400, -100), C3DVector(10, 600, 100), "around");
    auto* leaving = Ball(C3DVector(-100, 0, 0), C3DVector(100, 0, 0), "<c/>", "leaving");
    leaving->Update(1.0f);
    EXPECT_TRUE(Near(At(leaving), C3DVector(0, 0, 0), 1e-3f));
    auto* inside = Ball(C3DVector(0, 500, 0), C3DVector(0, 100, 0), "<c/>", "inside");
    inside->Update(1.0f);
    EXPECT_TRUE(Near(At(inside), C3DVector(0, 600, 0), 1e-3f));
    EXPECT_EQ(inside->GetCurrentVelocity(), C3DVector(0, 100, 0));

    // Lying on a face and moving into it is a hit at once.
    auto* against = Ball(C3DVector(-100, 100, 0), C3DVector(-100, 0, 0), "<c/>", "against");
    against->Update(1.0f);
    EXPECT_TRUE(Near(At(against), C3DVector(0, 100, 0), 1e-3f));
    EXPECT_TRUE(Near(against->GetCurrentVelocity(), C3DVector(100, 0, 0), 1e-3f));
}

TEST_F(BallPhysics, LongUpdatesRunStepsOfAtMostASecondAndEverySweepTestsEveryElement)
{
    CRecordingElement& recorder = Record();
    auto* ball = Ball(C3DVector(), C3DVector(100, 0, 0), "<c/>");
    EXPECT_EQ(ball->GetBallRadius(), 10.0f);
    ball->Update(2.5f);
    ASSERT_EQ(recorder.Sweeps.size(), 3u);
    const float ends[] = {100, 200, 250};
    float start = 0;
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(Near(recorder.Sweeps[i].Start, C3DVector(start, 0, 0)));
        EXPECT_TRUE(Near(recorder.Sweeps[i].End, C3DVector(ends[i], 0, 0)));
        EXPECT_EQ(recorder.Sweeps[i].Radius, 10.0f);
        EXPECT_EQ(recorder.Sweeps[i].Flags, 1u);
        start = ends[i];
    }
    // A huge frame time is cut short rather than run for ever; a NaN one moves nothing.
    std::string log = CaptureStdoutOf([&] { ball->Update(1e30f); });
    EXPECT_NE(log.find("dropped"), std::string::npos);
    const C3DVector here = At(ball);
    ball->Update(std::nanf(""));
    EXPECT_EQ(At(ball), here);
}

TEST_F(BallPhysics, RadiusComesFromAFirstSpherePrimitiveOnly)
{
    const struct
    {
        const char* Xml;
        float Radius;
    } cases[] = {{"<c><Primitives><Sphere radius='25'/></Primitives></c>", 25.0f},
                 {"<c><Primitives><Box x='40' y='40' z='40'/></Primitives></c>", 10.0f},
                 {"<c/>", 10.0f}};
    for (const auto& c : cases)
    {
        auto* ball = Ball(C3DVector(), C3DVector(300, 0, 0), c.Xml);
        EXPECT_EQ(ball->GetBallRadius(), c.Radius) << c.Xml;
        EXPECT_NE(ball->GetGridPartitioner(), nullptr);
        TheWorld->RemoveObject(*ball->GetOwner(), true, false);
    }
    // The radius decides where the ball meets a wall; its own sphere is never met.
    Wall(C3DVector(100, -1000, -100), C3DVector(200, 1000, 100));
    auto* big = Ball(C3DVector(), C3DVector(100, 0, 0), "<c><Primitives><Sphere radius='25'/></Primitives></c>");
    big->Update(1.0f);
    EXPECT_TRUE(Near(At(big), C3DVector(50, 0, 0), 1e-3f));
}

TEST_F(BallPhysics, ABallCaughtBetweenWallsEndsTheStepAtItsFifthContact)
{
    Wall(C3DVector(30, -1000, -100), C3DVector(100, 1000, 100), "east");
    Wall(C3DVector(-100, -1000, -100), C3DVector(-30, 1000, 100), "west");
    auto* ball = Ball(C3DVector(), C3DVector(200, 0, 0), "<c/>");
    // Contacts at x = 20, -20, 20, -20, 20 after 0.1, 0.3, 0.5, 0.7 and 0.9 s: the last 0.1 s is dropped.
    ball->Update(1.0f);
    EXPECT_TRUE(Near(At(ball), C3DVector(20, 0, 0), 1e-2f));
    EXPECT_TRUE(Near(ball->GetCurrentVelocity(), C3DVector(-200, 0, 0), 1e-2f));
}

TEST_F(BallPhysics, OneRecordNamesTheLastElementThatReportedAHit)
{
    CPhysicsRecordingListener listener;
    // The ball starts inside a large sphere, which every sweep reports, and bounces off the wall in the first step.
    auto* around = Body<CContactRecorder>("<c><Primitives><Sphere radius='1000'/></Primitives></c>",
                                                  C3DVector(), "around");
    CObjectComponent_Physics* wall = Wall(C3DVector(100, -1000, -100), C3DVector(200, 1000, 100));
    auto* ball = Ball(C3DVector(), C3DVector(300, 0, 0), "<c/>");
    ball->RegisterEventListener(listener);
    ball->Update(1.5f);
    EXPECT_TRUE(Near(ball->GetCurrentVelocity(), C3DVector(-300, 0, 0), 1e-3f));
    EXPECT_EQ(listener.Heard, (std::vector<std::string>{"Touch(ball,around)", "Collision(ball,around)"}));
    EXPECT_TRUE(ball->IsTouching(*around));
    // The record's contact is (0, 0, 1); the other side hears it reversed.
    EXPECT_EQ(around->Contacts, (std::vector<C3DVector>{C3DVector(0, 0, -1)}));
    EXPECT_FALSE(ball->IsTouching(*wall));
    EXPECT_TRUE(ball->GetOwner()->GetRotation().IsIdentity());
}

TEST_F(BallPhysics, WithoutAnOwnerItStaysPut)
{
    CObjectComponent_BallPhysics loose(CIndexedString(CString("loose"), CIndexedString::NoNumber));
    loose.SetVelocity(C3DVector(300, 0, 0));
    const std::string log = CaptureStdoutOf([&] { loose.Update(1.0f); });
    // Both the missing owner and the missing grid are reported.
    EXPECT_EQ(WithoutCheckDetails(log), "Assert!\nAssert!\n");
    EXPECT_EQ(loose.GetDesiredVelocity(), C3DVector(300, 0, 0));
}
