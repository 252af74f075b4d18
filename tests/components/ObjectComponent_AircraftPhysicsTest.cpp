/*
 * Checks how the aircraft component turns stick input into attitude, displayed rotation, movement
 * and bank, and how it answers contacts. Tests that need a position, a collision or a whole Update
 * build an owned body in the fixture's world; the input table and the tests that call
 * UpdateRollState directly use a loose component on the stack, because Update moves nothing
 * without an owner. Frame lengths are chosen with care: a step is 1/45 s, about 0.0222 s, so an
 * Update of 0.02 s runs a single step, and longer ones are split. Expected distances follow from a
 * fixed speed of 6500 units per second.
 */
#include "components/PhysicsBodySupport.h"
#include "math/MathTestUtil.h"

#include "framework/components/ObjectComponent_AircraftPhysics.h"
#include "framework/components/ObjectComponent_HeightmapPhysics.h"
#include "framework/core/WorldObject.h"
#include "framework/graphics/ResourceObject_Heightmap.h"
#include "framework/math/EulerRotation.h"
#include "framework/physics/PhysicsElementBase.h"
#include "framework/physics/RayCastResult.h"

#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class AircraftPhysics : public PhysicsBodyTest
{
protected:
    // By default a 20-unit cube at the origin, so the distance flown can be read straight from the
    // position's magnitude. Passing other XML replaces the primitives as well as adding fields.
    CObjectComponent_AircraftPhysics* Aircraft(const C3DVector& at = C3DVector(),
                                               const char* xml = "<c><Primitives><Box x='20' y='20' z='20'/>"
                                                                 "</Primitives></c>")
    {
        // The collision test expects this name in the listener's "Collision(aircraft,wall)" entry.
        return Body<CObjectComponent_AircraftPhysics>(xml, at, "aircraft");
    }
    static C3DVector At(const CObjectComponent_Physics* body) { return body->GetOwner()->GetPosition(); }
    // Forward is the local +X axis, so an aircraft with the identity rotation flies toward +X.
    static C3DVector Nose(const CQuaternion& q) { return q.RotateVector(C3DVector(1, 0, 0)); }
};
} // namespace

TEST_F(AircraftPhysics, ControlInputsAreShapedAndGivenDeadZones)
{
    struct Case
    {
        // Small inputs fall in the dead zone and give 0, full deflection maps to itself with its
        // sign, and values between are reduced by a curve that differs per axis: 0.5 gives 0.3661
        // in pitch but 0.4118 in roll. NaN must come out as 0 so that it can't spread into the
        // attitude.
        float Pitch, Roll, Turn;
        float PitchInput, RollInput, TurnInput;
    } const cases[] = {
        {0.04f, 0.1f, -0.04f, 0, 0, 0},
        {1, 1, 1, 1, 1, 1},
        {0.5f, 0.5f, -0.3f, 0.3661f, 0.4118f, -0.1596f},
        {-1, -1, -1, -1, -1, -1},
        {std::nanf(""), std::nanf(""), std::nanf(""), 0, 0, 0},
    };
    CObjectComponent_AircraftPhysics aircraft(CIndexedString(CString("a"), CIndexedString::NoNumber));
    for (const Case& c : cases)
    {
        aircraft.ApplyControlInput(c.Pitch, c.Roll, c.Turn, 7.0f);
        EXPECT_NEAR(aircraft.GetPitchInput(), c.PitchInput, 1e-4f) << c.Pitch;
        EXPECT_NEAR(aircraft.GetRollInput(), c.RollInput, 1e-4f) << c.Roll;
        EXPECT_NEAR(aircraft.GetTurnInput(), c.TurnInput, 1e-4f) << c.Turn;
    }
}

TEST_F(AircraftPhysics, AFrameRunsStepsOfAFortyFifthAndAddsTheIncrementsPerStep)
{
    auto* aircraft = Aircraft();
    aircraft->ApplyControlInput(0, 1, 0, 0);
    // 0.05 s holds two whole steps (0.0444 s) and a remainder of 0.0056 s. The roll increment
    // isn't scaled by step length, so the short step adds a full fifteenth too.
    aircraft->Update(0.05f);
    // Three steps, each adding a fifteenth of the roll input.
    EXPECT_NEAR(aircraft->GetRollAngle(), 3.0f / 15.0f, 1e-6f);
    // The last step started after two whole ones and was about 0.0055556 s long.
    EXPECT_NEAR(aircraft->GetPreviousPosition().GetMagnitude(), 6500.0f * 2 * 0.022222223f, 0.05f);
    EXPECT_NEAR((At(aircraft) - aircraft->GetPreviousPosition()).GetMagnitude(), 6500.0f * 0.0055556f, 0.05f);
}

