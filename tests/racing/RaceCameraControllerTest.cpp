// The race's camera director: the intro camera flying its path around player 0's car (lifted out of hills), the
// cross-fade to the driver camera over the intro's last second, the car hidden from inside views, the blended view in
// the controller's own camera, its settings in XML, and its cameras leaving the world after it.

#include "components/PhysicsBodySupport.h"

#include "Components/Camera_WheeledVehicle.h"
#include "Components/RaceCameraController.h"
#include "framework/camera/PlayerCamera.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/components/ObjectComponent_BlobShadow.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/ClassManager.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/math/EulerRotation.h"
#include "support/VectorNear.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
const float Pi = 3.14159265f;
// A time step that sums exactly.
const float Step = 0.125f;

// Remembers what it was last told to show.
class CRecordingMesh : public CObjectComponent_SkeletalMesh
{
public:
    CRecordingMesh() : CObjectComponent_SkeletalMesh(CIndexedString(CString("body"), CIndexedString::NoNumber)) {}
    void SetVisible(bool visible) override
    {
        // Noted before passing the call on, so the test sees the last request while the real mesh
        // still acts on it.
        Shown = visible;
        CObjectComponent_SkeletalMesh::SetVisible(visible);
    }
    // Starts as true, so a mesh that was never told anything counts as shown.
    bool Shown = true;
};

// The fixture writes camera templates to the test folder and gives player 0 a car, from which the
// controller takes the subject of its cameras. MakeController() brings a controller to life from
// XML, Run() advances the world in eighths of a second, and the tests then read weights, positions
// and the car's visibility. The intro path built by Intro() lasts 5 seconds, so its frame counts
// are the key to the timings: 32 frames reach the start of the cross-fade and 40 its end.
class RaceCameraControllerTest : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        // Mode 0 is an outside view 300 behind the car and 120 up, mode 1 an inside view. The
        // external flag is what later decides whether the car is hidden.
        Folder.WriteFile("cams/driver.obx", "<object class='CCamera_WheeledVehicle' ProjectionType='Perspective'>"
                                            "<CamMode index='0' x='-300' z='120' external='true'/>"
                                            "<CamMode index='1' z='40' external='false'/></object>");
        Folder.WriteFile("cams/intro.obx", "<object class='CPlayerCamera'/>");
        // A camera class without vehicle modes, for the case where the controller cannot ask
        // whether the view is an inside one.
        Folder.WriteFile("cams/plain.obx", "<object class='CStandardCamera'/>");
        CaptureStdoutOf([&] {
            Car = NewObject("car", false);
            // Turned a quarter so that the car faces +Y. An offset applied in world axes instead
            // of the car's frame would then land in the wrong place.
            Car->SetPositionAndRotation(C3DVector(1000, 2000, 0), CQuaternion(CEulerRotation(Pi / 2, 0, 0)));
            Mesh = Attach(*Car, new CRecordingMesh());
            Shadow = Attach(*Car, new CObjectComponent_BlobShadow(Named("shadow")));
            // Differs from the default radius of 100, so the tests can tell a restored default
            // from a remembered value.
            Shadow->SetRadius(60.0f);
            TheWorld->AddObject(*Car, true);
        });
        // Must be done before a controller is made, because activation hands the car to the
        // cameras as their focus object.
        CGameFramework::StaticGetPlayerManager()->GetPlayer(0)->SetWorldObject(Car);
    }
    void TearDown() override
    {
        // Player 0 lets go of the car before the base fixture takes its own things down.
        CGameFramework::StaticGetPlayerManager()->GetPlayer(0)->SetWorldObject(nullptr);
        PhysicsBodyTest::TearDown();
    }

    // A controller with the children read, added to the world and so activated.
    CRaceCameraController* MakeController(const std::string& children)
    {
        auto* controller = new CRaceCameraController(Named("director"));
        CaptureStdoutOf([&] {
            // Read before the controller joins the world: joining activates it, and activation
            // creates the cameras from the templates given here.
            controller->ReadFromXML(*Parse("<object>" + children + "</object>"));
            TheWorld->AddObject(*controller, true);
        });
        return controller;
    }
    // Builds an intro camera with two path keys, at 0 and 5 seconds. By default it flies from 300
    // ahead of the car to 300 behind it at height 100. The text in more goes unchanged into the
    // opening tag, so it must be a list of attributes such as hide_car_time='4.5'.
    static std::string Intro(const char* path, const char* first = "300,0,100", const char* last = "-300,0,100",
                             const char* more = "")
    {
        return std::string("<IntroCam resource='") + path + "' " + more + "><object Index='0' Time='0' Value='" +
               first + "'/><object Index='1' Time='5' Value='" + last + "'/></IntroCam>";
    }
    // Eight frames make one second.
    void Run(int frames)
    {
        CaptureStdoutOf([&] {
            for (int i = 0; i < frames; ++i)
                TheWorld->Update(Step);
        });
    }
    // The number selects the driver camera's CamMode by index, so with the driver template 0 is
    // the outside view and 1 the inside one. It takes effect while the world updates, not at this
    // call.
    static void SetCameraMode(int mode)
    {
        CGameFramework::Game->GetGameProperties().SetProperty(CString("settings.controls.cameramode"),
                                                              CProperty_Int(mode));
    }
    // The cast is unchecked: the object must be a CStandardCamera or derived from one, and not
    // null. The position is that of the camera component, which is what gets shown, not that of
    // the world object.
    static const C3DVector& CameraPosition(const CWorldObjectBase* camera)
    {
        return static_cast<const CStandardCamera*>(camera)->GetCameraComponent()->GetCameraPosition();
    }

    CWorldObject* Car = nullptr;
    CRecordingMesh* Mesh = nullptr;
    CObjectComponent_BlobShadow* Shadow = nullptr;
};

