/*
 * Moves spline followers along small paths by calling Update with fixed time steps, then checks
 * the owner's position, the place on the curve and the heading handed to physics. A path of n
 * points gives a curve of n pieces, and a place is a piece index with a parameter from 0 to 1.
 * Each update turns speed and time into a parameter step, adds it to the place and puts the owner
 * on the curve, once any start delay has been counted. The later tests cover path changes, XML and
 * refused speeds.
 */
#include "framework/components/ObjectComponent_SplineFollower.h"

#include "components/ComponentWorldSupport.h"
#include "math/MathTestUtil.h"

#include "framework/components/ObjectComponent_Physics.h"
#include "framework/math/EulerRotation.h"
#include "framework/worldobjects/WorldObject_Path.h"

#include <vector>

namespace
{
// MakePath and Follow are used as a pair: the path gets its nodes first, then the follower is
// given the finished path and builds its curve from it.
class SplineFollowerTest : public ComponentWorldTest
{
protected:
    // A path through the points, nodes and path in the world.
    CWorldObject_Path* MakePath(const std::vector<C3DVector>& points)
    {
        auto* path = new CWorldObject_Path(CIndexedString(CString("Route"), CIndexedString::NoNumber));
        TheWorld->AddObject(*path, true);
        for (const C3DVector& point : points)
        {
            CWorldObject* node = NewObject("node");
            node->SetPosition(point);
            // The order in which nodes are added is the order of the points along the curve.
            path->AddPathNode(*node);
        }
        return path;
    }
    // A follower of path on a new object in the world, with a physics component first when asked.
    CObjectComponent_SplineFollower* Follow(CWorldObject_Path* path, bool physics = false)
    {
        // Owner is replaced on every call, so after a second Follow it means the newest rider; the
        // earlier one stays in the world.
        Owner = NewObject("rider");
        if (physics)
            Attach(*Owner, new CObjectComponent_Physics(CIndexedString(CString("body"), CIndexedString::NoNumber)));
        auto* follower = Attach(*Owner, new CObjectComponent_SplineFollower(
                                            CIndexedString(CString("follower"), CIndexedString::NoNumber)));
        follower->SetPathObject(path, false);
        return follower;
    }
    // Expected positions come from the follower's own curve, so these tests check where the owner
    // is put on it and not the shape of the curve itself.
    C3DVector On(const CObjectComponent_SplineFollower& follower, float t, unsigned int segment) const
    {
        C3DVector point, tangent;
        EXPECT_TRUE(follower.GetSpline()->Evaluate(t, segment, point, tangent));
        return point;
    }

    // Three points give three pieces: the first runs along +x to the midpoint (500, 0, 0), the
    // second rounds the corner to (1000, 500, 0), and the last runs along +y to the end.
    const std::vector<C3DVector> Bend{C3DVector(0, 0, 0), C3DVector(1000, 0, 0), C3DVector(1000, 1000, 0)};
    CWorldObject* Owner = nullptr;
};
} // namespace

TEST_F(SplineFollowerTest, AdvanceEasesTowardTheSpeedOnThePiecesChord)
{
    // The first piece goes from the first point to the midpoint of the first two, so its chord is
    // 500 and not 1000.
    CObjectComponent_SplineFollower* follower = Follow(MakePath(Bend));
    ASSERT_NE(follower->GetSpline(), nullptr);
    follower->Update(0.1f);
    // 3000 / 500 * 0.1 = 0.6 wanted; a step of 0.01 moves 40 % of the way there.
    EXPECT_NEAR(follower->GetParameterStep(), 0.246f, 1e-6f);
    EXPECT_NEAR(follower->GetSegmentParameter(), 0.246f, 1e-6f);
    EXPECT_TRUE(Near(Owner->GetPosition(), On(*follower, 0.246f, 0)));
    // Past the end of a piece it goes on into the next.
    for (int i = 0; i < 3; ++i)
        follower->Update(0.1f);
    // The steps grow to about 0.388 and 0.473, so the parameter passes 1 on the third update in
    // all (0.246 + 0.388 + 0.473 = 1.107). The fourth stays within piece 1.
    EXPECT_EQ(follower->GetSegmentIndex(), 1u);
    EXPECT_TRUE(Near(Owner->GetPosition(), On(*follower, follower->GetSegmentParameter(), 1)));
}

