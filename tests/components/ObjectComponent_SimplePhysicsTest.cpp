/*
 * Checks how a simple physics body turns commanded velocities, forces and gravity into motion, and
 * how it meets other bodies, makes sounds and falls asleep. The tests build bodies from short XML
 * texts, give them a command, call Update by hand with a fixed step and compare the owner's
 * position with numbers worked out beforehand. A command is only a wish: the update decides the
 * speed reached, then slides, climbs or stops the body on the way to its target. Bodies of one
 * test share one world, so tables that place solid bodies remove them at the end of each case. The
 * last test builds its own framework and counts the allocations of a whole crowd of movers.
 */
#include "components/PhysicsBodySupport.h"
#include "components/SlidingMoversScene.h"

#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/audio/ResourceObject_AudioSamplePlayer.h"
#include "framework/components/ObjectComponent_SimplePhysics.h"
#include "framework/core/WorldObject.h"
#include "framework/math/MathDefines.h"

#include "support/AllocationCounter.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/PooledSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using SimplePhysics = PhysicsBodyTest;

namespace
{
// A 1 x 1 x 1 bouncy crate under gravity that collides with the world.
std::string RestingCrate()
{
    // With only a Size the box is centred on the body, so on a floor whose top is z = 0 the crate
    // rests with its position at z = 0.5.
    return "<c><Primitives><Box><Size x='1' y='1' z='1'/></Box></Primitives>"
           "<Flags CollideWithWorld='true' AffectedByGravity='true'/><Properties Bounciness='0.3' deceleration='20'/>"
           "</c>";
}

// A 2 x 2 x 2 box mover that collides with the world, with more XML.
std::string Mover(const char* more = "")
{
    // The box is centred, so its faces lie 1 from the body's position; the collision numbers below
    // rest on that. The extra XML goes after the Flags element and must not be null, since it is
    // appended to a std::string.
    return std::string("<c><Primitives><Box x='2' y='2' z='2'/></Primitives><Flags CollideWithWorld='true'/>") +
           more + "</c>";
}
} // namespace

// [SECTION] Speeds

TEST_F(SimplePhysics, DirectModeChangesTheSpeedByTheAccelerationPerUpdateWhateverTheStep)
{
    // The steps differ fifty-fold, yet the expected speeds are the same: the acceleration of 100
    // is added once per update and not multiplied by the step.
    for (float dt : {0.01f, 0.1f, 0.5f})
    {
        auto* mover = Body<CObjectComponent_SimplePhysics>("<c><Properties acceleration='100'/></c>");
        mover->SetVelocity(C3DVector(300, 0, 0));
        for (float expected : {100.0f, 200.0f, 300.0f})
        {
            mover->Update(dt);
            EXPECT_FLOAT_EQ(mover->GetSpeed(), expected) << dt;
            EXPECT_NEAR(mover->GetCurrentVelocity().X, expected, 1e-2f) << dt;
        }
    }
}

// In this mode the commanded velocity gives a direction, not a target speed: a command of length 1
// still drives the body to max_speed. Each update adds 1000 * 0.1 = 100, and the sixth one shows
// the speed held at 500.
TEST_F(SimplePhysics, TrueAccelerationIsPerSecondUpToTheMaximumSpeed)
{
    auto* mover = Body<CObjectComponent_SimplePhysics>(
        "<c><Flags UseTrueAcceleration='true'/><Properties acceleration='1000' deceleration='0' max_speed='500'/></c>");
    mover->SetVelocity(C3DVector(1, 0, 0));
    for (float expected : {100.0f, 200.0f, 300.0f, 400.0f, 500.0f, 500.0f})
    {
        mover->Update(0.1f);
        EXPECT_NEAR(mover->GetSpeed(), expected, 1e-3f);
    }
}

// Speeds below one unit a second are braked too: a let-go body comes to rest rather than drifting on.
TEST_F(SimplePhysics, TrueAccelerationBrakesASlowLetGoBodyToRest)
{
    // The starting speed is sqrt(0.09 + 0.36), about 0.671. One update takes off 20 * 0.033 = 0.66
    // and leaves about 0.011, less than the next update would remove, so the second must end at
    // exactly zero and not reverse the motion.
    auto* mover = Body<CObjectComponent_SimplePhysics>(
        "<c><Flags UseTrueAcceleration='true'/><Properties acceleration='400' deceleration='20' max_speed='5'/>"
        "<Velocity x='0.3' y='0.6'/></c>");
    mover->Update(0.033f);
    EXPECT_LT(mover->GetSpeed(), 0.1f);
    mover->Update(0.033f);
    EXPECT_FLOAT_EQ(mover->GetSpeed(), 0.0f);
    EXPECT_TRUE(mover->GetCurrentVelocity().IsZero2D());
}

// With no command the body brakes by its deceleration, here 40 per update as acceleration is not
// per second in this mode. The third update has only 20 left to take, so the speed stops at 0
// where a plain subtraction would give -20 and send the body backwards.
TEST_F(SimplePhysics, BrakingKeepsTheDirectionOfMotion)
{
    auto* mover = Body<CObjectComponent_SimplePhysics>("<c><Properties deceleration='40'/><Velocity x='100'/></c>");
    for (float expected : {60.0f, 20.0f, 0.0f})
    {
        mover->Update(0.1f);
        EXPECT_FLOAT_EQ(mover->GetSpeed(), expected);
        EXPECT_GE(mover->GetCurrentVelocity().X, 0.0f);
        EXPECT_NEAR(mover->GetCurrentVelocity().Y, 0.0f, 1e-6f);
    }
}

