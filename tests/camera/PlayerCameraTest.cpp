// Player cameras that look at their focus, their XML form, and the debug camera that flies under keys and the stick.

#include "framework/camera/ObjectComponent_DebugCameraInput.h"
#include "framework/camera/PlayerCamera.h"
#include "framework/core/World.h"
#include "framework/core/WorldObject.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputEvent.h"
#include "framework/input/InputControl_Float.h"
#include "framework/input/InputControl_Key.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Matrix.h"
#include "support/StdoutCapture.h"
#include "support/VectorNear.h"
#include "support/XmlText.h"
#include "support/EulerAngles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// Exercises the player camera and the debug input component without a running game. The first
// tests place a focus object by hand or through XML and read back the camera's rotation, focus and
// written elements. The fixture tests put key and stick states straight into the control map of
// CGameInput::InputManager, step the input component in fixed time slices and check where the
// camera ends up. That map is static and outlives a test, so the fixture releases its keys and the
// stick before and after the test body. CCountingCamera counts the calls of the focus hook.
class CCountingCamera : public CPlayerCamera
{
public:
    CCountingCamera() : CPlayerCamera(Class_CPlayerCamera.GetUniqueObjectName()) {}
    int Changes = 0;

protected:
    void OnFocusChanged() override { ++Changes; }
};

} // namespace

// [SECTION] Player camera

TEST(PlayerCamera, LooksAtItsFocusPlusTheOffset)
{
    CSmartPointer<CWorldObject> focus = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
    focus->SetPosition(C3DVector(100, 0, 0));
    CSmartPointer<CPlayerCamera> camera = new CPlayerCamera(Class_CPlayerCamera.GetUniqueObjectName());
    camera->SetFocusObject(focus.Get());
    // The camera stands at the origin and the focus lies on +X, which is the forward axis of an
    // unrotated camera, so the look rotation is identity.
    camera->Update(0.1f);
    EXPECT_TRUE(camera->GetRotation().IsIdentity());

    // The target becomes (100, 0, 100): as far up as ahead, hence atan(100 / 100) = 45 degrees, or
    // 0.7853982 radians.
    camera->SetFocusOffset(C3DVector(0, 0, 100));
    camera->Update(0.1f);
    // Pitched up by 45 degrees: a negative pitch raises the forward axis.
    EXPECT_NEAR(Angles(camera->GetRotation()).Pitch, -0.7853982f, 1e-4f);
    ExpectNear(camera->GetRotation().RotateVector(C3DVector(1, 0, 0)), C3DVector(0.70710678f, 0, 0.70710678f), 1e-3f);
    // The camera component sees what the viewports will see.
    EXPECT_NEAR(camera->GetCameraComponent()->GetCameraRotation().Y, camera->GetRotation().Y, 1e-6f);

    // A deleted focus leaves the rotation alone.
    const CQuaternion before = camera->GetRotation();
    // This drops the test's owning pointer. The camera's own link does not keep the object alive;
    // it reads as null from then on, and Update must cope with that.
    focus = nullptr;
    EXPECT_EQ(camera->GetFocusObject(), nullptr);
    camera->Update(0.1f);
    EXPECT_EQ(camera->GetRotation(), before);
}

// The hook runs once per setter call, not once per actual change: the same object set twice counts
// two, and the offset makes three. A shortcut for equal values in the setter would break this.
TEST(PlayerCamera, EverySetFocusTellsTheDerivedCamera)
{
    CSmartPointer<CWorldObject> focus = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
    CSmartPointer<CCountingCamera> camera = new CCountingCamera();
    camera->SetFocusObject(focus.Get());
    camera->SetFocusObject(focus.Get());
    camera->SetFocusOffset(C3DVector(1, 0, 0));
    EXPECT_EQ(camera->Changes, 3);
    EXPECT_EQ(camera->GetFocusObject(), focus.Get());
}