TEST_F(SplineFollowerTest, StartDelayHoldsTheOwnerUntilCounted)
{
    CObjectComponent_SplineFollower* follower = Follow(MakePath(Bend));
    follower->SetStartDelay(2.0f);
    Owner->SetPosition(C3DVector(-5, -5, -5));
    // The fourth step brings the time to exactly 2.0 and still does not move the owner; the move
    // starts with the update after that.
    for (int i = 0; i < 4; ++i)
        follower->Update(0.5f);
    EXPECT_EQ(Owner->GetPosition(), C3DVector(-5, -5, -5));
    EXPECT_FLOAT_EQ(follower->GetElapsedTime(), 2.0f);
    follower->Update(0.5f);
    EXPECT_NE(Owner->GetPosition(), C3DVector(-5, -5, -5));
    follower->Update(0.5f);
    // Time stops being counted once the delay is spent, so two more half seconds leave it at 2.0.
    EXPECT_FLOAT_EQ(follower->GetElapsedTime(), 2.0f);
}

// Deleting on finish wins over looping: with both set, the follower finishes and does not start
// over.
TEST_F(SplineFollowerTest, AtTheEndItLoopsStopsOrDeletesWithoutMovingTheOwner)
{
    struct Case
    {
        bool looping, destroy;
        bool finished;
    } const cases[] = {{true, false, false}, {false, false, true}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases)
    {
        CObjectComponent_SplineFollower* follower = Follow(MakePath(Bend));
        follower->SetLooping(c.looping);
        follower->SetDestroyOwnerOnFinish(c.destroy);
        follower->SetStartDelay(1.0f);
        // One step uses up the whole delay, so the next update moves at once and the end can be
        // reached in it.
        follower->Update(1.0f);
        // From 0.9 the first step of 0.246 leads to 1.146 on the last piece, which is past the end
        // of the path.
        follower->SetPlace(2, 0.9f);
        Owner->SetPosition(C3DVector(7, 7, 7));
        follower->Update(0.1f);
        EXPECT_EQ(Owner->GetPosition(), C3DVector(7, 7, 7)) << c.looping << c.destroy;
        EXPECT_EQ(follower->IsFinished(), c.finished) << c.looping << c.destroy;
        // The owner is only marked for deletion here, so it can still be read and updated below.
        EXPECT_EQ(Owner->IsToBeDeleted(), c.destroy);
        if (c.looping || c.destroy)
        {
            EXPECT_EQ(follower->GetSegmentIndex(), 0u);
            EXPECT_EQ(follower->GetSegmentParameter(), 0.0f);
        }
        // A loop starts over at once, with no second delay; a finished follower only counts time.
        const float elapsed = follower->GetElapsedTime();
        follower->Update(0.1f);
        // Moving on and counting time exclude each other here: a looping follower moves and its
        // time stands still, a finished one stays put and its time grows.
        EXPECT_EQ(Owner->GetPosition() != C3DVector(7, 7, 7), !c.finished);
        EXPECT_EQ(follower->GetElapsedTime() > elapsed, c.finished);
    }
}