// Two commands before any update show how they combine: with gravity the z parts sum to 300 + 300
// = 600 while x and y come from the last command alone. Without gravity the last command replaces
// all three parts.
TEST_F(SimplePhysics, UnderGravityVerticalVelocitiesAddUpAndHorizontalOnesAreReplaced)
{
    auto* mover = Body<CObjectComponent_SimplePhysics>("<c><Flags AffectedByGravity='true'/></c>");
    mover->SetVelocity(C3DVector(1, 2, 300));
    mover->SetVelocity(C3DVector(3, 4, 300));
    EXPECT_EQ(mover->GetDesiredVelocity(), C3DVector(3, 4, 600));
    auto* flat = Body<CObjectComponent_SimplePhysics>("<c/>", C3DVector(), "flat");
    flat->SetVelocity(C3DVector(1, 2, 300));
    flat->SetVelocity(C3DVector(3, 4, 300));
    EXPECT_EQ(flat->GetDesiredVelocity(), C3DVector(3, 4, 300));
}

TEST_F(SimplePhysics, AFreeMoveIsTruncatedToCentimetresButTheVelocityIsNot)
{
    // Without world collision there are no passes, so only the final move is truncated.
    auto* mover = Body<CObjectComponent_SimplePhysics>("<c/>");
    // The move is 12.34 * 0.1 = 1.234, cut to 1.23. The velocity must keep the full 12.34, or slow
    // bodies would lose speed to the rounding.
    mover->SetVelocity(C3DVector(12.34f, 0, 0));
    mover->Update(0.1f);
    EXPECT_NEAR(mover->GetOwner()->GetPosition().X, 1.23f, 1e-5f);
    EXPECT_NEAR(mover->GetCurrentVelocity().X, 12.34f, 1e-3f);
}

// [SECTION] Collisions

TEST_F(SimplePhysics, AWallIsSlidAlongOrBackedAwayFromBySlidiness)
{
    // The mover's face meets the wall when its centre is at x = 9, 0.45 of the way to (20, 10, 0).
    // Both ends lie at x = 7. With slidiness 0 the end (7, 3.5) is 0.35 of the way, a tenth of the
    // move back along its own path; with 1 the sideways part of the move is kept whole, y = 10.
    struct Case
    {
        const char* Slidiness;
        C3DVector End;
    } const cases[] = {{"1", C3DVector(7, 10, 0)}, {"0", C3DVector(7, 3.5f, 0)}};
    for (const Case& c : cases)
    {
        // Too high to be taken for a step.
        auto* wall = Body<CObjectComponent_Physics>(Solid(C3DVector(10, -100, -10), C3DVector(20, 100, 100)),
                                                    C3DVector(), "wall");
        // The temporary string lives until the end of this whole expression, by which time Mover
        // has copied its characters.
        auto* mover = Body<CObjectComponent_SimplePhysics>(
            Mover((std::string("<Properties Slidiness='") + c.Slidiness + "'/>").c_str()), C3DVector(), "mover");
        mover->SetVelocity(C3DVector(200, 100, 0));
        mover->Update(0.1f);
        const C3DVector end = mover->GetOwner()->GetPosition();
        // The tolerance is one centimetre, the unit moves are truncated to, plus a little for
        // float error.
        EXPECT_NEAR(end.X, c.End.X, 0.011f) << c.Slidiness;
        EXPECT_NEAR(end.Y, c.End.Y, 0.011f) << c.Slidiness;
        EXPECT_NEAR(end.Z, c.End.Z, 0.011f) << c.Slidiness;
        // A contact is recorded on both bodies, though only the mover was updated.
        EXPECT_TRUE(mover->IsTouching(*wall));
        EXPECT_TRUE(wall->IsTouching(*mover));
        // Both bodies go before the next case, which puts a wall and a mover in the same places.
        TheWorld->RemoveObject(*wall->GetOwner(), true, false);
        TheWorld->RemoveObject(*mover->GetOwner(), true, false);
    }
}

TEST_F(SimplePhysics, ALowStepMetHeadOnIsClimbed)
{
    // The step's top at z = 3: a box swept down from 20 above the target meets it at 0.8 of the way.
    Body<CObjectComponent_Physics>(Solid(C3DVector(10, -100, -10), C3DVector(40, 100, 3)), C3DVector(), "step");
    auto* mover = Body<CObjectComponent_SimplePhysics>(Mover(), C3DVector(), "mover");
    mover->SetVelocity(C3DVector(200, 0, 0));
    mover->Update(0.1f);
    const C3DVector end = mover->GetOwner()->GetPosition();
    EXPECT_NEAR(end.X, 20.0f, 0.011f);
    // The default step height is 20 and the lift 5. The box bottom at the target is z = -1, so the
    // downward sweep starts at 19 and meets the top at 3 after 16 of 20, which is 0.8. The box is
    // left at 20 * 0.2 = 4, standing on the step, and the lift is added on top: z = 9.
    EXPECT_NEAR(end.Z, 5.0f + 20.0f * (1.0f - 0.8f), 0.011f);
}

