// The camera movers: the colliding one glides toward its commanded velocity at a bounded change of speed, climbs at
// the commanded rate and slides along camera blockers; the free-flying one crosses everything and reports it.

#include "PhysicsBodySupport.h"

#include "framework/camera/StandardCamera.h"
#include "framework/components/ObjectComponent_CameraPhysics.h"
#include "framework/components/ObjectComponent_SpaceCameraPhysics.h"
#include "framework/physics/PhysicsElementBase.h"
#include "support/VectorNear.h"

#include <cmath>

namespace
{
// Puts a standard camera with a mover component into a physics world, steps the mover by hand and
// checks where the camera ends up. A test commands a velocity or a target, calls Update with a
// chosen frame time, then reads the owner's position, the mover's velocity and the collisions a
// listener heard. Walls are box bodies that may or may not carry the camera-blocking flag.
// Listeners are locals, so they are registered before the update and unregistered before the test
// ends.
class CameraPhysicsTest : public PhysicsBodyTest
{
protected:
    // A camera at the position carrying a mover of class T read from the XML, in the world.
    template <class T> T* Camera(const C3DVector& position = C3DVector(), const std::string& xml = "<c/>")
    {
        auto* camera = new CStandardCamera(CIndexedString(CString("camera"), CIndexedString::NoNumber));
        camera->SetPosition(position);
        auto* mover = new T(CIndexedString(CString("mover"), CIndexedString::NoNumber));
        // Read before the mover is attached and the camera joins the world, so its settings are
        // already in place by then.
        CaptureStdoutOf([&] { mover->ReadFromXML(*Parse(xml)); });
        camera->AddObjectComponent(*mover, true);
        CaptureStdoutOf([&] { TheWorld->AddObject(*camera, true); });
        return mover;
    }
    // A wall across the X axis whose near face is at x = 55.
    CObjectComponent_Physics* Wall(bool blocksCamera, float x = 65.0f, const char* name = "wall")
    {
        // The box is 20 thick and centred on x, so its near face lies 10 before it: 65 gives 55,
        // and 165 gives 155.
        return Body<CObjectComponent_Physics>(
            BoxXml(C3DVector(20, 1000, 1000), blocksCamera ? "<Flags BlocksCamera='true'/>" : ""), C3DVector(x, 0, 0),
            name);
    }
    // Leaves Z out, because climbing is not ramped the way horizontal speed is.
    static float PlanarSpeed(const CObjectComponent_Physics& mover)
    {
        const C3DVector& v = mover.GetCurrentVelocity();
        return std::sqrt(v.X * v.X + v.Y * v.Y);
    }
};
} // namespace

TEST_F(CameraPhysicsTest, PlanarSpeedRisesTwentyPerUpdateWhateverTheFrameTime)
{
    // The limit is 20 per update, not per second, so both frame times give the same steps. The
    // sixth update shows that the speed stops at the commanded 100.
    for (float dt : {0.1f, 0.02f})
    {
        CObjectComponent_CameraPhysics* mover = Camera<CObjectComponent_CameraPhysics>();
        mover->SetVelocity(C3DVector(100, 0, 0));
        const float expected[] = {20, 40, 60, 80, 100, 100};
        for (float speed : expected)
        {
            mover->Update(dt);
            EXPECT_NEAR(PlanarSpeed(*mover), speed, 1e-3f) << dt;
        }
        // Takes this pass's camera out, so the next one starts in a world without it.
        CaptureStdoutOf([&] { TheWorld->RemoveObject(*mover->GetOwner(), true, false); });
    }
}

TEST_F(CameraPhysicsTest, ClimbsAtTheCommandedRateAndTimeNeverRunsBackwards)
{
    CObjectComponent_CameraPhysics* mover = Camera<CObjectComponent_CameraPhysics>(C3DVector(5, 6, 0));
    mover->SetVelocity(C3DVector(0, 0, 50));
    // The full climb rate applies from the first update: 50 * 0.1 = 5.
    mover->Update(0.1f);
    ExpectNear(mover->GetOwner()->GetPosition(), C3DVector(5, 6, 5), 1e-4f);
    // Looks 0.2 s ahead from the current height, 5 + 50 * 0.2 = 15, without moving the camera.
    ExpectNear(mover->GetPredictedPosition(0.2f), C3DVector(5, 6, 15), 1e-4f);
    for (float dt : {0.0f, -1.0f})
    {
        mover->Update(dt);
        ExpectNear(mover->GetOwner()->GetPosition(), C3DVector(5, 6, 5), 1e-4f);
    }
}

TEST_F(CameraPhysicsTest, SlidesBackFromACameraBlockerAndPassesOtherElements)
{
    CObjectComponent_Physics* wall = Wall(true);
    // Makes sure the flag got from the XML to the element; otherwise the camera would pass and the
    // failure would look like one of the mover.
    ASSERT_TRUE(wall->GetPhysicsElement()->GetFlags() & CPhysicsElementBase::Flag_BlocksCamera);
    CObjectComponent_CameraPhysics* mover = Camera<CObjectComponent_CameraPhysics>();
    CPhysicsRecordingListener heard;
    mover->RegisterEventListener(heard);
    // The default box reaches 50 ahead of the camera and the wall starts at 55, so only 5 of the
    // 10 units are free. That is the hit fraction of 0.5.
    mover->SetMoveTarget(C3DVector(10, 0, 0));
    mover->Update(0.1f);
    // Hit at 0.5 with the normal (-1, 0, 0): 10 - 0.51 * 10.
    ExpectNear(mover->GetOwner()->GetPosition(), C3DVector(4.9f, 0, 0), 1e-3f);
    // The velocity follows from the distance really covered: 4.9 in 0.1 s.
    ExpectNear(mover->GetCurrentVelocity(), C3DVector(49, 0, 0), 1e-2f);
    // Must stop the test when empty, since back() on an empty list is undefined.
    ASSERT_FALSE(heard.Heard.empty());
    EXPECT_EQ(heard.Heard.back(), "Collision(camera,wall)");
    mover->UnregisterEventListener(heard);
}