TEST_F(AircraftPhysics, ItAlwaysFliesAtFullSpeedAlongTheDisplayedNose)
{
    auto* aircraft = Aircraft();
    const float inputs[][3] = {{0, 0, 0}, {1, 0, 0}, {0.3f, -1, 0.7f}, {-1, 0.2f, -0.4f}, {0, 0, 1}};
    for (const auto& input : inputs)
    {
        aircraft->ApplyControlInput(input[0], input[1], input[2], 0);
        for (int i = 0; i < 5; ++i)
        {
            const C3DVector before = At(aircraft);
            aircraft->Update(0.02f);
            const C3DVector nose = Nose(aircraft->GetTargetRotation());
            EXPECT_TRUE(Near(aircraft->GetCurrentVelocity(), nose * 6500.0f, 0.05f));
            EXPECT_EQ(aircraft->GetDesiredVelocity(), aircraft->GetCurrentVelocity());
            // A single step per frame makes the path one straight segment of 6500 * 0.02 = 130
            // units. With a longer frame the nose could turn between steps and this comparison
            // would no longer hold.
            EXPECT_TRUE(Near(At(aircraft) - before, nose * (6500.0f * 0.02f), 0.01f));
            EXPECT_TRUE(Near(aircraft->GetOwner()->GetRotation(), aircraft->GetTargetRotation()));
        }
    }
}

TEST_F(AircraftPhysics, TheDisplayTrailsTheAttitudeAndStartsDrawnTowardPlusX)
{
    auto* aircraft = Aircraft();
    aircraft->SetAttitude(CQuaternion(CEulerRotation(1.0f, 0, 0)));
    aircraft->Update(0.022222223f);
    // One step: the newest history entry is the attitude, the four older ones the identity.
    EXPECT_TRUE(Near(aircraft->GetOrientationHistory(0), aircraft->GetAttitude()));
    EXPECT_TRUE(aircraft->GetOrientationHistory(1).IsIdentity());
    // An even share for one entry in five would be 1.0 / 5 = 0.2 rad, so the bounds say that the
    // newest attitude already shows but with less than an even share.
    const float yaw = aircraft->GetTargetRotation().ToEuler().Yaw;
    EXPECT_GT(yaw, 0.0f);
    EXPECT_LT(yaw, 0.2f);
}

TEST_F(AircraftPhysics, EverythingTheSweptBoxMeetsIsReportedAndFlownThrough)
{
    CPhysicsRecordingListener listener;
    Body<CObjectComponent_Physics>(BoxXml(C3DVector(20, 2000, 2000)), C3DVector(200, 0, 0), "wall");
    auto* aircraft = Aircraft();
    aircraft->RegisterEventListener(listener);
    for (int frame = 0; frame < 4; ++frame)
    {
        // Cleared per frame so that the last entry checked below belongs to this frame.
        listener.Heard.clear();
        const C3DVector before = At(aircraft);
        aircraft->Update(0.02f);
        EXPECT_TRUE(Near(At(aircraft), before + C3DVector(130, 0, 0), 1e-2f));
        // The box (20 across) covers 180 to 220 only in the frames from 130 to 260.
        const bool meets = frame == 1;
        // At 130 and at 260 the box is clear of the wall, so testing end positions alone would
        // miss it; the sweep between them finds it. The emptiness check must come first, as back()
        // on an empty vector is undefined.
        EXPECT_EQ(!listener.Heard.empty() && listener.Heard.back() == "Collision(aircraft,wall)", meets)
            << frame;
    }
}