TEST_F(SimplePhysics, TheStepRuleIsTheBodysOwn)
{
    // The step's top at z = 3, 4 above the mover's bottom at the target; met at 0.9 of a move from x = -9 to 11. A box
    // swept down from the step height above the target meets the top at (height - 4) / height of the way; from 4 or
    // less above it starts inside the step, which is then a wall.
    struct Case
    {
        // With the height 5 the sweep starts with the box bottom at z = 4 and touches after 1 of
        // 5, so the end is 0.5 + 4 = 4.5. With 3.5 the bottom starts at 2.5, below the top at 3,
        // so the step stops the mover and z stays 0.
        const char* Step;
        bool Climbs;
        float Z;
    } const cases[] = {
        {"", true, 5.0f + 20.0f * (1.0f - 0.8f)},
        {"<Step height='5' lift='0.5'/>", true, 0.5f + 5.0f * (1.0f - 0.2f)},
        {"<Step height='3.5' lift='0.5'/>", false, 0.0f},
    };
    for (const Case& c : cases)
    {
        auto* step = Body<CObjectComponent_Physics>(Solid(C3DVector(10, -100, -10), C3DVector(40, 100, 3)), C3DVector(),
                                                    "step");
        auto* mover = Body<CObjectComponent_SimplePhysics>(Mover(c.Step), C3DVector(-9, 0, 0), "mover");
        mover->SetVelocity(C3DVector(200, 0, 0));
        mover->Update(0.1f);
        const C3DVector end = mover->GetOwner()->GetPosition();
        if (c.Climbs)
            EXPECT_NEAR(end.X, 11.0f, 0.011f) << c.Step;
        else
            EXPECT_LE(end.X, 9.0f) << c.Step;
        EXPECT_NEAR(end.Z, c.Z, 0.011f) << c.Step;
        TheWorld->RemoveObject(*step->GetOwner(), true, false);
        TheWorld->RemoveObject(*mover->GetOwner(), true, false);
    }
}

// First the defaults, then a round trip through XML, then refusals. A refused value must leave the
// one already held, not fall back to the default of 20 or 5.
TEST_F(SimplePhysics, TheStepRuleIsReadWrittenBackAndRefusedWhenUnsound)
{
    auto* mover = Body<CObjectComponent_SimplePhysics>(Mover());
    EXPECT_EQ(mover->GetStepHeight(), 20.0f);
    EXPECT_EQ(mover->GetStepLift(), 5.0f);
    auto* small = Body<CObjectComponent_SimplePhysics>(Mover("<Step height='0.25' lift='0.02'/>"), C3DVector(), "small");
    // The values are written out by one body and read by another, so a name or format that differs
    // between writing and reading would show up as a default in the second body.
    CXmlElement written(CString("c"));
    small->WriteToXML(written, true);
    auto* again = Body<CObjectComponent_SimplePhysics>(ToText(written), C3DVector(), "again");
    EXPECT_FLOAT_EQ(again->GetStepHeight(), 0.25f);
    EXPECT_FLOAT_EQ(again->GetStepLift(), 0.02f);

    // Each value on its own: a sound one is taken beside an unsound one.
    struct Case
    {
        // The height and lift expected after a second read on a body that already holds 0.25 and
        // 0.02. The case without a lift attribute shows that a missing value also keeps what the
        // body had.
        const char* Step;
        float Height, Lift;
        const char* Warning;
    } const cases[] = {
        {"<Step height='0' lift='1'/>", 0.25f, 1.0f, "WARNING: physics 'physics': step height 0 refused, 0.25 kept.\n"},
        {"<Step height='-2'/>", 0.25f, 0.02f, "step height -2 refused"},
        {"<Step height='nan' lift='inf'/>", 0.25f, 0.02f, "step lift inf refused, 0.02 kept"},
        {"<Step height='2' lift='-0.5'/>", 2.0f, 0.02f, "WARNING: physics 'physics': step lift -0.5 refused"},
    };
    for (const Case& c : cases)
    {
        // This body is never attached to an owner or put in the world, so the test deletes it
        // itself.
        auto* body = new CObjectComponent_SimplePhysics(CIndexedString(CString("physics"), CIndexedString::NoNumber));
        // This first read gives the body values that differ from the defaults, so a kept value can
        // be told from a reset one. Its output is not part of the log checked below.
        CaptureStdoutOf([&] { body->ReadFromXML(*Parse(Mover("<Step height='0.25' lift='0.02'/>"))); });
        const std::string log = CaptureStdoutOf([&] { body->ReadFromXML(*Parse(Mover(c.Step))); });
        EXPECT_NE(log.find(c.Warning), std::string::npos) << c.Step << log;
        EXPECT_FLOAT_EQ(body->GetStepHeight(), c.Height) << c.Step;
        EXPECT_FLOAT_EQ(body->GetStepLift(), c.Lift) << c.Step;
        delete body;
    }
}

TEST_F(SimplePhysics, ABoxFlushAgainstAnElementIsStoppedByAWallAndClimbsAStep)
{
    // The mover starts with its face on the element's: in contact from the start, so the sweep's own normal is only
    // the reverse of the move.
    struct Case
    {
        // The mover starts at x = 9 and wants to reach (29, 10, 0). The wall leaves it at x = 7, a
        // tenth of the 20 unit move back from the contact, with the sideways move whole. The step
        // lets it reach x = 29 at z = 5 + 4 = 9, just as when it is met from a distance.
        const char* Name;
        float Top;
        C3DVector End;
    } const cases[] = {
        {"wall", 100.0f, C3DVector(7, 10, 0)},
        {"step", 3.0f, C3DVector(29, 10, 5.0f + 20.0f * (1.0f - 0.8f))},
    };
    for (const Case& c : cases)
    {
        auto* element = Body<CObjectComponent_Physics>(Solid(C3DVector(10, -100, -10), C3DVector(40, 100, c.Top)),
                                                       C3DVector(), c.Name);
        auto* mover = Body<CObjectComponent_SimplePhysics>(Mover(), C3DVector(9, 0, 0), "mover");
        mover->SetVelocity(C3DVector(200, 100, 0));
        mover->Update(0.1f);
        const C3DVector end = mover->GetOwner()->GetPosition();
        EXPECT_NEAR(end.X, c.End.X, 0.011f) << c.Name;
        EXPECT_NEAR(end.Y, c.End.Y, 0.011f) << c.Name;
        EXPECT_NEAR(end.Z, c.End.Z, 0.011f) << c.Name;
        EXPECT_TRUE(mover->IsTouching(*element)) << c.Name;
        TheWorld->RemoveObject(*element->GetOwner(), true, false);
        TheWorld->RemoveObject(*mover->GetOwner(), true, false);
    }
}