// The camera stands before object 7 in the text, so its reference cannot be resolved while the
// camera itself is being read. The link has to be made after the objects have been created.
TEST(PlayerCamera, AFocusReferenceIdBindsOnceTheLevelIsRead)
{
    std::unique_ptr<CXmlElement> level = Parse(
        "<world>"
        "<object class='CPlayerCamera' id='1'><FocusObject reference_id='7'/></object>"
        "<object class='CWorldObject' id='7'><Position x='4' y='5' z='6'/></object>"
        "</world>");
    CWorld world;
    CaptureStdoutOf([&] { world.InitFromXml(*level); });
    CPlayerCamera* camera = nullptr;
    CWorldObjectBase* target = nullptr;
    for (const auto& object : world.GetObjects())
    {
        // The camera is a world object too, so the cast has to be tried first; otherwise it could
        // be taken for the target. Null entries are skipped.
        if (auto* found = dynamic_cast<CPlayerCamera*>(object.Get()))
            camera = found;
        else if (object)
            target = object.Get();
    }
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(camera->GetFocusObject(), target);
    EXPECT_TRUE(camera->GetAutoFindTarget());
}

TEST(PlayerCamera, WritesItsFocusAndAnAutoFindTargetChild)
{
    CSmartPointer<CPlayerCamera> camera = new CPlayerCamera(Class_CPlayerCamera.GetUniqueObjectName());
    CXmlElement written(CString("object"));
    camera->WriteToXML(written, true);
    const CXmlElement* autoFind = written.getChildByName(CString("AutoFindTarget"));
    ASSERT_NE(autoFind, nullptr);
    EXPECT_EQ(autoFind->getStringAttribute("enabled", CString::EmptyString), CString("true"));
    const CXmlElement* focus = written.getChildByName(CString("FocusObject"));
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->getStringAttribute("reference_name", CString("unset")), CString(""));
    EXPECT_NE(written.getChildByName(CString("OrthoBounds")), nullptr);

    std::unique_ptr<CXmlElement> element = Parse("<object><AutoFindTarget enabled='false'/></object>");
    // Reading goes into the same camera that has just written "true", so the false afterwards must
    // come from the element.
    CaptureStdoutOf([&] { camera->ReadFromXML(*element); });
    EXPECT_FALSE(camera->GetAutoFindTarget());
}

// [SECTION] Debug camera

class DebugCameraTest : public testing::Test
{
protected:
    // The control map has to be filled before Release, which looks its controls up there. W stands
    // for the whole set: if it is present, the controls are not added again.
    void SetUp() override
    {
        // The game input component fills the map when a game starts; these tests run without one.
        if (!CGameInput::InputManager.GetControlMap().GetControl(EGameInputControl_Key_W))
            CGameInput::AddControls(CGameInput::InputManager.GetControlMap());
        Camera = new CPlayerCamera(Class_CPlayerCamera.GetUniqueObjectName());
        Input = new CObjectComponent_DebugCameraInput(Class_CObjectComponent_PlayerInput.GetUniqueObjectName());
        // Input stays a plain pointer that the fixture does not delete, so it may be used only
        // while Camera holds the component.
        Camera->AddObjectComponent(*Input, true);
        Release();
    }
    void TearDown() override { Release(); }

    static void Release()
    {
        for (EGameInputControl key : {EGameInputControl_Key_W, EGameInputControl_Key_S, EGameInputControl_Key_A,
                                      EGameInputControl_Key_D})
            Key(key, false);
        Stick(0.0f, 0.0f);
    }
    // A control that is missing or of another type is skipped silently, since dynamic_cast of a
    // null pointer yields null. A test relying on such a key would see a camera that does not
    // move.
    static void Key(EGameInputControl control, bool down)
    {
        if (auto* key = dynamic_cast<CInputControl_Key*>(CGameInput::InputManager.GetControlMap().GetControl(control)))
            key->UpdateKeyState(down);
    }
    static void Stick(float x, float y)
    {
        CControlMap& controls = CGameInput::InputManager.GetControlMap();
        if (auto* axis = dynamic_cast<CInputControl_Float*>(controls.GetControl(EGameInputControl_Controller_Analog_XAxis)))
            axis->Value = x;
        if (auto* axis = dynamic_cast<CInputControl_Float*>(controls.GetControl(EGameInputControl_Controller_Analog_YAxis)))
            axis->Value = y;
    }
    // The added 0.5 rounds the step count, so a quotient such as 4.9999 for 0.25 / 0.05 still
    // gives 5 steps. Only the input component is updated here, not the camera.
    void Run(float seconds, float step = 0.05f)
    {
        for (int i = 0; i < static_cast<int>(seconds / step + 0.5f); ++i)
            Input->Update(step);
    }

