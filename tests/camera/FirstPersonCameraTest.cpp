// The first-person camera: it sits on its focus plus a world-space offset, takes its rotation, banks toward the
// device roll by a fixed share per update, and never looks at its focus.

#include "framework/camera/Camera_FirstPerson.h"
#include "framework/core/WorldObject.h"
#include "framework/game/GameFramework.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControl_Float.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Matrix.h"
#include "framework/math/Quaternion.h"
#include "support/StdoutCapture.h"
#include "support/TempWorkingFolder.h"
#include "support/XmlText.h"
#include "support/EulerAngles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
class FirstPersonCameraTest : public testing::Test
{
protected:
    // The framework registers the controls.
    void SetUp() override
    {
        CaptureStdoutOf([] { NewTestFramework(); });
        SetDeviceRoll(0.0f);
    }
    void TearDown() override
    {
        SetDeviceRoll(0.0f);
        CaptureStdoutOf([] { CGameFramework::Game = nullptr; });
    }
    static void SetDeviceRoll(float value)
    {
        auto* roll = dynamic_cast<CInputControl_Float*>(
            CGameInput::InputManager.GetControlMap().GetControl(EGameInputControl_Controller_Orientation_Roll));
        ASSERT_NE(roll, nullptr);
        roll->Value = value;
    }
    static CSmartPointer<CCamera_FirstPerson> NewCamera()
    {
        return new CCamera_FirstPerson(Class_CCamera_FirstPerson.GetUniqueObjectName());
    }

    CTempWorkingFolder Folder;
};
} // namespace

TEST_F(FirstPersonCameraTest, SitsOnItsFocusPlusTheOffsetAndTakesItsRotationWithoutLookingAtIt)
{
    CSmartPointer<CWorldObject> focus = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
    const CQuaternion turned(CEulerRotation(1.0f, 0.2f, 0.0f));
    focus->SetPositionAndRotation(C3DVector(100, -20, 3), turned);

    // Without "OwnerOffset" it sits exactly on the focus.
    CSmartPointer<CCamera_FirstPerson> camera = NewCamera();
    camera->ReadFromXML(*Parse("<object class='CCamera_FirstPerson'/>"));
    camera->SetFocusObject(focus.Get());
    camera->SetFocusOffset(C3DVector(0, 0, 1000));
    camera->Update(0.1f);
    EXPECT_EQ(camera->GetPosition().X, 100.0f);
    EXPECT_EQ(camera->GetPosition().Y, -20.0f);
    EXPECT_EQ(camera->GetPosition().Z, 3.0f);
    // The focus's rotation, not a look at the focus point.
    const CEulerRotation angles = Angles(camera->GetRotation());
    EXPECT_NEAR(angles.Yaw, 1.0f, 1e-4f);
    EXPECT_NEAR(angles.Pitch, 0.2f, 1e-4f);
    EXPECT_NEAR(angles.Roll, 0.0f, 1e-4f);

    // Only "z": (0, 0, z), added in world axes whatever the focus's rotation.
    camera->ReadFromXML(*Parse("<object class='CCamera_FirstPerson'><OwnerOffset z='12.5'/></object>"));
    EXPECT_EQ(camera->OwnerOffset.X, 0.0f);
    EXPECT_EQ(camera->OwnerOffset.Y, 0.0f);
    EXPECT_EQ(camera->OwnerOffset.Z, 12.5f);
    camera->Update(0.1f);
    EXPECT_EQ(camera->GetPosition().Z, 15.5f);
    EXPECT_EQ(camera->GetPosition().X, 100.0f);

    // Written after the player camera's settings, to 4 decimals, and read back so.
    camera->OwnerOffset = C3DVector(1.23456f, -2.0f, 0.00004f);
    CXmlElement written(CString("object"));
    camera->WriteToXML(written, true);
    const CXmlElement* offset = written.getChildByName(CString("OwnerOffset"));
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->getNextElement(), nullptr);
    ASSERT_NE(written.getChildByName(CString("FocusObject")), nullptr);
    CSmartPointer<CCamera_FirstPerson> copy = NewCamera();
    copy->ReadFromXML(written);
    EXPECT_NEAR(copy->OwnerOffset.X, 1.2346f, 1e-6f);
    EXPECT_EQ(copy->OwnerOffset.Y, -2.0f);
    EXPECT_EQ(copy->OwnerOffset.Z, 0.0f);
}

TEST_F(FirstPersonCameraTest, TheRollEasesThirtyPercentTowardTheDeviceRollPerUpdateWhateverTheFrameTime)
{
    // No focus: the camera's own roll carries over.
    CSmartPointer<CCamera_FirstPerson> camera = NewCamera();
    camera->SetRotation(CQuaternion(CEulerRotation(0.5f, 0.1f, 1.0f)));
    const float frameTimes[] = {0.001f, 10.0f, 0.0f};
    float expected = 1.0f;
    for (float dt : frameTimes)
    {
        camera->Update(dt);
        expected *= 0.7f;
        EXPECT_NEAR(Angles(camera->GetRotation()).Roll, expected, 1e-4f);
        EXPECT_NEAR(Angles(camera->GetRotation()).Yaw, 0.5f, 1e-4f);
        EXPECT_NEAR(Angles(camera->GetRotation()).Pitch, 0.1f, 1e-4f);
    }

    // Matching a level focus: every update starts again from the focus, so the view banks by 30% of the device roll.
    CSmartPointer<CWorldObject> focus = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
    camera->SetFocusObject(focus.Get());
    SetDeviceRoll(0.5f);
    for (int i = 0; i < 3; ++i)
    {
        camera->Update(0.016f);
        EXPECT_NEAR(Angles(camera->GetRotation()).Roll, -0.15f, 1e-4f);
    }
    // Without the device roll nothing banks.
    camera->ApplyDeviceRoll = false;
    camera->Update(0.016f);
    EXPECT_NEAR(Angles(camera->GetRotation()).Roll, 0.0f, 1e-5f);
}

TEST_F(FirstPersonCameraTest, AViewStraightDownStartsFromNoRollAndKeepsItsHeading)
{
    CSmartPointer<CCamera_FirstPerson> camera = NewCamera();
    const float halfPi = 1.5707964f;
    camera->SetRotation(CQuaternion(CEulerRotation(0.3f, halfPi, 0.0f)));
    const CMatrix3 before(camera->GetRotation());
    ASSERT_GE(std::fabs(before.M[0][2]), 0.9999f);
    camera->Update(0.016f);
    const CMatrix3 after(camera->GetRotation());
    // Still looking down, its left axis where the yaw atan2(-m10, m11) puts it: no flip.
    EXPECT_NEAR(after.M[0][2], before.M[0][2], 1e-4f);
    const float yaw = std::atan2(-before.M[1][0], before.M[1][1]);
    EXPECT_NEAR(yaw, 0.3f, 1e-4f);
    EXPECT_NEAR(after.M[1][0], -std::sin(yaw), 1e-4f);
    EXPECT_NEAR(after.M[1][1], std::cos(yaw), 1e-4f);
    EXPECT_NEAR(after.M[1][2], 0.0f, 1e-4f);
}
