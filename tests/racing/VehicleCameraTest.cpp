// The camera that follows a car: its modes read from "CamMode" elements (bad indexes refused), the chase view's
// lagging yaw and speed zoom, the inside view on the car's yaw, the tilt lean, the fallback mode and the update that
// an owner can take over.

#include "components/ComponentWorldSupport.h"

#include "Components/Camera_WheeledVehicle.h"
#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "framework/core/ClassManager.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControl_Float.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// Mode 0 a chase view behind and above the car, mode 1 a view from inside.
const char* const TwoModes = "<c><CamMode index='0' x='-300' y='0' z='120' external='true'/>"
                             "<CamMode index='1' x='10' y='-20' z='40' external='false'/></c>";

// Fixture that puts a car with vehicle physics in front of a camera and steps both by hand. The
// usual run of a test is settings, then Place, then MakeCamera, then Run, after which the camera's
// position, angles and zoom are read back.
class VehicleCameraTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        // The roll control belongs to the static input manager and so outlives a test; it is
        // zeroed here and again in TearDown, so that a tilt set by one test cannot lean the camera
        // of the next.
        SetRoll(0.0f);
        // A car outside any world: nothing moves it but the test.
        Car = new CWorldObject(CIndexedString(CString("car"), CIndexedString::NoNumber));
        Vehicle = new CObjectComponent_WheeledVehiclePhysics(CIndexedString(CString("car"), CIndexedString::NoNumber));
        CaptureStdoutOf([&] { Car->AddObjectComponent(*Vehicle, true); });
    }
    void TearDown() override
    {
        // The camera is let go before the car it follows, and both before the base fixture takes
        // its own state down.
        SetRoll(0.0f);
        Camera = nullptr;
        Car = nullptr;
        ComponentWorldTest::TearDown();
    }
    // The cast is to a reference, so a control of another type throws std::bad_cast and fails the
    // test instead of leaving the roll silently unset.
    static void SetRoll(float value)
    {
        dynamic_cast<CInputControl_Float&>(
            *CGameInput::InputManager.GetControlMap().GetControl(EGameInputControl_Controller_Orientation_Roll))
            .Value = value;
    }
    static void SetSetting(const char* path, int value)
    {
        CGameFramework::Game->GetGameProperties().SetProperty(CString(path), CProperty_Int(value));
    }
    // A camera with the modes, following the car.
    CCamera_WheeledVehicle* MakeCamera(const char* xml = TwoModes)
    {
        // Assigning to the smart pointer drops the former camera, so a loop that calls this begins
        // each case with a new one and carries no lag, zoom or lean over from the case before.
        Camera = new CCamera_WheeledVehicle(CIndexedString(CString("cam"), CIndexedString::NoNumber));
        Camera->ReadFromXML(*Parse(xml));
        Camera->SetFocusObject(Car.Get());
        return Camera.Get();
    }
    void Place(const C3DVector& position, float yaw)
    {
        // Only the yaw is set; pitch and roll stay 0, so a pitch or roll seen on the camera is its
        // own and not the car's.
        Car->SetPositionAndRotation(position, CQuaternion(CEulerRotation(yaw, 0.0f, 0.0f)));
    }
    // Steps the camera through SpecialUpdate, not Update. The time covered is frames times dt:
    // Run(60, 0.01f) is 0.6 s.
    void Run(int frames, float dt)
    {
        for (int i = 0; i < frames; ++i)
            Camera->SpecialUpdate(dt);
    }
    CEulerRotation CameraAngles() const { return Camera->GetRotation().ToEuler(); }

    CSmartPointer<CWorldObject> Car;
    // A plain pointer to the component added to Car; it is used only while Car is held.
    CObjectComponent_WheeledVehiclePhysics* Vehicle = nullptr;
    CSmartPointer<CCamera_WheeledVehicle> Camera;
};

TEST_F(VehicleCameraTest, IsRegisteredUnderTheFirstPersonCameraAndNamedByItsOwnClass)
{
    const CClass* record = CClass::GetClassManager()->GetClassFromName("CCamera_WheeledVehicle");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetParent(), &Class_CCamera_FirstPerson);
    std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName("CCamera_WheeledVehicle"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&made->GetClass(), record);
    // Searching backward from position 0 can match only at the start, so this is a prefix test
    // that leaves room for whatever follows the class name.
    EXPECT_EQ(std::string(made->GetName().GetString().c_str()).rfind("CCamera_WheeledVehicle", 0), 0u);
}