// A piece without length offers no chord to divide the speed by, so it has to be skipped. Skipping
// must also come to an end: a looping path that consists of one such piece leads back to itself
// and would otherwise keep the update going for ever.
TEST_F(SplineFollowerTest, PiecesOfNoLengthArePassedOverOncePerUpdate)
{
    // A point repeated three times makes piece 2 of no length; a lone point is all such a piece.
    const C3DVector corner(1000, 0, 0);
    CObjectComponent_SplineFollower* follower =
        Follow(MakePath({C3DVector(0, 0, 0), corner, corner, corner, C3DVector(1000, 1000, 0)}));
    follower->SetPlace(2, 0.5f);
    follower->Update(0.1f);
    // Piece 2 is left at once, and the owner is placed on piece 3 within the same update.
    EXPECT_EQ(follower->GetSegmentIndex(), 3u);
    EXPECT_NEAR(Owner->GetPosition().X, 1000.0f, 1e-3f);

    for (bool looping : {true, false})
    {
        CObjectComponent_SplineFollower* lone = Follow(MakePath({C3DVector(3, 3, 3)}));
        lone->SetLooping(looping);
        Owner->SetPosition(C3DVector(9, 9, 9));
        for (int i = 0; i < 3; ++i)
            lone->Update(0.1f);
        EXPECT_EQ(Owner->GetPosition(), C3DVector(9, 9, 9));
        EXPECT_EQ(lone->IsFinished(), !looping);
    }
    // A path with no points at all ends at once.
    CObjectComponent_SplineFollower* empty = Follow(MakePath({}));
    empty->SetLooping(false);
    empty->Update(0.1f);
    EXPECT_TRUE(empty->IsFinished());
}

// Piece 1 is the bend, where a rider with a physics component would bank; without one, neither a
// turn nor a bank is worked out.
TEST_F(SplineFollowerTest, WithoutPhysicsTheOwnerNeverTurns)
{
    CObjectComponent_SplineFollower* follower = Follow(MakePath(Bend));
    follower->SetPlace(1, 0.0f);
    for (int i = 0; i < 3; ++i)
        follower->Update(0.1f);
    EXPECT_TRUE(Owner->GetRotation().IsIdentity());
    EXPECT_EQ(follower->GetBankAmount(), 0.0f);
}

TEST_F(SplineFollowerTest, ALeftBendBanksAndHandsTheHeadingToThePhysicsComponent)
{
    CObjectComponent_SplineFollower* follower = Follow(MakePath(Bend), true);
    auto* physics = Owner->GetPhysicsComponent();
    ASSERT_NE(physics, nullptr);
    // Facing +x, halfway round the bend toward +y.
    follower->SetPlace(1, 0.4f);
    follower->Update(0.01f);
    // A left bend gives a positive bank amount but a negative roll in the target rotation; the
    // mirrored bend below reverses both signs.
    EXPECT_GT(follower->GetBankAmount(), 0.0f);
    ASSERT_TRUE(physics->GetHasTargetRotation());
    const CEulerRotation target = physics->GetTargetRotation().ToEuler();
    EXPECT_LT(target.Roll, 0.0f);
    EXPECT_GT(target.Yaw, 0.0f);
    // The follower only sets a target. Physics is not stepped in this test, so the owner itself
    // has not turned yet.
    EXPECT_TRUE(Owner->GetRotation().IsIdentity());

    // The mirrored bend, to the right, banks the other way.
    CObjectComponent_SplineFollower* right =
        Follow(MakePath({C3DVector(0, 0, 0), C3DVector(1000, 0, 0), C3DVector(1000, -1000, 0)}), true);
    right->SetPlace(1, 0.4f);
    right->Update(0.01f);
    EXPECT_LT(right->GetBankAmount(), 0.0f);
    EXPECT_GT(Owner->GetPhysicsComponent()->GetTargetRotation().ToEuler().Roll, 0.0f);
}