TEST_F(RaceCameraControllerTest, IsAWorldObjectClassNamedByTheWorldObjectRecord)
{
    const CClass* record = CClass::GetClassManager()->GetClassFromName("CRaceCameraController");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetParent(), &Class_CWorldObjectBase);
    std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName("CRaceCameraController"));
    ASSERT_NE(dynamic_cast<CRaceCameraController*>(made.get()), nullptr);
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix. Instances are named after the base class, not after their own.
    EXPECT_EQ(std::string(made->GetName().GetString().c_str()).rfind("CWorldObjectBase_", 0), 0u);
    // The view camera already exists on a freshly constructed controller, before any XML is read
    // or any world joined.
    const CObjectComponent_Camera* view = static_cast<CRaceCameraController*>(made.get())->GetViewCamera();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->FollowOwner);
    EXPECT_FALSE(view->AutoActivate);
    EXPECT_TRUE(view->IsTransient());
    EXPECT_EQ(view->GetOwner(), made.get());
}

TEST_F(RaceCameraControllerTest, TheIntroFliesItsPathAroundTheCarThenCrossFadesOverItsLastSecond)
{
    CRaceCameraController* controller =
        MakeController("<DriverCam resource='cams/driver.obx'/>" + Intro("cams/intro.obx"));
    auto* driver = dynamic_cast<CCamera_WheeledVehicle*>(controller->GetDriverCamera());
    auto* intro = dynamic_cast<CPlayerCamera*>(controller->GetIntroCamera());
    ASSERT_NE(driver, nullptr);
    ASSERT_NE(intro, nullptr);
    // Both cameras get the same checks. The focus check reads each as a CPlayerCamera, so the
    // vehicle camera has to remain derived from that class.
    for (CStandardCamera* camera : {static_cast<CStandardCamera*>(driver), static_cast<CStandardCamera*>(intro)})
    {
        EXPECT_EQ(camera->GetWorld(), TheWorld);
        EXPECT_TRUE(camera->IsTransient());
        EXPECT_FALSE(camera->GetCameraComponent()->AutoActivate);
        EXPECT_EQ(static_cast<CPlayerCamera*>(camera)->GetFocusObject(), Car);
    }
    EXPECT_TRUE(driver->IsExternallyDriven());
    // 200 ahead of the car, which faces +Y.
    ExpectNear(controller->GetIntroStartPoint(), C3DVector(1000, 2200, 0), 1e-3f);
    // Before the first update the intro camera waits at the start point, not at its first path
    // key, which would be 300 ahead and 100 up.
    ExpectNear(intro->GetPosition(), C3DVector(1000, 2200, 0), 1e-3f);
    // A reference to the controller's own list, so the checks below see the current weights after
    // every Run(). The driver camera is entry 0 and the intro camera entry 1.
    const std::vector<CWeightedCamera>& weights = controller->GetWeightedCameras();
    ASSERT_EQ(weights.size(), 2u);
    EXPECT_EQ(weights[0].Camera.Get(), driver->GetCameraComponent());
    EXPECT_EQ(weights[1].Camera.Get(), intro->GetCameraComponent());
    EXPECT_EQ(weights[0].Weight, 0.0f);
    EXPECT_EQ(weights[1].Weight, 1.0f);

    Run(8); // 1 s: a fifth of the way along the path, in the car's frame.
    // After 1 of 5 seconds the path is at 300 - 600 / 5 = 180 ahead and 100 up. The car at Y 2000
    // faces +Y, which gives Y 2180.
    ExpectNear(intro->GetPosition(), C3DVector(1000, 2180, 100), 1e-2f);
    // Frame 32 is exactly 4 seconds, one second before the last key. The blend starts only after
    // this moment, not on it.
    Run(24); // 4 s: the cross-fade has not begun and the view is the intro camera's.
    EXPECT_FALSE(controller->IsBlendStarted());
    EXPECT_EQ(weights[0].Weight, 0.0f);
    ExpectNear(controller->GetViewCamera()->GetCameraPosition(), CameraPosition(intro), 1e-2f);
    Run(4); // 4.5 s: half way.
    EXPECT_TRUE(controller->IsBlendStarted());
    EXPECT_NEAR(weights[0].Weight, 0.5f, 1e-4f);
    EXPECT_NEAR(weights[1].Weight, 0.5f, 1e-4f);
    Run(4); // 5 s: only the driver camera.
    EXPECT_NEAR(weights[0].Weight, 1.0f, 1e-6f);
    EXPECT_NEAR(weights[1].Weight, 0.0f, 1e-6f);
    // Once the path has run out the intro camera must stay where it stopped, so its end position
    // is kept and compared a second later.
    const C3DVector introAtEnd = intro->GetPosition();
    Run(8);
    EXPECT_EQ(weights[0].Weight, 1.0f);
    ExpectNear(intro->GetPosition(), introAtEnd);
    // The driver camera chases the car (behind it, which faces +Y) and the view is its view.
    ExpectNear(CameraPosition(driver), C3DVector(1000, 1700, 120), 1e-2f);
    ExpectNear(controller->GetViewCamera()->GetCameraPosition(), CameraPosition(driver), 1e-2f);
}