TEST_F(VehicleCameraTest, ConstructionMakesTheCameraModeSettingWithZeroAndKeepsAPlayersChoice)
{
    MakeCamera();
    const auto* made = CGameFramework::Game->GetGameProperties().GetProperty<CProperty_Int>(
        CString("settings.controls.cameramode"), false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetValue(), 0);
    EXPECT_EQ(CGameFramework::Game->GetGameProperties().GetProperty(CString("settings.controls.controlmode"),
                                                                     PropertyType_Null),
              nullptr)
        << "the control mode is only read";

    // The setting now exists with the value 1. Making another camera must not put the initial 0
    // back over it, and one step later the camera must be in mode 1.
    SetSetting("settings.controls.cameramode", 1);
    MakeCamera();
    Run(1, 0.01f);
    EXPECT_EQ(Camera->GetCurrentModeIndex(), 1);
}

TEST_F(VehicleCameraTest, CamModeElementsSizeTheListAndBadIndexesAreLoggedAndIgnored)
{
    // The size of the list is the last accepted index plus one. Indexes 2, 1, 0 resize it to 3,
    // then 2, then 1, and the mode left has the offset of the last element, 3. Index 255 is the
    // highest accepted and gives 256 modes. An element without an index counts as index 0.
    const struct
    {
        const char* Xml;
        size_t Modes;
        int Warnings;
        float FirstX;
    } cases[] = {
        // Each element resizes the list: descending indexes leave one mode.
        {"<c><CamMode index='2' x='1'/><CamMode index='1' x='2'/><CamMode index='0' x='3'/></c>", 1, 0, 3},
        {"<c><CamMode index='0' x='4'/><CamMode index='255'/></c>", 256, 0, 4},
        // Below 0 would write before the list; a huge index would allocate gigabytes.
        {"<c><CamMode index='0' x='3'/><CamMode index='-1' x='9'/><CamMode index='256'/>"
         "<CamMode index='2000000000'/></c>",
         1, 3, 3},
        {"<c><CamMode/></c>", 1, 0, 0},
    };
    for (const auto& c : cases)
    {
        CCamera_WheeledVehicle camera(CIndexedString(CString("cam"), CIndexedString::NoNumber));
        const std::string log = CaptureStdoutOf([&] { camera.ReadFromXML(*Parse(c.Xml)); });
        EXPECT_EQ(camera.GetCameraModes().size(), c.Modes) << c.Xml;
        int warnings = 0;
        // Counts the refusals by searching on from one character past the last match. The third
        // case has three bad indexes, -1, 256 and 2000000000, and so must log three lines while
        // the one good mode stays as it was.
        for (size_t at = log.find("is outside 0..255 and is ignored"); at != std::string::npos;
             at = log.find("is outside 0..255 and is ignored", at + 1))
            ++warnings;
        EXPECT_EQ(warnings, c.Warnings) << c.Xml << "\n" << log;
        // Stops here on an empty list, since the next line reads element 0.
        ASSERT_FALSE(camera.GetCameraModes().empty());
        EXPECT_FLOAT_EQ(camera.GetCameraModes()[0].Offset.X, c.FirstX) << c.Xml;
    }
    CCamera_WheeledVehicle camera(CIndexedString(CString("cam"), CIndexedString::NoNumber));
    const std::string log = CaptureStdoutOf([&] { camera.ReadFromXML(*Parse("<c><CamMode index='-1'/></c>")); });
    EXPECT_NE(log.find("WARNING: camera cam: CamMode index -1 is outside 0..255 and is ignored\n"), std::string::npos)
        << log;
}