TEST_F(AircraftPhysics, TouchingTerrainFromBelowPutsItTenAboveTheGround)
{
    CSmartPointer<CResourceObject_Heightmap> heightmap(new CResourceObject_Heightmap(CString("ground")));
    heightmap->Resize(11, 11);
    // Eleven samples 100 apart span 0 to 1000 in x and y, with a flat surface at 300. The cast
    // from 1000 down to 0 therefore hits at (1000 - 300) / 1000 = 0.7.
    heightmap->SetHorizontalScale(100.0f);
    heightmap->SetVerticalScale(1.0f);
    for (unsigned int x = 0; x < 11; ++x)
        for (unsigned int y = 0; y < 11; ++y)
            heightmap->SetHeight(x, y, 300.0f);
    auto* ground = Body<CObjectComponent_HeightmapPhysics>("<c/>", C3DVector(), "ground");
    ground->GetPhysicsElement()->SetPrimitive(0, System()->CreateHeightmapPrimitive(*heightmap));

    // The ground's element answers a line cast with the fraction at its surface.
    CRayCastResult line;
    ASSERT_TRUE(ground->GetPhysicsElement()->RayCast(C3DVector(500, 500, 1000), C3DVector(500, 500, 0), line));
    EXPECT_NEAR(line.HitTime, 0.7f, 1e-4f);

    auto* aircraft = Aircraft(C3DVector(500, 400, 250));
    // Called directly instead of through Update, so the position changes by the correction alone:
    // z goes from 250 to 300 + 10, while x and y stay.
    aircraft->OnCollision(*ground, C3DVector(0, 0, 1));
    EXPECT_TRUE(Near(At(aircraft), C3DVector(500, 400, 310), 1e-2f));
    // Above the ground, beside the terrain, or against something that is no terrain: it stays.
    for (const C3DVector& at : {C3DVector(500, 400, 320), C3DVector(5000, 400, 0)})
    {
        // The first position is 20 over the surface; the second has x = 5000, far past the
        // terrain's edge at 1000, where there is no ground height to be lifted to.
        aircraft->GetOwner()->SetPosition(at);
        aircraft->OnCollision(*ground, C3DVector(0, 0, 1));
        EXPECT_EQ(At(aircraft), at);
    }
    auto* rock = Body<CObjectComponent_Physics>(BoxXml(C3DVector(100, 100, 1000)), C3DVector(500, 400, 0), "rock");
    aircraft->GetOwner()->SetPosition(C3DVector(500, 400, 250));
    aircraft->OnCollision(*rock, C3DVector(0, 0, 1));
    EXPECT_EQ(At(aircraft), C3DVector(500, 400, 250));
}

TEST_F(AircraftPhysics, ARolledBankIsHeldUntilThePilotTurnsThenLevelled)
{
    auto* aircraft = Aircraft();
    aircraft->ApplyControlInput(0, 1, 0, 0);
    aircraft->Update(0.1f);
    EXPECT_EQ(aircraft->GetRollState(), 1);
    aircraft->ApplyControlInput(0, 0, 0, 0);
    aircraft->Update(0.02f);
    EXPECT_EQ(aircraft->GetRollState(), 2);
    const float bank = aircraft->GetRollAngle();
    for (int i = 0; i < 20; ++i)
        aircraft->Update(0.02f);
    EXPECT_EQ(aircraft->GetRollState(), 2);
    // Exact equality is intended: holding must leave the angle untouched, with no drift over the
    // 20 steps.
    EXPECT_EQ(aircraft->GetRollAngle(), bank);

    // Turning leaves the hold; letting go of the turn too starts the levelling, which ends level in half a second.
    aircraft->ApplyControlInput(0, 0, 1, 0);
    // One step per update exposes each change by itself: 2 to 3 while turning, 3 to 4 on release,
    // 4 to 5 as levelling begins. The 0.6 s update then outlasts the half second that levelling
    // takes.
    aircraft->Update(0.02f);
    EXPECT_EQ(aircraft->GetRollState(), 3);
    aircraft->ApplyControlInput(0, 0, 0, 0);
    aircraft->Update(0.02f);
    EXPECT_EQ(aircraft->GetRollState(), 4);
    aircraft->Update(0.02f);
    EXPECT_EQ(aircraft->GetRollState(), 5);
    aircraft->Update(0.6f);
    EXPECT_EQ(aircraft->GetRollState(), 0);
    EXPECT_EQ(aircraft->GetRollAngle(), 0.0f);
}