TEST_F(RaceCameraControllerTest, APathPointInsideAHillLiftsTheIntroCameraOntoItsSurface)
{
    // The path point is at height 0 in all cases. A hill top at 50 lifts the camera to 50, and no
    // hill leaves it alone. A top at 250 lifts it only to 200, the limit of the lift. A top at -10
    // lies below the point and must not pull the camera down.
    const struct
    {
        bool Hill;
        float Top;
        float Z;
    } cases[] = {{true, 50.0f, 50.0f}, {false, 0.0f, 0.0f}, {true, 250.0f, 200.0f}, {true, -10.0f, 0.0f}};
    // With the car at the origin and unrotated, path offsets equal world coordinates and can be
    // compared with the hill directly.
    Car->SetPositionAndRotation(C3DVector(), CQuaternion());
    for (const auto& c : cases)
    {
        CWorldObjectBase* hill = nullptr;
        if (c.Hill)
            hill = Body<CObjectComponent_Physics>(Solid(C3DVector(250, -50, -400), C3DVector(350, 50, c.Top)))
                       ->GetOwner();
        // Both keys are the same, so the camera holds still over the hill, which spans 250 to 350
        // on X, and the time does not matter.
        CRaceCameraController* controller = MakeController(Intro("cams/intro.obx", "300,0,0", "300,0,0"));
        Run(1);
        ASSERT_NE(controller->GetIntroCamera(), nullptr);
        ExpectNear(controller->GetIntroCamera()->GetPosition(), C3DVector(300, 0, c.Z), 1e-2f);
        TheWorld->RemoveObject(*controller, true, false);
        if (hill)
            TheWorld->RemoveObject(*hill, true, false);
        // The cameras of a removed controller leave at the world's next update, so one frame is
        // run to keep them out of the following case.
        Run(1);
    }
}

TEST_F(RaceCameraControllerTest, WithoutAnIntroTheCrossFadeNeverStartsAndTheViewKeepsItsSettings)
{
    CRaceCameraController* controller = MakeController("<DriverCam resource='cams/driver.obx'/>");
    // A position set by hand. Without an intro no blend writes to the view camera, so it must
    // still be there after 80 frames, or 10 seconds.
    controller->GetViewCamera()->SetPosition(C3DVector(1, 2, 3));
    Run(80);
    EXPECT_FALSE(controller->IsBlendStarted());
    EXPECT_EQ(controller->GetWeightedCameras()[0].Weight, 0.0f);
    EXPECT_EQ(controller->GetIntroCamera(), nullptr);
    ExpectNear(controller->GetViewCamera()->GetCameraPosition(), C3DVector(1, 2, 3));
}

