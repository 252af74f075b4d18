// The cameras that follow a focus object: the rigid fixed-offset camera, the chase camera with its distance band and
// the overhead strategy camera with its per-update steps.

#include "framework/camera/Camera_Rts.h"
#include "framework/camera/Camera_ThirdPerson.h"
#include "framework/camera/Camera_ThirdPersonFixed.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObject.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Matrix.h"
#include "framework/math/Quaternion.h"
#include "support/StdoutCapture.h"
#include "support/VectorNear.h"
#include "support/XmlText.h"
#include "support/EulerAngles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Each test places a focus object, gives it to a camera and compares the camera's position and
// view after SetFocusObject or Update with values worked out by hand. Without a physics body the
// camera moves itself; with one attached it only hands the body a target or a velocity and stays
// where it is. The chase camera scales its movement by the frame time, while the strategy camera
// moves by a fixed step and a fixed share per update. Settings are also read from XML, written and
// read back.
const float HalfTurn = 3.14159265f;

CSmartPointer<CWorldObject> NewFocus(const C3DVector& position)
{
    CSmartPointer<CWorldObject> focus = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
    focus->SetPosition(position);
    return focus;
}

// The class record is passed separately because it cannot be derived from T; here it only supplies
// the unique name.
template <class T> CSmartPointer<T> NewCamera(CClass& record)
{
    return new T(record.GetUniqueObjectName());
}

// Attach the body before SetFocusObject: the fixed camera already places itself in that call, and
// with a body it must not. The returned pointer is for reading what the camera handed over.
CObjectComponent_Physics* AttachBody(CWorldObject& owner)
{
    auto* body = new CObjectComponent_Physics(Class_CObjectComponent_Physics.GetUniqueObjectName());
    CaptureStdoutOf([&] { owner.AddObjectComponent(*body, true); });
    return body;
}
} // namespace

TEST(FixedThirdPersonCamera, IsAPlayerCameraButNoChaseCamera)
{
    CSmartPointer<CCamera_ThirdPersonFixed> camera = NewCamera<CCamera_ThirdPersonFixed>(Class_CCamera_ThirdPersonFixed);
    EXPECT_TRUE(camera->GetClass().IsA(Class_CPlayerCamera));
    // Despite the similar name it does not derive from the chase camera, so code that tests for
    // CCamera_ThirdPerson does not catch it.
    EXPECT_FALSE(camera->GetClass().IsA(Class_CCamera_ThirdPerson));
}

TEST(FixedThirdPersonCamera, SitsAtTheFocusPointPlusTheOffsetLookingBackAlongIt)
{
    CSmartPointer<CWorldObject> focus = NewFocus(C3DVector(10, 20, 30));
    CSmartPointer<CCamera_ThirdPersonFixed> camera = NewCamera<CCamera_ThirdPersonFixed>(Class_CCamera_ThirdPersonFixed);
    camera->SetFocusOffset(C3DVector(0, 0, 5));
    camera->SetFocusObject(focus.Get());
    // No Update has run: setting the focus already places the camera. The focus point is (10, 20,
    // 30 + 5), and the default offset adds 100 on each axis.
    ExpectNear(camera->GetPosition(), C3DVector(110, 120, 135), 1e-3f);
    const CEulerRotation angles = Angles(camera->GetRotation());
    // The view runs along (-1, -1, -1), so the yaw is atan2(-1, -1) = -135 degrees and the pitch
    // is asin(1 / sqrt(3)) = 35.26 degrees. A positive pitch looks down.
    EXPECT_NEAR(angles.Yaw, -135.0f * HalfTurn / 180.0f, 1e-3f);
    EXPECT_NEAR(angles.Pitch, 35.26f * HalfTurn / 180.0f, 1e-3f);
    ExpectNear(camera->GetRotation().RotateVector(C3DVector(1, 0, 0)), C3DVector(-1, -1, -1) * (1.0f / std::sqrt(3.0f)),
               1e-4f);

    // Rigid: the focus moves, the next update follows it at once.
    focus->SetPosition(C3DVector(-50, 0, 0));
    camera->Update(0.1f);
    // (-50, 0, 0) plus the focus offset (0, 0, 5) plus (100, 100, 100). The whole distance is
    // covered in one update, without easing.
    ExpectNear(camera->GetPosition(), C3DVector(50, 100, 105), 1e-3f);
}