TEST_F(SimplePhysics, ATouchOnlyElementIsRecordedOnceAndStopsNothing)
{
    // The trigger spans x = 5 to 8, wholly inside the move from 0 to 20, so the mover sweeps right
    // through it within a single update.
    auto* trigger = Body<CObjectComponent_Physics>(
        Solid(C3DVector(5, -5, -5), C3DVector(8, 5, 5), "<Flags blocking='false'/>"), C3DVector(), "trigger");
    auto* mover = Body<CObjectComponent_SimplePhysics>(Mover(), C3DVector(), "mover");
    CPhysicsRecordingListener heard;
    trigger->RegisterEventListener(heard);
    mover->SetVelocity(C3DVector(200, 0, 0));
    mover->Update(0.1f);
    EXPECT_NEAR(mover->GetOwner()->GetPosition().X, 20.0f, 1e-4f);
    // The whole list is compared, so a second report of the same contact fails the test, as does a
    // change of order: the touch comes before the collision.
    EXPECT_EQ(heard.Heard, (std::vector<std::string>{"Touch(trigger,mover)", "Collision(trigger,mover)"}));
    trigger->UnregisterEventListener(heard);
}

TEST_F(SimplePhysics, ABouncyHitOnAFloorQueuesTheReflectedVelocity)
{
    Body<CObjectComponent_Physics>(Solid(C3DVector(-50, -50, -10), C3DVector(50, 50, 0)), C3DVector(), "floor");
    auto* mover = Body<CObjectComponent_SimplePhysics>(Mover("<Properties Bounciness='1'/><Velocity z='-100'/>"),
                                                       C3DVector(0, 0, 5), "mover");
    // The box bottom starts 4 above the floor and the downward velocity of 100 covers 10 in the
    // step, so the hit falls inside this one update.
    mover->ApplyInstanateousForce(C3DVector(0, 0, -100));
    mover->Update(0.1f);
    // The force applied above has been used up; the single entry left is the bounce, which waits
    // for the next update. With bounciness 1 the hit at -100 comes back as +100 at full size.
    ASSERT_EQ(mover->GetInstantaneousForces().size(), 1u);
    EXPECT_NEAR(mover->GetInstantaneousForces()[0].X, 0.0f, 1e-4f);
    EXPECT_NEAR(mover->GetInstantaneousForces()[0].Z, 100.0f, 1e-3f);
    // The centre of a box of half height 1 must not end below z = 1, or the box would have sunk
    // into the floor.
    EXPECT_GE(mover->GetOwner()->GetPosition().Z, 1.0f);
}

// The second body's box spans x = 10 to 20 on the path of a move from 0 to 40. It would stop the
// mover if it belonged to another owner, so reaching 40 with no contact recorded shows that bodies
// of the same owner are left out.
TEST_F(SimplePhysics, AnOwnersOtherBodiesNeverStopIt)
{
    auto* mover = Body<CObjectComponent_SimplePhysics>(Mover(), C3DVector(), "mover");
    auto* own = new CObjectComponent_Physics(CIndexedString(CString("own"), CIndexedString::NoNumber));
    CaptureStdoutOf([&] {
        own->ReadFromXML(*ComponentWorldTest::Parse(Solid(C3DVector(10, -100, -10), C3DVector(20, 100, 10))));
    });
    own->SetIsDefault(false);
    mover->GetOwner()->AddObjectComponent(*own, true);
    // Without this check the test could pass for the wrong reason: a body that is not in the
    // physics world cannot stop anything.
    ASSERT_NE(own->GetPhysicsElement()->GetPhysicsWorld(), nullptr);
    mover->SetVelocity(C3DVector(400, 0, 0));
    mover->Update(0.1f);
    EXPECT_NEAR(mover->GetOwner()->GetPosition().X, 40.0f, 1e-4f);
    EXPECT_EQ(mover->GetNumTouchingComponents(), 0u);
}