TEST_F(RaceCameraControllerTest, TheCarHidesFromAnInsideViewAfterTheHideTimeAndShowsInAnOutsideOne)
{
    // The inside view is chosen from the start, so the hide time alone keeps the car visible
    // during the first 36 frames.
    SetCameraMode(1);
    CRaceCameraController* controller =
        MakeController("<DriverCam resource='cams/driver.obx'/>" + Intro("cams/intro.obx", "300,0,100", "-300,0,100",
                                                                        "hide_car_time='4.5'"));
    EXPECT_FLOAT_EQ(controller->GetHideCarTime(), 4.5f);
    // 36 times 0.125 is exactly 4.5, with no rounding. That makes the boundary testable: at the
    // hide time the car still shows, and one frame later it does not.
    Run(36); // 4.5 s: not yet past it.
    EXPECT_FALSE(controller->IsCarHidden());
    EXPECT_TRUE(Mesh->Shown);
    EXPECT_FLOAT_EQ(Shadow->GetRadius(), 60.0f);
    Run(1);
    EXPECT_TRUE(controller->IsCarHidden());
    EXPECT_FALSE(Mesh->Shown);
    // The shadow is hidden by shrinking its radius to zero, which is why showing it again needs a
    // radius to go back to.
    EXPECT_EQ(Shadow->GetRadius(), 0.0f);

    SetCameraMode(0);
    Run(1);
    EXPECT_FALSE(controller->IsCarHidden());
    EXPECT_TRUE(Mesh->Shown);
    EXPECT_EQ(Shadow->GetRadius(), 100.0f) << "showing restores the default radius";
    // The hide time has passed by now, so returning to the inside view hides the car within one
    // frame, without a second wait.
    SetCameraMode(1);
    Run(1);
    EXPECT_TRUE(controller->IsCarHidden());
}

TEST_F(RaceCameraControllerTest, BehindADriverCameraThatIsNoVehicleCameraTheCarHidesForGood)
{
    // With a vehicle camera this mode would keep the car visible. Here it must make no difference,
    // since the driver camera has no modes to look up.
    SetCameraMode(0);
    CRaceCameraController* controller = MakeController("<DriverCam resource='cams/plain.obx'/>" +
                                                       Intro("cams/intro.obx"));
    ASSERT_NE(controller->GetDriverCamera(), nullptr);
    EXPECT_EQ(dynamic_cast<CCamera_WheeledVehicle*>(controller->GetDriverCamera()), nullptr);
    // The XML gives no hide time, so this relies on the default: the car is still visible at 4.5
    // seconds and hidden one frame later, at 4.625.
    Run(36);
    EXPECT_FALSE(controller->IsCarHidden());
    Run(1);
    EXPECT_TRUE(controller->IsCarHidden());
    // Five more seconds, well past the end of the intro, to show that nothing brings the car back.
    Run(40);
    EXPECT_TRUE(controller->IsCarHidden());
    EXPECT_FALSE(Mesh->Shown);
}

TEST_F(RaceCameraControllerTest, AGoneControllersCamerasLeaveTheWorldAtItsNextUpdate)
{
    CRaceCameraController* controller =
        MakeController("<DriverCam resource='cams/driver.obx'/>" + Intro("cams/intro.obx"));
    // Weak pointers turn false when their object is destroyed, so they can be tested after the
    // removal where plain pointers could not.
    CWeakPointer<CWorldObjectBase> driver(controller->GetDriverCamera());
    CWeakPointer<CWorldObjectBase> intro(controller->GetIntroCamera());
    CWeakPointer<CWorldObjectBase> gone(controller);
    TheWorld->RemoveObject(*controller, true, false);
    // The controller is destroyed during the removal itself, while its cameras wait for the world
    // to update.
    ASSERT_FALSE(gone);
    // Not behind the world's back: still there until the world's own update.
    ASSERT_TRUE(driver && intro);
    EXPECT_EQ(driver->GetWorld(), TheWorld);
    Run(1);
    EXPECT_FALSE(driver);
    EXPECT_FALSE(intro);
}