    CSmartPointer<CPlayerCamera> Camera;
    CObjectComponent_DebugCameraInput* Input = nullptr;
};

TEST_F(DebugCameraTest, WMovesForwardAndSWinsOverIt)
{
    Key(EGameInputControl_Key_W, true);
    Run(0.5f);
    // Half a second gives 400 units, a speed of 800 units per second.
    ExpectNear(Camera->GetPosition(), C3DVector(400, 0, 0), 1e-2f);
    // W stays down. If the two keys cancelled out, the camera would remain at 400; instead it goes
    // back 0.25 * 800 = 200 units.
    Key(EGameInputControl_Key_S, true);
    Run(0.25f);
    ExpectNear(Camera->GetPosition(), C3DVector(200, 0, 0), 1e-2f);
    // The camera component takes the placement up in its own update.
    Camera->GetCameraComponent()->Update(0.0f);
    ExpectNear(Camera->GetCameraComponent()->GetCameraPosition(), C3DVector(200, 0, 0), 1e-2f);
}

TEST_F(DebugCameraTest, TheStickTurnsBeyondItsDeadZoneAndThePitchStopsAtItsLimit)
{
    // Both axes are deflected, but within the dead zone, so a full second must leave the rotation
    // exactly at identity.
    Stick(0.1f, -0.1f);
    Run(1.0f);
    EXPECT_TRUE(Camera->GetRotation().IsIdentity());
    Stick(0.0f, 1.0f);
    Run(2.0f);
    EXPECT_NEAR(Angles(Camera->GetRotation()).Pitch, CObjectComponent_DebugCameraInput::PitchLimit, 1e-4f);
    // The pitch starts at the positive limit here, so these two seconds have to cover the range
    // from one limit to the other.
    Stick(0.0f, -1.0f);
    Run(2.0f);
    EXPECT_NEAR(Angles(Camera->GetRotation()).Pitch, -CObjectComponent_DebugCameraInput::PitchLimit, 1e-4f);
}

TEST_F(DebugCameraTest, SidewaysMotionSlowsWithThePitchAndTurningLevelsTheRoll)
{
    // The cosine of 60 degrees is 0.5, so one second sideways covers 800 * 0.5 = 400 units instead
    // of 800.
    Camera->SetRotation(CQuaternion(CEulerRotation(0.0f, 60.0f * 3.1415927f / 180.0f, 0.0f)));
    Key(EGameInputControl_Key_D, true);
    Run(1.0f);
    // Right of a camera looking along +X is -Y.
    ExpectNear(Camera->GetPosition(), C3DVector(0, -400, 0), 1e-1f);
    Key(EGameInputControl_Key_D, false);

    Camera->SetRotation(CQuaternion(CEulerRotation(0.0f, 0.0f, 0.5f)));
    // Without stick input the roll is kept. It is the turn further down that removes it, and a
    // single 0.05 second step is enough.
    Run(0.1f);
    EXPECT_NEAR(Angles(Camera->GetRotation()).Roll, 0.5f, 1e-4f);
    Stick(0.5f, 0.0f);
    Run(0.05f);
    EXPECT_NEAR(Angles(Camera->GetRotation()).Roll, 0.0f, 1e-5f);
    // One step at half deflection: 0.05 * pi * 0.5 * 4 is about 0.314 radians.
    EXPECT_NEAR(Angles(Camera->GetRotation()).Yaw, 0.05f * 3.1415927f * 0.5f * 4.0f, 1e-4f);
}

// The component takes its input from the control map during Update, as the tests above show, so it
// has no need to claim the event.
TEST_F(DebugCameraTest, NeverConsumesAnInputEvent)
{
    EXPECT_FALSE(Input->OnInputEvent(CInputEvent(nullptr, EGameInputControl_Key_W)));
}