TEST_F(SplineFollowerTest, PathOffsetIsInTheCurvesFrame)
{
    // Heading +y on the last piece: forward is +y, up is +z.
    CObjectComponent_SplineFollower* follower = Follow(MakePath(Bend));
    // X is measured along the direction of travel and Z upward. With travel along +y, the offset
    // (100, 0, 30) becomes (0, 100, 30) in the world.
    follower->SetPathOffset(C3DVector(100, 0, 30));
    follower->SetPlace(2, 0.2f);
    follower->Update(0.01f);
    const C3DVector onCurve = On(*follower, follower->GetSegmentParameter(), 2);
    EXPECT_TRUE(Near(Owner->GetPosition(), onCurve + C3DVector(0, 100, 30)));
}

TEST_F(SplineFollowerTest, APathChangeRebuildsTheCurveAndKeepsThePlace)
{
    CWorldObject_Path* path = MakePath(Bend);
    CObjectComponent_SplineFollower* follower = Follow(path);
    follower->SetPlace(1, 0.5f);
    // Moving a node is enough to make the follower rebuild its curve; no call on the follower is
    // needed.
    path->GetPathNode(2)->SetPosition(C3DVector(1000, -1000, 0));
    EXPECT_EQ(follower->GetSegmentIndex(), 1u);
    EXPECT_EQ(follower->GetSegmentParameter(), 0.5f);
    // Halfway through piece 1 the three points weigh 1/8, 6/8 and 1/8: x is (0 + 6000 + 1000) / 8
    // = 875 and y is -1000 / 8 = -125.
    EXPECT_TRUE(Near(On(*follower, 0.5f, 1), C3DVector(875, -125, 0)));

    // Another path's change is not heard; moving on to a new path leaves the old one's listeners.
    CWorldObject_Path* other = MakePath({C3DVector(0, 0, 0), C3DVector(0, 500, 0)});
    follower->SetPathObject(other, false);
    path->GetPathNode(2)->SetPosition(C3DVector(1000, 1000, 0));
    // A rebuild from the old path would give three points; two shows that the curve still belongs
    // to the new one.
    EXPECT_EQ(follower->GetSpline()->GetNumPoints(), 2u);
}

TEST_F(SplineFollowerTest, SettingsAndPathRoundTripAndALevelsReferenceIsHeardAfterActivation)
{
    CWorldObject_Path* path = MakePath(Bend);
    CObjectComponent_SplineFollower written(CIndexedString(CString("f"), CIndexedString::NoNumber));
    written.SetPathObject(path, false);
    written.SetMoveSpeed(4.5f);
    written.SetLooping(false);
    written.SetStartDelay(1.5f);
    written.SetDestroyOwnerOnFinish(true);
    CXmlElement element(CString("object"));
    written.WriteToXML(element, true);
    EXPECT_NE(ToText(element).find("reference_name=\"Route\""), std::string::npos) << ToText(element);

    CObjectComponent_SplineFollower read(CIndexedString(CString("g"), CIndexedString::NoNumber));
    CaptureStdoutOf([&] { read.ReadFromXML(element); });
    // The path is already in the world, so its name resolves during the read and the curve is
    // there without an activation.
    EXPECT_EQ(read.GetPathObject(), path);
    ASSERT_NE(read.GetSpline(), nullptr);
    EXPECT_EQ(read.GetMoveSpeed(), 4.5f);
    EXPECT_FALSE(read.GetLooping());
    EXPECT_EQ(read.GetStartDelay(), 1.5f);
    EXPECT_TRUE(read.GetDestroyOwnerOnFinish());

    // Absent settings: no delay, no deletion, speed and looping as they were.
    CObjectComponent_SplineFollower bare(CIndexedString(CString("h"), CIndexedString::NoNumber));
    CaptureStdoutOf([&] { bare.ReadFromXML(*Parse("<object/>")); });
    EXPECT_EQ(bare.GetPathObject(), nullptr);
    EXPECT_EQ(bare.GetMoveSpeed(), 3000.0f);
    EXPECT_TRUE(bare.GetLooping());

    // In a level the reference waits for the fix-up; the follower then builds its curve on activation and hears the
    // path's changes.
    CWorld level;
    // The path stands before its nodes and refers to them by id, so its references cannot be
    // resolved while it is being read. The ids follow the order of the objects, which lets the
    // lines below use them as indices.
    const char* text = "<world>"
                       "<object class='CWorldObject_Path' id='0'><PathNode reference_id='1'/><PathNode reference_id='2'/></object>"
                       "<object class='CWorldObject' id='1'/>"
                       "<object class='CWorldObject' id='2'><Position x='0' y='800' z='0'/></object>"
                       "<object class='CWorldObject' id='3'><object class='CObjectComponent_SplineFollower'>"
                       "<PathObject reference_id='0'/><Settings MoveSpeed='5'/></object></object>"
                       "</world>";
    bool ok = false;
    CaptureStdoutOf([&] { ok = level.InitFromXml(*Parse(text)); });
    ASSERT_TRUE(ok);
    CWorldObjectBase* rider = level.GetObjects()[3].Get();
    std::vector<CObjectComponent_SplineFollower*> found;
    rider->GetComponentsOfType(found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->GetPathObject(), level.GetObjects()[0].Get());
    // The reference is bound by now, but the curve and the listening to the path come with
    // activation, which is called by hand here.
    found[0]->OnActivate();
    ASSERT_NE(found[0]->GetSpline(), nullptr);
    level.GetObjects()[2].Get()->SetPosition(C3DVector(0, 900, 0));
    static_cast<CWorldObject_Path*>(level.GetObjects()[0].Get())->SetAsModified();
    C3DVector end, tangent;
    // Two points give the pieces 0 and 1, so parameter 1 on piece 1 is the path's last point, now
    // moved from 800 to 900.
    ASSERT_TRUE(found[0]->GetSpline()->Evaluate(1.0f, 1, end, tangent));
    EXPECT_TRUE(Near(end, C3DVector(0, 900, 0)));
}