TEST_F(SimplePhysics, ABodySlidingOverAFloorOfTwoBoxesStaysOnIt)
{
    // A box resting exactly on the floor is steered across the seam of two flush floor boxes: the floor must be
    // neither a wall, nor a step to climb, nor let the box sink in.
    struct Case
    {
        const char* Name;
        float Gravity;
        C3DVector Min, Max;
        C3DVector Start;
        float Speed;
        // How far the height may stray from the start, up or down. The metre boxes must hold their
        // height almost exactly; the large box under gravity 1000 is allowed 0.2.
        float Tolerance;
    } const cases[] = {
        {"metre box, no gravity", 0.0f, C3DVector(-0.4f, -0.4f, -0.9f), C3DVector(0.4f, 0.4f, 0.9f),
         C3DVector(-6, -10, 0.9f), 5.0f, 1e-4f},
        {"metre box, metre gravity", 9.8f, C3DVector(-0.4f, -0.4f, -0.9f), C3DVector(0.4f, 0.4f, 0.9f),
         C3DVector(-6, -10, 0.9f), 5.0f, 1e-4f},
        {"large box, default gravity", 1000.0f, C3DVector(-1, -1, -1), C3DVector(1, 1, 1), C3DVector(-6, -10, 1),
         50.0f, 0.2f},
    };
    for (const Case& c : cases)
    {
        // Gravity is given as a positive z and pulls down. It stays set on the shared world, so
        // each case sets its own value, zero included.
        CollisionWorld()->SetAccelerationDueToGravity(C3DVector(0, 0, c.Gravity));
        auto* west = Body<CObjectComponent_Physics>(Solid(C3DVector(-250, -250, -1), C3DVector(0, 250, 0)), C3DVector(),
                                                    "west");
        auto* east = Body<CObjectComponent_Physics>(Solid(C3DVector(0, -250, -1), C3DVector(250, 250, 0)), C3DVector(),
                                                    "east");
        char xml[400];
        // Position takes the box's lowest corner relative to the body, and Size the full extent,
        // hence the differences. For the metre box the lowest corner is 0.9 below the body, so a
        // start at z = 0.9 puts it exactly on the floor.
        std::snprintf(xml, sizeof(xml),
                      "<c><Primitives><Box><Position x='%g' y='%g' z='%g'/><Size x='%g' y='%g' z='%g'/></Box>"
                      "</Primitives><Flags CollideWithWorld='true' AffectedByGravity='%s'/>"
                      "<Properties acceleration='20' deceleration='20'/></c>",
                      c.Min.X, c.Min.Y, c.Min.Z, c.Max.X - c.Min.X, c.Max.Y - c.Min.Y, c.Max.Z - c.Min.Z,
                      c.Gravity > 0.0f ? "true" : "false");
        auto* body = Body<CObjectComponent_SimplePhysics>(xml, c.Start, "body");
        float lowest = c.Start.Z;
        float highest = c.Start.Z;
        // The first 10 frames are a rest and the other 90 are steered, which makes three seconds
        // at 30 frames a second.
        for (int frame = 0; frame < 100; ++frame)
        {
            // At rest first, then steered north-east over the seam at x = 0.
            if (frame >= 10)
                body->SetVelocity(C3DVector(0.6f, 0.8f, 0) * c.Speed);
            body->Update(1.0f / 30.0f);
            // The extremes are tracked on every frame, since a body that sinks or hops at the seam
            // and then recovers would still end at the right height.
            lowest = std::min(lowest, body->GetOwner()->GetPosition().Z);
            highest = std::max(highest, body->GetOwner()->GetPosition().Z);
        }
        const C3DVector end = body->GetOwner()->GetPosition();
        EXPECT_GE(lowest, c.Start.Z - c.Tolerance) << c.Name;
        EXPECT_LE(highest, c.Start.Z + c.Tolerance) << c.Name;
        // Three seconds of steering carry it on at the commanded speed, up to the centimetre truncation of each move.
        EXPECT_GT(end.X, 0.5f) << c.Name;
        // Steering covers 0.6 * 3 = 1.8 and 0.8 * 3 = 2.4 times the speed. At speed 5 a frame
        // moves y by 0.1333, which is cut to 0.13, so 90 frames lose about 0.3 of the 12 units,
        // within the 0.35 allowed.
        EXPECT_NEAR(end.X - c.Start.X, 1.8f * c.Speed, 0.03f * c.Speed) << c.Name;
        EXPECT_NEAR(end.Y - c.Start.Y, 2.4f * c.Speed, 0.07f * c.Speed) << c.Name;
        // The cast gives the three pointers one type, which a braced list in a range-based for
        // needs.
        for (auto* component : {west, east, static_cast<CObjectComponent_Physics*>(body)})
            TheWorld->RemoveObject(*component->GetOwner(), true, false);
    }
}

TEST_F(SimplePhysics, ABoxStartingInsideAnElementMovesOutFreely)
{
    // Half sunk into a block: no face of the block is known, so the box is neither pushed back nor lifted.
    Body<CObjectComponent_Physics>(Solid(C3DVector(-50, -50, -10), C3DVector(50, 50, 0)), C3DVector(), "block");
    // The centre lies on the block's top face, so the lower half of the box overlaps the block
    // before the move begins.
    auto* mover = Body<CObjectComponent_SimplePhysics>(Mover(), C3DVector(0, 0, 0), "mover");
    mover->SetVelocity(C3DVector(100, 0, 0));
    mover->Update(0.1f);
    EXPECT_NEAR(mover->GetOwner()->GetPosition().X, 10.0f, 1e-4f);
    EXPECT_EQ(mover->GetOwner()->GetPosition().Z, 0.0f);
}

// [SECTION] Rest and turning

TEST_F(SimplePhysics, AtRestAndFacingItsTargetAnUpdateDoesNothing)
{
    const CQuaternion quarter(C3DVector(0, 0, 1), PI * 0.5f);
    struct Case
    {
        // The middle case turns without a full step, so its commanded z of 5 is still there
        // afterwards. The last case is not axis aligned, and its turn takes a full step, which
        // finds no vertical motion and writes 0 into the command. In the first there is nothing to
        // turn, so the command also stays.
        const char* Flags;
        CQuaternion Target;
        bool Turns;
        bool FullStep;
    } const cases[] = {
        {"", CQuaternion(), false, false},
        {"<Flags CollideWithWorld='true' AxisAligned='true'/>", quarter, true, false},
        {"<Flags CollideWithWorld='true'/>", quarter, true, true},
    };
    for (const Case& c : cases)
    {
        auto* mover = Body<CObjectComponent_SimplePhysics>(
            std::string("<c><Flags CollideWithWorld='true'/>") + c.Flags + "</c>", C3DVector(1, 2, 3));
        mover->TurnTowardRotation(c.Target);
        // A vertical command is not motion: only a full step copies the measured z back into it.
        mover->SetVelocity(C3DVector(0, 0, 5));
        mover->Update(0.1f);
        // The position is compared exactly: turning on the spot, or taking a full step without
        // motion, must not shift the owner through rounding.
        EXPECT_EQ(mover->GetOwner()->GetPosition(), C3DVector(1, 2, 3)) << c.Flags;
        EXPECT_EQ(mover->GetOwner()->GetRotation() != CQuaternion(), c.Turns) << c.Flags;
        EXPECT_EQ(mover->GetDesiredVelocity().Z, c.FullStep ? 0.0f : 5.0f) << c.Flags;
    }
}

// [SECTION] Sound