TEST_F(RaceCameraControllerTest, ActivatingAgainReplacesTheCameras)
{
    CRaceCameraController* controller =
        MakeController("<DriverCam resource='cams/driver.obx'/>" + Intro("cams/intro.obx"));
    // 50 frames are 6.25 seconds, past the end of the intro. Time, blend flag and weights have all
    // moved on, so the checks below prove a real reset.
    Run(50);
    CWeakPointer<CWorldObjectBase> oldDriver(controller->GetDriverCamera());
    CaptureStdoutOf([&] { controller->Activate(); });
    EXPECT_NE(controller->GetDriverCamera(), oldDriver.Get());
    EXPECT_EQ(controller->GetIntroTime(), 0.0f);
    EXPECT_FALSE(controller->IsBlendStarted());
    EXPECT_EQ(controller->GetWeightedCameras()[1].Weight, 1.0f);
    Run(1);
    // The replaced driver camera goes the same way as those of a removed controller, at the next
    // world update.
    EXPECT_FALSE(oldDriver);
}

TEST_F(RaceCameraControllerTest, SettingsTravelThroughXmlAndTheCamerasAreNotSavedWithTheWorld)
{
    CRaceCameraController* controller = MakeController(
        "<DriverCam resource='cams/driver.obx'/>" + Intro("cams/intro.obx", "1,2,3", "4,5,6", "hide_car_time='2.5'"));
    CXmlElement element(CString("object"));
    controller->WriteToXML(element, true);

    CRaceCameraController read(Named("read"));
    CaptureStdoutOf([&] { read.ReadFromXML(element); });
    ASSERT_NE(read.GetDriverCamTemplate(), nullptr);
    ASSERT_NE(read.GetIntroCamTemplate(), nullptr);
    // Compared by address: both controllers must refer to the same template object, not to equal
    // copies.
    EXPECT_EQ(read.GetDriverCamTemplate(), controller->GetDriverCamTemplate());
    EXPECT_EQ(read.GetIntroCamTemplate(), controller->GetIntroCamTemplate());
    EXPECT_FLOAT_EQ(read.GetHideCarTime(), 2.5f);
    ASSERT_EQ(read.IntroPath.Keyframes.size(), 2u);
    EXPECT_FLOAT_EQ(read.IntroPath.Keyframes[1].Time, 5.0f);
    ExpectNear(read.IntroPath.Keyframes[1].Value, C3DVector(4, 5, 6));

    // Without templates the paths name no file, and reading them back gives none.
    CRaceCameraController empty(Named("empty"));
    CXmlElement emptyElement(CString("object"));
    empty.WriteToXML(emptyElement, true);
    // Read into the controller that already holds both templates, so this also shows that empty
    // paths clear earlier values and do not leave them in place.
    CaptureStdoutOf([&] { read.ReadFromXML(emptyElement); });
    EXPECT_EQ(read.GetDriverCamTemplate(), nullptr);
    EXPECT_EQ(read.GetIntroCamTemplate(), nullptr);

    CXmlElement world(CString("world"));
    TheWorld->WriteToXML(world, true);
    const std::string text = ToText(world);
    // The controller itself is saved, while its cameras are transient and must not appear. Saved
    // cameras would come back beside the ones the controller creates on activation.
    EXPECT_NE(text.find("CRaceCameraController"), std::string::npos) << text;
    EXPECT_EQ(text.find("CCamera_WheeledVehicle"), std::string::npos);
    EXPECT_EQ(text.find("CPlayerCamera"), std::string::npos);
}

TEST_F(RaceCameraControllerTest, WithoutPlayerZerosCarTheCamerasAreMadeAndNothingIsHidden)
{
    // Done before the controller is made, so activation finds no car. The inside view is chosen as
    // well, so that hiding would be due if there were a car to hide.
    CGameFramework::StaticGetPlayerManager()->GetPlayer(0)->SetWorldObject(nullptr);
    SetCameraMode(1);
    CRaceCameraController* controller =
        MakeController("<DriverCam resource='cams/driver.obx'/>" + Intro("cams/intro.obx"));
    ASSERT_NE(controller->GetDriverCamera(), nullptr);
    ASSERT_NE(controller->GetIntroCamera(), nullptr);
    Run(80);
    EXPECT_TRUE(Mesh->Shown);
    // After 10 seconds the cross-fade has run to its end, so a missing car does not hold up the
    // intro or the blend.
    EXPECT_EQ(controller->GetWeightedCameras()[0].Weight, 1.0f);
}

} // namespace