TEST_F(CameraPhysicsTest, AnElementThatDoesNotBlockTheCameraIsNeverHit)
{
    Wall(false);
    CObjectComponent_CameraPhysics* mover = Camera<CObjectComponent_CameraPhysics>();
    CPhysicsRecordingListener heard;
    mover->RegisterEventListener(heard);
    mover->SetMoveTarget(C3DVector(10, 0, 0));
    mover->Update(0.1f);
    // The full 10 units, which leaves the front of the camera's box at 60, inside the wall.
    ExpectNear(mover->GetOwner()->GetPosition(), C3DVector(10, 0, 0), 1e-4f);
    EXPECT_TRUE(heard.Heard.empty());
    mover->UnregisterEventListener(heard);
}

TEST_F(CameraPhysicsTest, SentToAPositionItKeepsHeadingThere)
{
    CObjectComponent_CameraPhysics* mover = Camera<CObjectComponent_CameraPhysics>();
    auto* camera = static_cast<CStandardCamera*>(mover->GetOwner());
    // The target is reached in one update, so this move is not held to the 20-per-update ramp.
    camera->MoveToPosition(C3DVector(30, -20, 7));
    mover->Update(0.1f);
    ExpectNear(camera->GetPosition(), C3DVector(30, -20, 7), 1e-4f);
    // The position target outranks a commanded velocity: two more updates leave the camera where
    // it was sent.
    mover->SetVelocity(C3DVector(100, 0, 0));
    mover->Update(0.1f);
    mover->Update(0.1f);
    ExpectNear(camera->GetPosition(), C3DVector(30, -20, 7), 1e-4f);
}

TEST_F(CameraPhysicsTest, SweptBoxComesFromTheBoxPrimitiveOrTheOrthographicBounds)
{
    CObjectComponent_CameraPhysics* plain = Camera<CObjectComponent_CameraPhysics>();
    // The default size, used when the XML gives neither a box nor orthographic bounds.
    ExpectNear(plain->GetSweptBoxHalfExtents(), C3DVector(50, 50, 55));

    CObjectComponent_CameraPhysics* boxed =
        Camera<CObjectComponent_CameraPhysics>(C3DVector(), BoxXml(C3DVector(30, 40, 20)));
    // Both horizontal extents are half the diagonal of the 30 by 40 base, sqrt(900 + 1600) / 2 =
    // 25, so the box covers the base at any heading. The height is simply halved.
    ExpectNear(boxed->GetSweptBoxHalfExtents(), C3DVector(25, 25, 10), 1e-4f);

    CObjectComponent_CameraPhysics* ortho =
        Camera<CObjectComponent_CameraPhysics>(C3DVector(), "<c use_ortho_bounds='true'/>");
    EXPECT_TRUE(ortho->UseOrthoBounds);
    // Set after the mover was created and still counted, so the extents follow the camera's
    // present bounds.
    static_cast<CStandardCamera*>(ortho->GetOwner())->SetOrthoBoundsExtent(C2DVector(800, 600));
    ExpectNear(ortho->GetSweptBoxHalfExtents(), C3DVector(680, 300, 1000), 1e-3f);

    CXmlElement written{CString("c")};
    ortho->WriteToXML(written, true);
    // The fallback is false, so true can only come from an attribute that was written.
    EXPECT_TRUE(written.getBoolAttribute("use_ortho_bounds", false));
}

TEST_F(CameraPhysicsTest, TheSpaceMoverFliesThroughWallsAndReportsEach)
{
    // One wall blocks cameras and the other does not; this mover must report both.
    Wall(true, 65.0f, "near");
    Wall(false, 165.0f, "far");
    CObjectComponent_SpaceCameraPhysics* mover = Camera<CObjectComponent_SpaceCameraPhysics>();
    CPhysicsRecordingListener heard;
    mover->RegisterEventListener(heard);
    mover->SetVelocity(C3DVector(2000, 0, 0));
    mover->Update(0.1f);
    // 2000 * 0.1 = 200, past both walls and at full speed from the first update, with no ramp.
    ExpectNear(mover->GetOwner()->GetPosition(), C3DVector(200, 0, 0), 1e-3f);
    ExpectNear(mover->GetCurrentVelocity(), C3DVector(2000, 0, 0), 1e-2f);
    int near = 0, far = 0;
    // Counts only the two collision lines, so other events do not matter, but reporting a wall
    // twice would fail.
    for (const std::string& line : heard.Heard)
    {
        near += line == "Collision(camera,near)";
        far += line == "Collision(camera,far)";
    }
    EXPECT_EQ(near, 1);
    EXPECT_EQ(far, 1);

    // No time: it stays, and its velocity is the last one rather than a division by zero.
    mover->Update(0.0f);
    ExpectNear(mover->GetOwner()->GetPosition(), C3DVector(200, 0, 0), 1e-3f);
    ExpectNear(mover->GetCurrentVelocity(), C3DVector(2000, 0, 0), 1e-2f);
    mover->UnregisterEventListener(heard);
}