namespace
{
// Chooses one audio data for every note.
class CChooseImpactData : public CAudioSamplerPlaybackNode
{
public:
    explicit CChooseImpactData(CResourceObject_AudioDataBase* data) : Data(data) {}
    // The answer does not depend on the note, the velocity or the properties, so a test can
    // recognise its sound by comparing the audio data pointer.
    void Process(CAudioSamplePlaybackData& data, int note, int velocity,
                 const CManagedPropertyMap<CIndexedString>&) override
    {
        data.AudioData = Data.Get();
        data.Priority = note + velocity;
    }
    CSmartPointer<CResourceObject_AudioDataBase> Data;
};
} // namespace

TEST_F(SimplePhysics, ANewTouchPlaysTheCollisionSoundOnlyAboveASquaredSpeedOfTen)
{
    CGameComponent* found = nullptr;
    ASSERT_TRUE(Game->GetGameComponent(&found, Class_CGameComponent_AudioSystem));
    auto* audio = static_cast<CGameComponent_AudioSystem*>(found);
    CSmartPointer<CResourceObject_AudioData> beep(new CResourceObject_AudioData(CString("beep")));
    CSmartPointer<CResourceObject_AudioSamplePlayer> player(new CResourceObject_AudioSamplePlayer(CString("thud")));
    player->SetRootNode(new CChooseImpactData(beep.Get()));

    auto* other = Body<CObjectComponent_Physics>("<c/>", C3DVector(), "other");
    struct Case
    {
        // The limit is strict: (1, 3, 0) has a squared speed of exactly 10 and stays silent, while
        // (1, 3, 0.1) has 10.01 and is heard.
        C3DVector Velocity;
        size_t Sounds;
    } const cases[] = {{C3DVector(1, 3, 0), 0u}, {C3DVector(1, 3, 0.1f), 1u}};
    for (const Case& c : cases)
    {
        CPooledSounds pooled(*audio);
        // Each case needs a new mover, because the sound is played only for a new touch and the
        // body it hits stays the same.
        auto* mover = Body<CObjectComponent_SimplePhysics>("<c/>", C3DVector(4, 5, 6), "mover");
        mover->SetCollisionAudioEffect(player.Get());
        // The collision is reported by hand with no update, so the speed has to be set as the
        // current velocity; a command would not have become motion yet.
        mover->SetCurrentVelocity(c.Velocity);
        mover->OnCollision(*other, C3DVector(1, 0, 0));
        // The same touch again is not new.
        mover->OnCollision(*other, C3DVector(1, 0, 0));
        const std::vector<SPooledSound> sounds = pooled.Started();
        // This has to stop the test on failure, since the first sound is indexed below.
        ASSERT_EQ(sounds.size(), c.Sounds);
        if (c.Sounds)
        {
            // The pool does not use the sample player's priority.
            const SPooledSound& sound = sounds[0];
            EXPECT_EQ(sound.AudioData, beep.Get());
            EXPECT_EQ(sound.Position, C3DVector(4, 5, 6));
            EXPECT_TRUE(sound.Positioned);
            EXPECT_EQ(sound.Volume, 1.0f);
        }
    }
}

// The crate falls 2.5 before its bottom lands, reaching sqrt(2 * 9.8 * 2.5) = 7, a squared speed
// of 49, well above the limit of 10. With bounciness 0.3 it leaves at about 2.1, squared 4.4, so
// the second landing makes no sound.
TEST_F(SimplePhysics, ACrateDroppedUnderMetreGravityComesToRestOnTheFloorWithOneThud)
{
    CollisionWorld()->SetAccelerationDueToGravity(C3DVector(0, 0, 9.8f));
    Body<CObjectComponent_Physics>(Solid(C3DVector(-15, -15, -1), C3DVector(15, 15, 0)), C3DVector(), "floor");
    auto* crate = Body<CObjectComponent_SimplePhysics>(
        "<c><Primitives><Box><Size x='1' y='1' z='1'/></Box></Primitives>"
        "<Flags CollideWithWorld='true' AffectedByGravity='true'/><Properties Bounciness='0.3'/></c>",
        C3DVector(3, -9, 3), "crate");
    CSmartPointer<CResourceObject_AudioData> thud(new CResourceObject_AudioData(CString("thud")));
    CSmartPointer<CResourceObject_AudioSamplePlayer> impact(new CResourceObject_AudioSamplePlayer(CString("impact")));
    impact->SetRootNode(new CChooseImpactData(thud.Get()));
    crate->SetCollisionAudioEffect(impact.Get());
    CPooledSounds pooled(*Game->AudioSystem);
    float lowest = 3.0f;
    // Five seconds, ample for the fall of about 0.7 seconds and the small bounces after it.
    for (int frame = 0; frame < 150; ++frame)
    {
        crate->Update(1.0f / 30.0f);
        lowest = std::min(lowest, crate->GetOwner()->GetPosition().Z);
    }
    // The resting centre is 0.5, so the crate may dip at most 0.05 into the floor on any frame,
    // the landing included.
    EXPECT_GE(lowest, 0.45f);
    EXPECT_NEAR(crate->GetOwner()->GetPosition().Z, 0.5f, 0.1f);
    EXPECT_EQ(crate->GetOwner()->GetPosition().X, 3.0f);
    // The landing thuds on the audio system's pool, where the crate lands; its bounce is too slow for another.
    const std::vector<SPooledSound> sounds = pooled.Started();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].AudioData, thud.Get());
    EXPECT_TRUE(sounds[0].Positioned);
    EXPECT_NEAR(sounds[0].Position.Z, 0.5f, 0.2f);
}

// [SECTION] Sleeping