TEST(FixedThirdPersonCamera, ReadsItsOffsetAndMovementAsTheLastElementsSay)
{
    CSmartPointer<CWorldObject> focus = NewFocus(C3DVector(1, 2, 3));
    struct Case
    {
        const char* xml;
        C3DVector position;
        float yaw;
        bool facesDown;
        bool identity;
    } const cases[] = {
        // Only "z": straight above, facing down with yaw 0.
        {"<object><Offset x='7' y='8' z='9'/><Offset z='300'/></object>", C3DVector(1, 2, 303), 0.0f, true, false},
        // Offset 0 looking at the target: on the focus point, the identity rotation.
        {"<object><Offset/></object>", C3DVector(1, 2, 3), 0.0f, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        CSmartPointer<CCamera_ThirdPersonFixed> camera =
            NewCamera<CCamera_ThirdPersonFixed>(Class_CCamera_ThirdPersonFixed);
        camera->ReadFromXML(*Parse(c.xml));
        camera->SetFocusObject(focus.Get());
        ExpectNear(camera->GetPosition(), c.position, 1e-3f);
        EXPECT_NEAR(Angles(camera->GetRotation()).Yaw, c.yaw, 1e-4f);
        if (c.facesDown)
            ExpectNear(camera->GetRotation().RotateVector(C3DVector(1, 0, 0)), C3DVector(0, 0, -1), 1e-4f);
        if (c.identity)
        {
            const CQuaternion r = camera->GetRotation();
            // W and -W describe the same rotation, hence the absolute value. For a unit
            // quaternion, 1 here means that X, Y and Z are 0.
            EXPECT_NEAR(std::fabs(r.W), 1.0f, 1e-6f);
        }
    }

    // "Movement" without "LookAtTarget" keeps it; with it, the camera no longer turns.
    CSmartPointer<CCamera_ThirdPersonFixed> camera = NewCamera<CCamera_ThirdPersonFixed>(Class_CCamera_ThirdPersonFixed);
    // Unlike Offset, a repeated Movement element changes only the attributes it names, so the
    // second one sets Speed and leaves LookAtTarget false.
    camera->ReadFromXML(*Parse("<object><Movement LookAtTarget='false'/><Movement Speed='4'/></object>"));
    EXPECT_FALSE(camera->LookAtTarget);
    EXPECT_FLOAT_EQ(camera->Speed, 4.0f);
    camera->SetFocusObject(focus.Get());
    const CQuaternion r = camera->GetRotation();
    // The camera sits at the default offset and would have to turn to see the focus; the identity
    // rotation shows that LookAtTarget suppressed it.
    EXPECT_NEAR(r.W, 1.0f, 1e-6f);

    // What it writes reads back the same.
    camera->Offset = C3DVector(1.5f, -2.25f, 300);
    CXmlElement written{CString("object")};
    camera->WriteToXML(written, true);
    CSmartPointer<CCamera_ThirdPersonFixed> copy = NewCamera<CCamera_ThirdPersonFixed>(Class_CCamera_ThirdPersonFixed);
    copy->ReadFromXML(written);
    ExpectNear(copy->Offset, camera->Offset);
    EXPECT_FALSE(copy->LookAtTarget);
    EXPECT_FLOAT_EQ(copy->Speed, 4.0f);
}

TEST(FixedThirdPersonCamera, WithABodyOnlySetsTheMoveTarget)
{
    CSmartPointer<CWorldObject> focus = NewFocus(C3DVector(0, 0, 0));
    CSmartPointer<CCamera_ThirdPersonFixed> camera = NewCamera<CCamera_ThirdPersonFixed>(Class_CCamera_ThirdPersonFixed);
    camera->SetPosition(C3DVector(-5, -5, -5));
    CObjectComponent_Physics* body = AttachBody(*camera);
    camera->SetFocusObject(focus.Get());
    camera->Update(0.1f);
    // The position is still the starting one, while the body received the place the camera would
    // otherwise have jumped to: the focus plus (100, 100, 100).
    ExpectNear(camera->GetPosition(), C3DVector(-5, -5, -5));
    EXPECT_TRUE(body->IsMoveTargetSet());
    ExpectNear(body->GetMoveTarget(), C3DVector(100, 100, 100));
}

TEST(ThirdPersonCamera, ClosesAndBacksOffWithinTheBandWithoutOvershooting)
{
    struct Case
    {
        // The band's outer edge is 700 and Speed is 10 per second, so 0.1 s allows a step of 1.
        // From -700.5 a full step would reach -699.5, so it is cut short at -700. At 300 the
        // camera is too near and moves away by 1.
        float startX;   // focus at the origin, camera on -X at the target height
        float dt;
        float expectX;
    } const cases[] = {
        {-1000.0f, 0.1f, -999.0f},  // closes at Speed
        {-700.5f, 0.1f, -700.0f},   // stops on the band edge
        {-500.0f, 0.1f, -500.0f},   // inside the band
        {-300.0f, 0.1f, -301.0f},   // backs off
        {-1000.0f, 0.0f, -1000.0f}, // no time, no move
        {-1000.0f, -1.0f, -1000.0f},
    };
    CSmartPointer<CWorldObject> focus = NewFocus(C3DVector(0, 0, 0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.startX);
        SCOPED_TRACE(c.dt);
        CSmartPointer<CCamera_ThirdPerson> camera = NewCamera<CCamera_ThirdPerson>(Class_CCamera_ThirdPerson);
        // Z starts at the default height of 300, so height easing adds nothing and only the
        // distance rule shows.
        camera->SetPosition(C3DVector(c.startX, 0, 300));
        camera->SetFocusObject(focus.Get());
        // Read after SetFocusObject, so that only what Update does to the rotation is compared.
        const CQuaternion before = camera->GetRotation();
        camera->Update(c.dt);
        ExpectNear(camera->GetPosition(), C3DVector(c.expectX, 0, 300), 1e-3f);
        // A zero or negative frame time must leave the rotation alone as well as the position.
        if (c.dt <= 0.0f)
        {
            const CQuaternion after = camera->GetRotation();
            EXPECT_FLOAT_EQ(after.W, before.W);
            EXPECT_FLOAT_EQ(after.Z, before.Z);
        }
        else
            // Looks at the focus.
            EXPECT_GT(camera->GetRotation().RotateVector(C3DVector(1, 0, 0)).X, 0.0f);
    }
}

TEST(ThirdPersonCamera, EasesItsHeightInsideTheBand)
{
    CSmartPointer<CWorldObject> focus = NewFocus(C3DVector(0, 0, 0));
    CSmartPointer<CCamera_ThirdPerson> camera = NewCamera<CCamera_ThirdPerson>(Class_CCamera_ThirdPerson);
    camera->ReadFromXML(*Parse("<object><Offset Height='300'/><Movement/></object>"));
    camera->SetPosition(C3DVector(-500, 0, 0));
    camera->SetFocusObject(focus.Get());
    camera->Update(0.1f);
    // The height closes its gap in proportion to time: 300 * 0.1 = 30. At a distance of 500 the
    // camera is inside the band, so X stays.
    ExpectNear(camera->GetPosition(), C3DVector(-500, 0, 30), 1e-3f);
}

TEST(ThirdPersonCamera, WithABodyHandsOverAVelocityAndATurnAndStaysPut)
{
    CSmartPointer<CWorldObject> focus = NewFocus(C3DVector(0, 0, 0));
    CSmartPointer<CCamera_ThirdPerson> camera = NewCamera<CCamera_ThirdPerson>(Class_CCamera_ThirdPerson);
    camera->SetPosition(C3DVector(-1000, 0, 0));
    CObjectComponent_Physics* body = AttachBody(*camera);
    camera->SetFocusObject(focus.Get());
    camera->Update(0.1f);
    ExpectNear(camera->GetPosition(), C3DVector(-1000, 0, 0));
    // A velocity per second, not a step, so the frame time is not multiplied in: 10 toward the
    // focus because 1000 is beyond the band, and 300 upward, which is the whole height gap.
    ExpectNear(body->GetDesiredVelocity(), C3DVector(10, 0, 300), 1e-3f);
    EXPECT_TRUE(body->GetHasTargetRotation());
    EXPECT_GT(body->GetTargetRotation().RotateVector(C3DVector(1, 0, 0)).X, 0.0f);
}

TEST(ThirdPersonCamera, ReadsAndWritesItsBandAndSpeed)
{
    CSmartPointer<CCamera_ThirdPerson> camera = NewCamera<CCamera_ThirdPerson>(Class_CCamera_ThirdPerson);
    camera->ReadFromXML(*Parse("<object><Offset MinDistance='100' MaxDistance='200'/><Movement Speed='3'/></object>"));
    EXPECT_FLOAT_EQ(camera->MinDistance, 100.0f);
    EXPECT_FLOAT_EQ(camera->MaxDistance, 200.0f);
    // Height is not in the XML and keeps its default; attributes missing from Offset are not
    // zeroed here, as they are for the fixed camera.
    EXPECT_FLOAT_EQ(camera->Height, 300.0f);
    EXPECT_FLOAT_EQ(camera->Speed, 3.0f);
    CXmlElement written{CString("object")};
    camera->WriteToXML(written, true);
    // The copy is a strategy camera on purpose: it reads the same Offset and Movement elements
    // that the chase camera writes.
    CSmartPointer<CCamera_Rts> copy = NewCamera<CCamera_Rts>(Class_CCamera_Rts);
    copy->ReadFromXML(written);
    EXPECT_FLOAT_EQ(copy->MinDistance, 100.0f);
    EXPECT_FLOAT_EQ(copy->MaxDistance, 200.0f);
    EXPECT_FLOAT_EQ(copy->Speed, 3.0f);
}

TEST(StrategyCamera, StepsTowardItsGoalPointAndEasesItsHeight)
{
    CSmartPointer<CWorldObject> focus = NewFocus(C3DVector(0, 0, 0));
    {
        // Goal (-400, 0, 300): 600 away on the ground, inside the band; only the height eases.
        CSmartPointer<CCamera_Rts> camera = NewCamera<CCamera_Rts>(Class_CCamera_Rts);
        camera->SetPosition(C3DVector(-1000, 0, 0));
        camera->SetFocusObject(focus.Get());
        camera->Update(0.1f);
        // Each update closes 30% of the height gap: 300 * 0.3 = 90, then 90 + 210 * 0.3 = 153.
        ExpectNear(camera->GetPosition(), C3DVector(-1000, 0, 90), 1e-3f);
        camera->Update(0.1f);
        ExpectNear(camera->GetPosition(), C3DVector(-1000, 0, 153), 1e-2f);
        EXPECT_GT(camera->GetRotation().RotateVector(C3DVector(1, 0, 0)).X, 0.0f);
    }
    {
        CSmartPointer<CCamera_Rts> camera = NewCamera<CCamera_Rts>(Class_CCamera_Rts);
        camera->SetPosition(C3DVector(-2000, 0, 300));
        camera->SetFocusObject(focus.Get());
        camera->Update(0.1f);
        // 2000 is outside the band, so the camera moves one step of Speed, 10, along the ground.
        // At 0.1 s the chase camera would move only 1.
        ExpectNear(camera->GetPosition(), C3DVector(-1990, 0, 300), 1e-2f);
        // However long the frame, one step is at most Speed.
        camera->Update(100.0f);
        EXPECT_NEAR(camera->GetPosition().X, -1980.0f, 1e-2f);
    }
    {
        // A gap of 0.1 is not eased.
        CSmartPointer<CCamera_Rts> camera = NewCamera<CCamera_Rts>(Class_CCamera_Rts);
        camera->SetPosition(C3DVector(-1000, 0, 299.95f));
        camera->SetFocusObject(focus.Get());
        camera->Update(0.1f);
        // The gap is 300 - 299.95 = 0.05. Easing it by 30% would give 299.965, so an unchanged
        // height shows that small gaps are left alone.
        EXPECT_FLOAT_EQ(camera->GetPosition().Z, 299.95f);
    }
}

TEST(StrategyCamera, OnTheFocusOrOnTheGoalStaysFinite)
{
    CSmartPointer<CWorldObject> focus = NewFocus(C3DVector(0, 0, 0));
    // Both starts have no ground distance to the focus, so there is no horizontal direction to
    // normalise. Dividing by that zero length would put NaN or infinity into the position, and it
    // would carry over into later updates.
    const C3DVector starts[] = {C3DVector(0, 0, 0), C3DVector(0, 0, 300)};
    for (const C3DVector& start : starts)
    {
        CSmartPointer<CCamera_Rts> camera = NewCamera<CCamera_Rts>(Class_CCamera_Rts);
        camera->SetPosition(start);
        camera->SetFocusObject(focus.Get());
        camera->Update(0.1f);
        const C3DVector p = camera->GetPosition();
        EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z));
        // With no direction to go in, the camera must also not drift sideways.
        EXPECT_NEAR(p.X, 0.0f, 1e-4f);
    }
}