TEST_F(VehicleCameraTest, ModesKeepTheirExternalFlagUnlessGivenAndTravelThroughXml)
{
    CCamera_WheeledVehicle camera(CIndexedString(CString("cam"), CIndexedString::NoNumber));
    camera.ReadFromXML(*Parse(TwoModes));
    // Re-read without "external": each mode keeps its flag; the offsets default to 0.
    camera.ReadFromXML(*Parse("<c><CamMode index='0' x='5'/><CamMode index='1'/></c>"));
    ASSERT_EQ(camera.GetCameraModes().size(), 2u);
    EXPECT_TRUE(camera.GetCameraModes()[0].External);
    EXPECT_FALSE(camera.GetCameraModes()[1].External);
    ExpectNear(camera.GetCameraModes()[0].Offset, C3DVector(5, 0, 0));

    CCamera_WheeledVehicle written(CIndexedString(CString("cam"), CIndexedString::NoNumber));
    written.ReadFromXML(*Parse(TwoModes));
    // An offset that is not zero, so that finding it again in the camera read below shows it
    // travelled through the XML.
    written.OwnerOffset = C3DVector(1, 2, 3);
    CXmlElement element(CString("object"));
    written.WriteToXML(element, true);
    const std::string text = ToText(element);
    EXPECT_NE(text.find("<CamMode"), std::string::npos) << text;

    CCamera_WheeledVehicle read(CIndexedString(CString("cam"), CIndexedString::NoNumber));
    read.ReadFromXML(element);
    ASSERT_EQ(read.GetCameraModes().size(), 2u);
    ExpectNear(read.GetCameraModes()[0].Offset, C3DVector(-300, 0, 120));
    ExpectNear(read.GetCameraModes()[1].Offset, C3DVector(10, -20, 40));
    EXPECT_TRUE(read.GetCameraModes()[0].External);
    EXPECT_FALSE(read.GetCameraModes()[1].External);
    ExpectNear(read.OwnerOffset, C3DVector(1, 2, 3));
}

TEST_F(VehicleCameraTest, AnInsideViewSitsAtTheRotatedOffsetAndLooksAlongTheCarsYaw)
{
    SetSetting("settings.controls.cameramode", 1);
    Place(C3DVector(100, 200, 30), 0.7f);
    MakeCamera();
    Run(1, 1.0f / 30);
    // The offset turns with the car before it is added. At yaw 0.7, (10, -20) becomes about (20.5,
    // -8.9), so the camera sits near (120.5, 191.1, 70).
    const C3DVector expected =
        C3DVector(100, 200, 30) + CQuaternion(CEulerRotation(0.7f, 0, 0)).RotateVector(C3DVector(10, -20, 40));
    ExpectNear(Camera->GetPosition(), expected, 1e-3f);
    const CEulerRotation angles = CameraAngles();
    EXPECT_NEAR(angles.Yaw, 0.7f, 1e-5f);
    EXPECT_NEAR(angles.Pitch, 0.0f, 1e-5f);
    EXPECT_NEAR(angles.Roll, 0.0f, 1e-5f);
    ASSERT_NE(Camera->GetCameraMode(), nullptr);
    EXPECT_FALSE(Camera->GetCameraMode()->External);
    // The camera component has a position of its own, which must follow the camera object in the
    // same step.
    ExpectNear(Camera->GetCameraComponent()->GetCameraPosition(), expected, 1e-3f);
}

TEST_F(VehicleCameraTest, AChaseViewLagsASteadyTurnByTheYawRateOverSevenAndAHalfAndLooksDown)
{
    MakeCamera();
    // The gap closes at 7.5 times its size per second, so it settles where that equals the turn
    // rate: 1.2 / 7.5 = 0.16 rad. Two seconds in steps of 1 ms are long enough to settle, and the
    // total turn of 2.4 rad stays below pi, so the angles compare without a wrap.
    const float w = 1.2f;
    const float dt = 0.001f;
    float yaw = 0.0f;
    for (int i = 0; i < 2000; ++i)
    {
        yaw += w * dt;
        Place(C3DVector(), yaw);
        Camera->SpecialUpdate(dt);
    }
    // Measured after the camera's step of the frame: the gap before it was w / 7.5 exactly.
    EXPECT_NEAR(yaw - Camera->GetFollowRotation().Yaw, w / 7.5f, 0.01f * w / 7.5f);
    // After its step the camera has closed another 0.75% of the gap, leaving about 0.1588 of 0.16;
    // the tolerance of 1%, 0.0016, covers that.
    EXPECT_NEAR(yaw - CameraAngles().Yaw, w / 7.5f, 0.01f * w / 7.5f);
    EXPECT_NEAR(CameraAngles().Pitch, 0.2617994f, 1e-4f) << "15 degrees down";
    // The camera orbits with the lagging rotation.
    ExpectNear(Camera->GetPosition(),
               CQuaternion(Camera->GetFollowRotation()).RotateVector(C3DVector(-300, 0, 120)), 1e-2f);
}