// Beside a crate that never sleeps (a listener keeps it awake), a crate that does goes the same way whatever wakes it:
// sleeping skips only steps that would have changed nothing.
TEST_F(SimplePhysics, ASleepingCrateWakesForAForceAVelocityAMoveOrAMovedSupportAsIfItHadNeverSlept)
{
    // Declared before the table so that the last entry can capture it by reference. Each case
    // creates its own floor later, and the lambda then moves that one.
    CObjectComponent_Physics* floor = nullptr;
    const std::pair<const char*, std::function<void(CObjectComponent_SimplePhysics&)>> cases[] = {
        {"a force", [](CObjectComponent_SimplePhysics& crate) { crate.ApplyInstanateousForce(C3DVector(40, 0, 0)); }},
        {"a velocity", [](CObjectComponent_SimplePhysics& crate) { crate.SetVelocity(C3DVector(0, 30, 0)); }},
        {"a move", [](CObjectComponent_SimplePhysics& crate) {
             crate.GetOwner()->SetPosition(crate.GetOwner()->GetPosition() + C3DVector(0, 0, 2));
         }},
        {"a moved support", [&](CObjectComponent_SimplePhysics&) {
             // The action is run once for each crate, but the floor is moved to a fixed place, so
             // the second run changes nothing. A relative move would drop it twice.
             floor->GetOwner()->SetPosition(C3DVector(0, 0, -0.5f));
         }},
    };
    CollisionWorld()->SetAccelerationDueToGravity(C3DVector(0, 0, 9.8f));
    for (const auto& c : cases)
    {
        floor = Body<CObjectComponent_Physics>(Solid(C3DVector(-50, -50, -1), C3DVector(50, 50, 0)), C3DVector(),
                                               "floor");
        // The crates stand 20 apart in y, so they never meet, and the control's position can be
        // compared after taking off that offset.
        CObjectComponent_SimplePhysics* crates[2] = {
            Body<CObjectComponent_SimplePhysics>(RestingCrate(), C3DVector(0, 0, 2), "sleeper"),
            Body<CObjectComponent_SimplePhysics>(RestingCrate(), C3DVector(0, 20, 2), "control")};
        CPhysicsRecordingListener listener;
        crates[1]->RegisterEventListener(listener);
        auto step = [&] {
            for (CObjectComponent_SimplePhysics* crate : crates)
                crate->Update(1.0f / 30.0f);
        };
        // The loop ends as soon as the sleeper rests, and gives up after two seconds; the
        // assertion below then tells the two outcomes apart.
        for (int frame = 0; frame < 60 && !crates[0]->IsResting(); ++frame)
            step();
        ASSERT_TRUE(crates[0]->IsResting()) << c.first;
        EXPECT_FALSE(crates[1]->IsResting());
        const C3DVector rest = crates[0]->GetOwner()->GetPosition();
        // One more step while asleep must leave the position exactly as it was.
        step();
        EXPECT_EQ(crates[0]->GetOwner()->GetPosition(), rest) << c.first;

        // Both crates get the same action between two steps, so any later difference comes from
        // the sleeping alone.
        for (CObjectComponent_SimplePhysics* crate : crates)
            c.second(*crate);
        float farthest = 0.0f;
        for (int frame = 0; frame < 20; ++frame)
        {
            step();
            const C3DVector moved = crates[0]->GetOwner()->GetPosition();
            farthest = std::max(farthest, (moved - rest).GetMagnitude());
            const C3DVector control = crates[1]->GetOwner()->GetPosition() - C3DVector(0, 20, 0);
            EXPECT_LT((moved - control).GetMagnitude(), 1e-4f) << c.first << " frame " << frame;
            EXPECT_LT((crates[0]->GetCurrentVelocity() - crates[1]->GetCurrentVelocity()).GetMagnitude(), 1e-2f)
                << c.first << " frame " << frame;
        }
        // If neither crate had reacted, all the comparisons above would still hold. This shows
        // that the sleeper really woke and moved.
        EXPECT_GT(farthest, 0.1f) << c.first;
        for (CObjectComponent_Physics* body : {static_cast<CObjectComponent_Physics*>(crates[0]),
                                               static_cast<CObjectComponent_Physics*>(crates[1]), floor})
            TheWorld->RemoveObject(*body->GetOwner(), true, false);
    }
}

TEST_F(SimplePhysics, ATouchWakesASleepingCrateWhichSleepsAgainOnceLeftAlone)
{
    CollisionWorld()->SetAccelerationDueToGravity(C3DVector(0, 0, 9.8f));
    Body<CObjectComponent_Physics>(Solid(C3DVector(-50, -50, -1), C3DVector(50, 50, 0)), C3DVector(), "floor");
    auto* crate = Body<CObjectComponent_SimplePhysics>(RestingCrate(), C3DVector(0, 0, 0.5f), "crate");
    for (int frame = 0; frame < 60 && !crate->IsResting(); ++frame)
        crate->Update(1.0f / 30.0f);
    ASSERT_TRUE(crate->IsResting());
    // The pusher's bottom is at z = 0.5, clear of the floor and level with the crate's upper half.
    // Its face starts at x = -1 and the move is 30 * 0.05 = 1.5, so it meets the crate's side at x
    // = -0.5 about a third of the way.
    auto* pusher = Body<CObjectComponent_SimplePhysics>(Mover(), C3DVector(-2, 0, 1.5f), "pusher");
    pusher->SetVelocity(C3DVector(30, 0, 0));
    pusher->Update(0.05f);
    ASSERT_TRUE(crate->IsTouching(*pusher));
    // The touch was recorded during the pusher's update; the crate's own update is where it has to
    // be found awake.
    crate->Update(1.0f / 30.0f);
    EXPECT_FALSE(crate->IsResting());
    // With the pusher gone the contact ends, and the crate has only the floor left to rest on.
    TheWorld->RemoveObject(*pusher->GetOwner(), true, false);
    for (int frame = 0; frame < 60 && !crate->IsResting(); ++frame)
        crate->Update(1.0f / 30.0f);
    EXPECT_TRUE(crate->IsResting());
}