TEST_F(AircraftPhysics, ASteepPitchWhileHoldingTheBankStartsLevelling)
{
    CObjectComponent_AircraftPhysics aircraft(CIndexedString(CString("a"), CIndexedString::NoNumber));
    for (float pitch : {1.2f, 1.35f})
    {
        aircraft.SetAttitude(CQuaternion(CEulerRotation(0.3f, pitch, 0)));
        aircraft.SetRollAngle(0.5f);
        aircraft.SetRollState(2);
        aircraft.UpdateRollState(0.02f);
        // The limit is 75 degrees in radians: 1.2 (about 69 degrees) keeps the hold, 1.35 (about
        // 77) leaves it.
        EXPECT_EQ(aircraft.GetRollState(), pitch > 1.308997f ? 4 : 2) << pitch;
    }
    // An inverted attitude stays inverted; a rolled one is levelled (the roll proper is the roll angle).
    aircraft.SetAttitude(CQuaternion(CEulerRotation(0.3f, 0.2f, 3.0f)));
    aircraft.UpdateRollState(0.02f);
    // Roll 3.0 is pulled to half a turn, not to 0. The absolute value is needed because +pi and
    // -pi are the same orientation and either may come back.
    EXPECT_NEAR(std::fabs(aircraft.GetAttitude().ToEuler().Roll), 3.14159265f, 1e-3f);
    aircraft.SetAttitude(CQuaternion(CEulerRotation(0.3f, 0.2f, 0.4f)));
    aircraft.UpdateRollState(0.02f);
    EXPECT_NEAR(aircraft.GetAttitude().ToEuler().Roll, 0.0f, 1e-5f);
    EXPECT_NEAR(aircraft.GetAttitude().ToEuler().Yaw, 0.3f, 1e-5f);
}

TEST_F(AircraftPhysics, LevellingFollowsTheSmoothstepWhateverTheRollInput)
{
    CObjectComponent_AircraftPhysics aircraft(CIndexedString(CString("a"), CIndexedString::NoNumber));
    aircraft.SetRollAngle(0.6f);
    aircraft.SetRollState(4);
    // This call only moves state 4 to 5; its 0.02 s doesn't count toward the levelling time, or
    // the fractions below would be off.
    aircraft.UpdateRollState(0.02f);
    ASSERT_EQ(aircraft.GetRollState(), 5);
    // Full roll input would otherwise add a fifteenth per step; here it must have no effect.
    aircraft.ApplyControlInput(0, 1, 0, 0);
    aircraft.UpdateRollState(0.125f);
    // u = 0.25: k = 3u^2 - 2u^3 = 0.15625.
    EXPECT_NEAR(aircraft.GetRollAngle(), 0.6f * (1.0f - 0.15625f), 1e-6f);
    EXPECT_EQ(aircraft.GetRollState(), 5);
    aircraft.UpdateRollState(0.125f);
    // Now u = 0.25 / 0.5 = 0.5 and k = 0.5. The result is 0.6 * 0.5, so the curve applies to the
    // angle at which levelling began, not to the previous call's result.
    EXPECT_NEAR(aircraft.GetRollAngle(), 0.3f, 1e-6f);
    aircraft.UpdateRollState(0.25f);
    EXPECT_EQ(aircraft.GetRollAngle(), 0.0f);
    EXPECT_EQ(aircraft.GetRollState(), 0);
}

TEST_F(AircraftPhysics, ReadingTakesTheVelocityAndTheOwnersRotation)
{
    auto* aircraft = Aircraft(C3DVector(), "<c><Velocity x='5' y='6' z='7'/></c>");
    EXPECT_EQ(aircraft->GetDesiredVelocity(), C3DVector(5, 6, 7));
    aircraft->GetOwner()->SetRotation(CQuaternion(CEulerRotation(0.5f, 0, 0)));
    // An empty element is enough: the second read picks up the rotation the owner was given after
    // the first.
    CaptureStdoutOf([&] { aircraft->ReadFromXML(*Parse("<c/>")); });
    EXPECT_TRUE(Near(aircraft->GetAttitude(), CQuaternion(CEulerRotation(0.5f, 0, 0))));
    // Without an owner nothing flies; a huge frame is cut short.
    CObjectComponent_AircraftPhysics loose(CIndexedString(CString("a"), CIndexedString::NoNumber));
    loose.Update(1.0f);
    EXPECT_EQ(loose.GetCurrentVelocity(), C3DVector());
    // At 45 steps per second this frame would ask for about 4.5e31 steps, so the call returns only
    // because the excess time is discarded, which the log reports.
    const std::string log = CaptureStdoutOf([&] { aircraft->Update(1e30f); });
    EXPECT_NE(log.find("dropped"), std::string::npos);
}