TEST_F(VehicleCameraTest, ALongFrameClosesTheYawGapWithoutOvershooting)
{
    MakeCamera();
    Place(C3DVector(), 1.0f);
    // At 7.5 per second, half a second asks for 3.75 times the gap. The share has to stop at the
    // whole gap, or the yaw would swing far past 1.0.
    Run(1, 0.5f);
    EXPECT_NEAR(Camera->GetFollowRotation().Yaw, 1.0f, 1e-5f);
}

TEST_F(VehicleCameraTest, TheZoomEasesTowardAGoalThatFallsWithForwardSpeed)
{
    // The chase goal falls by 0.5 over a speed of 1300, so 650 gives 0.75, and 5000 shows that it
    // falls no further. The inside view falls less, to 0.6.
    const struct
    {
        int Mode;
        float Speed;
        float Goal;
    } cases[] = {{0, 1300, 0.5f}, {0, 0, 1.0f}, {0, 650, 0.75f}, {0, 5000, 0.5f}, {1, 1300, 0.6f}, {1, 600, 0.8f}};
    for (const auto& c : cases)
    {
        SetSetting("settings.controls.cameramode", c.Mode);
        Place(C3DVector(), 0.4f);
        // The velocity is turned by the car's yaw of 0.4, so the speed that counts is the one
        // along the car's heading and not the one along world X.
        Vehicle->SetCurrentVelocity(CQuaternion(CEulerRotation(0.4f, 0, 0)).RotateVector(C3DVector(c.Speed, 0, 0)));
        MakeCamera();
        Camera->SetZoom(1.0f);
        Run(1, 0.01f);
        // One step moves 30% of the way.
        EXPECT_NEAR(Camera->GetZoom(), 1.0f + (c.Goal - 1.0f) * 0.3f, 1e-5f) << c.Mode << " " << c.Speed;
        // For a goal of 0.5 the first step goes from 1.0 to 0.85. Sixty more leave 0.7 to the
        // power of 61 of the gap, far below the tolerance.
        Run(60, 0.01f);
        EXPECT_NEAR(Camera->GetZoom(), c.Goal, 1e-4f) << c.Mode << " " << c.Speed;
    }
}

TEST_F(VehicleCameraTest, TiltSteeringLeansTheCameraAgainstTheDeviceRoll)
{
    // The lean needs both control mode 1 and ApplyDeviceRoll; it is the same in the chase and the
    // inside view. The device is rolled by 0.3 in each case, so a result of 0 comes from the
    // setting or the flag and not from a level device.
    const struct
    {
        int ControlMode;
        int CameraMode;
        bool Tilt;
        float Roll;
    } cases[] = {{1, 0, true, -0.3f}, {1, 1, true, -0.3f}, {0, 0, true, 0.0f}, {1, 0, false, 0.0f}};
    for (const auto& c : cases)
    {
        SetSetting("settings.controls.controlmode", c.ControlMode);
        SetSetting("settings.controls.cameramode", c.CameraMode);
        SetRoll(0.3f);
        Place(C3DVector(), 0.0f);
        MakeCamera();
        Camera->ApplyDeviceRoll = c.Tilt;
        // Eases at a quarter turn per second: 0.3 is reached within a fifth of a second.
        Run(1, 0.1f);
        // A tenth of a second at a quarter turn per second is pi / 20 = 0.157, about half of the
        // 0.3 asked for, and with the opposite sign to the device.
        EXPECT_NEAR(CameraAngles().Roll, c.Roll == 0.0f ? 0.0f : -0.15707963f, 1e-4f);
        Run(10, 0.1f);
        EXPECT_NEAR(CameraAngles().Roll, c.Roll, 1e-4f) << c.ControlMode << c.CameraMode << c.Tilt;
    }
}