TEST_F(SplineFollowerTest, ABackwardOrNonFiniteMoveSpeedIsRefusedWithAWarningAndTheRiderStaysOnItsPath)
{
    // -0.001 puts the limit right at zero, and 1e39 is a finite number in the text but too large
    // for a float.
    for (const char* speed : {"-5", "-0.001", "nan", "inf", "-inf", "1e39"})
    {
        SCOPED_TRACE(speed);
        CWorldObject_Path* path = MakePath(Bend);
        CObjectComponent_SplineFollower* follower = Follow(path);
        const std::string log = CaptureStdoutOf([&] {
            follower->ReadFromXML(*Parse(std::string("<object><Settings MoveSpeed='") + speed + "'/></object>"));
        });
        EXPECT_NE(log.find("WARNING: CObjectComponent_SplineFollower: MoveSpeed"), std::string::npos) << log;
        // The refused value leaves the speed as it was, here the initial 3000, so a bad setting
        // does not stop the rider.
        EXPECT_EQ(follower->GetMoveSpeed(), 3000.0f);
        // A minute of riding keeps the rider on its curve.
        follower->SetPathObject(path, false);
        for (int frame = 0; frame < 600; ++frame)
        {
            follower->Update(0.1f);
            // A negative speed would push the parameter below 0 and a non-finite one would make it
            // meaningless, so both bounds are checked on every frame. The rider loops by default
            // and never finishes during the ride.
            ASSERT_GE(follower->GetSegmentParameter(), 0.0f) << frame;
            ASSERT_LE(follower->GetSegmentParameter(), 1.0f) << frame;
        }
    }
    // Zero is a speed: the rider waits at the start.
    CObjectComponent_SplineFollower* still = Follow(MakePath(Bend));
    // The empty log shows that 0 is accepted without a warning.
    EXPECT_EQ(CaptureStdoutOf([&] { still->ReadFromXML(*Parse("<object><Settings MoveSpeed='0'/></object>")); }), "");
    EXPECT_EQ(still->GetMoveSpeed(), 0.0f);
}