TEST_F(SimplePhysics, ACrateHeardByAListenerOrFloatingFreeNeverSleeps)
{
    CollisionWorld()->SetAccelerationDueToGravity(C3DVector(0, 0, 9.8f));
    Body<CObjectComponent_Physics>(Solid(C3DVector(-15, -15, -1), C3DVector(15, 15, 0)), C3DVector(), "floor");
    auto* heard = Body<CObjectComponent_SimplePhysics>(
        "<c><Primitives><Box><Size x='1' y='1' z='1'/></Box></Primitives>"
        "<Flags CollideWithWorld='true' AffectedByGravity='true'/></c>",
        C3DVector(0, 0, 0.5f), "heard");
    CPhysicsRecordingListener listener;
    heard->RegisterEventListener(listener);
    // This mover has no velocity and touches nothing. Lack of motion alone must not count as rest.
    auto* still = Body<CObjectComponent_SimplePhysics>(Mover(), C3DVector(5, 5, 5), "still");
    for (int frame = 0; frame < 30; ++frame)
    {
        heard->Update(1.0f / 30.0f);
        still->Update(1.0f / 30.0f);
    }
    EXPECT_FALSE(heard->IsResting());
    EXPECT_FALSE(still->IsResting()) << "no gravity: nothing to rest on";
    // The crate kept reporting to its listener.
    EXPECT_FALSE(listener.Heard.empty());
}

TEST_F(SimplePhysics, AStaticBodyLeavesTheUpdatePassUntilItsOwnerMovesOrItIsGivenAVelocity)
{
    auto* wall = Body<CObjectComponent_Physics>(Solid(C3DVector(0, 0, 0), C3DVector(1, 1, 1)), C3DVector(1, 2, 3));
    CWorldObjectBase* owner = wall->GetOwner();
    EXPECT_TRUE(wall->IsInUpdateList());
    // The owner is updated rather than the component, because the update list belongs to the
    // owner's pass. One pass records the current position as the previous one, after which a body
    // that does not move has nothing left to do.
    owner->Update(0.1f);
    EXPECT_FALSE(wall->IsInUpdateList());
    EXPECT_EQ(wall->GetPreviousPosition(), C3DVector(1, 2, 3));

    // The body must return to the list here, or its previous position would stay at (1, 2, 3) and
    // the move would look as if it were still going on.
    owner->SetPosition(C3DVector(4, 5, 6));
    EXPECT_TRUE(wall->IsInUpdateList());
    owner->Update(0.1f);
    EXPECT_EQ(wall->GetPreviousPosition(), C3DVector(4, 5, 6));
    EXPECT_FALSE(wall->IsInUpdateList());

    // A velocity given to a body that does not move has to be cleared again, which takes one more
    // pass; the body leaves the list once that is done.
    wall->SetCurrentVelocity(C3DVector(7, 0, 0));
    EXPECT_TRUE(wall->IsInUpdateList());
    owner->Update(0.1f);
    EXPECT_EQ(wall->GetCurrentVelocity(), C3DVector());
    EXPECT_FALSE(wall->IsInUpdateList());
}

// [SECTION] Crowds

TEST(SimplePhysicsCrowd, AWarmUpdateOfMoversSlidingOverAHeightmapAllocatesNothing)
{
    CTempWorkingFolder folder;
    CGameFramework* game = nullptr;
    CWorld* world = new CWorld;
    CGameComponent_PhysicsSystem* system = nullptr;
    CaptureStdoutOf([&] {
        game = NewTestFramework();
        CGameComponent* found = nullptr;
        game->GetGameComponent(&found, Class_CGameComponent_PhysicsSystem);
        system = static_cast<CGameComponent_PhysicsSystem*>(found);
        // The system may be null here, and a failed assertion inside the lambda would only leave
        // the lambda, so the check for the test follows after it. The size is set before the world
        // is activated.
        if (system)
            system->WorldSize = CSlidingMoversScene::Extent;
        game->ActivateWorld(world);
    });
    ASSERT_NE(system, nullptr);
    {
        // The inner block ends the scene's life before the framework, and with it the physics
        // system the scene refers to, is deleted.
        CSlidingMoversScene scene(*world, *system, 100);
        // Falling and landing first, so the count covers bodies sliding among each other.
        for (int i = 0; i < 120; ++i)
            scene.Step(1.0f / 30.0f);
        size_t touching = 0;
        for (auto* mover : scene.Movers)
            touching += mover->GetNumTouchingComponents();
        // These two checks confirm that the warm-up did its work: some movers are in contact and
        // the first one has come down. Counting allocations of bodies still in free fall would
        // prove little.
        EXPECT_GT(touching, 0u);
        EXPECT_LT(scene.Movers[0]->GetOwner()->GetPosition().Z, 40.0f);

        // Two and a half simulated minutes at a coarser step, so the movers wander far: a mover touching more at once
        // than it ever did before is a new most for its lists and for the weak lists of what it touches, and it must
        // happen here, without allocating.
        std::vector<size_t> most(scene.Movers.size());
        for (size_t m = 0; m < most.size(); ++m)
            most[m] = scene.Movers[m]->GetNumTouchingComponents();
        size_t newMosts = 0;
        const size_t before = AllocationCounter::Count();
        for (int i = 0; i < 1500; ++i)
        {
            scene.Step(0.1f);
            for (size_t m = 0; m < most.size(); ++m)
                if (scene.Movers[m]->GetNumTouchingComponents() > most[m])
                {
                    most[m] = scene.Movers[m]->GetNumTouchingComponents();
                    ++newMosts;
                }
        }
        EXPECT_EQ(AllocationCounter::Count() - before, 0u);
        // A count of zero means something only if some mover did exceed its earlier number of
        // contacts, which is when its lists would have had to grow.
        EXPECT_GT(newMosts, 0u);
    }
    CaptureStdoutOf([&] { delete game; });
}