TEST_F(VehicleCameraTest, ASettingPastTheModesUsesTheFirstMode)
{
    // With two modes, 2 is the first index past the end, 7 is well past it, and -1 must not be
    // used to read before the list.
    for (int setting : {2, 7, -1})
    {
        SetSetting("settings.controls.cameramode", setting);
        Place(C3DVector(), 0.0f);
        MakeCamera();
        Run(1, 0.01f);
        EXPECT_EQ(Camera->GetCurrentModeIndex(), 0) << setting;
        ASSERT_NE(Camera->GetCameraMode(), nullptr);
        EXPECT_TRUE(Camera->GetCameraMode()->External);
        ExpectNear(Camera->GetPosition(), C3DVector(-300, 0, 120), 1e-3f);
    }
}

TEST_F(VehicleCameraTest, WithoutModesTheOwnerOffsetIsAChaseView)
{
    Place(C3DVector(10, 20, 30), 0.0f);
    MakeCamera("<c><OwnerOffset x='-50' y='0' z='25'/></c>");
    // No mode exists to be returned, so callers of GetCameraMode have to expect null. The view
    // then comes from OwnerOffset: (10 - 50, 20 + 0, 30 + 25) = (-40, 20, 55).
    EXPECT_EQ(Camera->GetCameraMode(), nullptr);
    Run(1, 0.01f);
    ExpectNear(Camera->GetPosition(), C3DVector(-40, 20, 55), 1e-3f);
    EXPECT_GT(CameraAngles().Pitch, 0.0f) << "a chase view looks down";
}

TEST_F(VehicleCameraTest, WithoutFocusTheCameraStaysAndEasesItsPitchAndRoll)
{
    MakeCamera();
    Camera->SetFocusObject(nullptr);
    Camera->SetPosition(C3DVector(5, 6, 7));
    Camera->SetRotation(CQuaternion(CEulerRotation(1.0f, -0.2f, 0.4f)));
    Run(40, 0.05f);
    ExpectNear(Camera->GetPosition(), C3DVector(5, 6, 7));
    const CEulerRotation angles = CameraAngles();
    // The yaw is compared with the follow rotation and not with the 1.0 set above; the pitch goes
    // to the chase view's 15 degrees down and the roll to level.
    EXPECT_NEAR(angles.Yaw, Camera->GetFollowRotation().Yaw, 1e-5f);
    EXPECT_NEAR(angles.Pitch, 0.2617994f, 1e-4f);
    EXPECT_NEAR(angles.Roll, 0.0f, 1e-4f);
}

TEST_F(VehicleCameraTest, AFocusWithoutVehiclePhysicsIsFollowedWithTheZoomUnchanged)
{
    // The crate has no vehicle component to give a speed, so the zoom has no goal and must stay at
    // 0.8. Its yaw of 1.0 still turns the offset, though the view itself looks along yaw 0.
    SetSetting("settings.controls.cameramode", 1);
    CSmartPointer<CWorldObject> crate = new CWorldObject(CIndexedString(CString("crate"), CIndexedString::NoNumber));
    crate->SetPositionAndRotation(C3DVector(50, 0, 0), CQuaternion(CEulerRotation(1.0f, 0, 0)));
    MakeCamera();
    Camera->SetFocusObject(crate.Get());
    Camera->SetZoom(0.8f);
    Run(1, 0.01f);
    EXPECT_FLOAT_EQ(Camera->GetZoom(), 0.8f);
    EXPECT_NEAR(CameraAngles().Yaw, 0.0f, 1e-5f) << "an inside view looks along yaw 0";
    ExpectNear(Camera->GetPosition(),
               C3DVector(50, 0, 0) + CQuaternion(CEulerRotation(1.0f, 0, 0)).RotateVector(C3DVector(10, -20, 40)),
               1e-3f);
}

TEST_F(VehicleCameraTest, UpdateStepsTheCameraUnlessItIsExternallyDriven)
{
    Place(C3DVector(1000, 0, 0), 0.0f);
    MakeCamera();
    // While an owner drives the camera, Update must leave it at the origin although the car is
    // 1000 away. Once the flag is cleared, the same call moves it to 1000 - 300 = 700 at height
    // 120.
    Camera->SetExternallyDriven(true);
    Camera->Update(0.1f);
    ExpectNear(Camera->GetPosition(), C3DVector());
    Camera->SetExternallyDriven(false);
    Camera->Update(0.1f);
    ExpectNear(Camera->GetPosition(), C3DVector(700, 0, 120), 1e-3f);
}

} // namespace
