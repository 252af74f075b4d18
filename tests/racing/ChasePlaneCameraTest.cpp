// The chase-plane camera sits behind and above its focus and takes the aircraft's roll; the aircraft input turns
// tilt into the flight model's controls, averaged over three frames.

#include "Components/ChasePlaneCamera.h"
#include "Components/ObjectComponent_AircraftInput.h"

#include "racing/ControlSupport.h"
#include "framework/components/ObjectComponent_AircraftPhysics.h"
#include "framework/input/InputEvent.h"
#include "framework/io/XmlElement.h"
#include "framework/math/EulerRotation.h"
#include "support/VectorNear.h"

#include <cmath>
#include <vector>

namespace
{
// Writes down what the flight model is told.
class CRecordingAircraft : public CObjectComponent_AircraftPhysics
{
public:
    CRecordingAircraft() : CObjectComponent_AircraftPhysics(CIndexedString("aircraft", CIndexedString::NoNumber)) {}
    // Nothing is passed on to the base class, so the aircraft does not react and only the numbers
    // handed over are kept.
    void ApplyControlInput(float pitch, float roll, float turn, float unused) override
    {
        Calls.push_back({pitch, roll, turn, unused});
    }
    // One inner vector for each call, in argument order, so Calls[i][2] is the turn sent by call
    // i.
    std::vector<std::vector<float>> Calls;
};

// The controls belong to the global input manager, not to the fixture. A value set here holds for
// later updates in the same test until it is set again, and the base fixture's resets keep it from
// reaching the next test.
class ChasePlaneTest : public ControlWorldTest
{
protected:
    static void Connect(bool connected) { SetKey(EGameInputControl_Controller_Connected, connected); }
    // Sets all three axes together, so none keeps a value from an earlier pose. In these tests (0,
    // -1, 0) is the device lying flat, and -1 on z is a full forward tilt.
    static void Gravity(float x, float y, float z)
    {
        SetFloat(EGameInputControl_Controller_Gravity_XAxis, x);
        SetFloat(EGameInputControl_Controller_Gravity_YAxis, y);
        SetFloat(EGameInputControl_Controller_Gravity_ZAxis, z);
    }
};
} // namespace

TEST_F(ChasePlaneTest, TheCameraSitsBehindAndAboveItsFocusLookingAtItWithTheAircraftsRoll)
{
    CSmartPointer<CChasePlaneCamera> camera(new CChasePlaneCamera(CIndexedString("chase", CIndexedString::NoNumber)));
    camera->SetPosition(C3DVector(5, 5, 5));
    // No focus: a plain standard camera, left where it is.
    CaptureStdoutOf([&] { camera->Update(0.1f); });
    ExpectNear(camera->GetPosition(), C3DVector(5, 5, 5));

    CWorldObject* focus = NewObject("plane");
    camera->SetFocusObject(focus);
    CaptureStdoutOf([&] { camera->Update(0.1f); });
    // The focus faces +x at the origin, so the camera stands 400 behind it on x and 300 above. One
    // update takes it there from (5, 5, 5), with no gradual approach.
    ExpectNear(camera->GetPosition(), C3DVector(-400, 0, 300));
    const CEulerRotation e = camera->GetRotation().ToEuler();
    EXPECT_NEAR(e.Yaw, 0.0f, 1e-5f);
    // The line to the focus runs 400 forward and 300 down, 500 in all, which gives the ratios 0.8
    // and 0.6 and an angle of about 0.64. A positive pitch looks down, as the forward vector's z
    // of -0.6 shows.
    EXPECT_NEAR(e.Pitch, std::atan2(0.6f, 0.8f), 1e-5f);
    EXPECT_NEAR(e.Roll, 0.0f, 1e-5f);
    ExpectNear(e.ForwardVector(), C3DVector(0.8f, 0, -0.6f));

    // In the focus's own frame: turned a quarter left, the camera is behind it along -Y; an aircraft's roll is taken.
    auto* aircraft = new CObjectComponent_AircraftPhysics(CIndexedString("wings", CIndexedString::NoNumber));
    focus->AddObjectComponent(*aircraft, true);
    // The roll is set on the flight component, while the object itself is only given a yaw below.
    // A camera roll of 0.25 can therefore come only from the component.
    aircraft->SetRollAngle(0.25f);
    CaptureStdoutOf([&] { focus->SetPositionAndRotation(C3DVector(0, 0, 0), CQuaternion(CEulerRotation(1.5707963f, 0, 0))); });
    CaptureStdoutOf([&] { camera->Update(0.1f); });
    // The quarter turn is a rounded number whose error is scaled by the 400 units of distance, so
    // the tolerance is wider here.
    ExpectNear(camera->GetPosition(), C3DVector(0, -400, 300), 1e-2f);
    EXPECT_NEAR(camera->GetRotation().ToEuler().Roll, 0.25f, 1e-4f);
    // Lets go of the plane while it still exists, before the camera goes out of scope.
    camera->SetFocusObject(nullptr);
}

TEST(ChasePlaneCamera, OffsetAndMovementReadDefaultToTheCurrentValuesAndAlwaysWriteBack)
{
    CSmartPointer<CChasePlaneCamera> camera(new CChasePlaneCamera(CIndexedString("chase", CIndexedString::NoNumber)));
    CXmlElement element(CString("Camera"));
    auto* offset = new CXmlElement(CString("Offset"));
    offset->setAttribute(CString("Height"), 120.0f);
    element.addChildElement(offset);
    auto* movement = new CXmlElement(CString("Movement"));
    movement->setAttribute(CString("Speed"), 3.0f);
    element.addChildElement(movement);
    camera->ReadFromXML(element);
    EXPECT_EQ(camera->Height, 120.0f);
    // Offset carried only a Height, so both distances must still be the ones a new camera starts
    // with.
    EXPECT_EQ(camera->MinDistance, 400.0f);
    EXPECT_EQ(camera->MaxDistance, 700.0f);
    EXPECT_EQ(camera->Speed, 3.0f);

    CXmlElement written(CString("Camera"));
    camera->WriteToXML(written, true);
    CSmartPointer<CChasePlaneCamera> copy(new CChasePlaneCamera(CIndexedString("copy", CIndexedString::NoNumber)));
    // Reading keeps the current value when an attribute is missing. Without this zeroing, a
    // distance left out by WriteToXML would go unnoticed, because the copy would already hold 400
    // and 700.
    copy->Height = copy->MinDistance = copy->MaxDistance = copy->Speed = 0.0f;
    copy->ReadFromXML(written);
    EXPECT_EQ(copy->Height, 120.0f);
    EXPECT_EQ(copy->MinDistance, 400.0f);
    EXPECT_EQ(copy->MaxDistance, 700.0f);
    EXPECT_EQ(copy->Speed, 3.0f);
}

TEST_F(ChasePlaneTest, TiltBecomesControlsAveragedOverThreeFramesOnlyWhileConnected)
{
    CWorldObject* plane = NewObject("plane");
    auto* aircraft = new CRecordingAircraft;
    plane->AddObjectComponent(*aircraft, true);
    auto* input = new CObjectComponent_AircraftInput(CIndexedString("stick", CIndexedString::NoNumber));
    plane->AddObjectComponent(*input, true);

    // Not connected: nothing reaches the flight model.
    Gravity(0, 0, -1);
    // The gravity is already that of a full tilt, so the missing connection is the only thing
    // holding the controls back.
    input->Update(0.1f);
    EXPECT_TRUE(aircraft->Calls.empty());

    // Lying flat: no deflection. Tilted forward fully (gz -1): a = 1, reached a third at a time.
    Connect(true);
    Gravity(0, -1, 0);
    input->Update(0.1f);
    ASSERT_EQ(aircraft->Calls.size(), 1u);
    EXPECT_NEAR(aircraft->Calls[0][0], 0.0f, 1e-6f);
    EXPECT_NEAR(aircraft->Calls[0][2], 0.0f, 1e-6f);
    // The fourth argument is 0.5 even when nothing is deflected.
    EXPECT_EQ(aircraft->Calls[0][3], 0.5f);
    // Emptied so that index 0 below is the first tilted frame.
    aircraft->Calls.clear();
    Connect(true);
    Gravity(-1, 0, -1);
    // The value is clamped before it is averaged. Averaged raw, the first frame would already give
    // (0 + 0 + 3) / 3 = 1 and not the third expected below.
    SetFloat(EGameInputControl_Controller_Analog_XAxis, 3.0f);
    for (int i = 0; i < 4; ++i)
        input->Update(0.1f);
    ASSERT_EQ(aircraft->Calls.size(), 4u);
    // Each value is the mean of the last three frames. The frames before the tilt count as 0, so
    // the first is (0 + 0 + 1) / 3 and the third reaches 1, where the fourth stays because only
    // tilted frames are left.
    const float expected[4] = {1.0f / 3.0f, 2.0f / 3.0f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(aircraft->Calls[i][0], expected[i], 1e-5f); // pitch from a
        EXPECT_NEAR(aircraft->Calls[i][1], expected[i], 1e-5f); // roll from the analog X, clamped to 1
        EXPECT_NEAR(aircraft->Calls[i][2], expected[i], 1e-5f); // turn from b: gx -1 against gy 0
    }
    // The answer is false even for the control that the component depends on, since it reads its
    // controls in Update and not from events.
    EXPECT_FALSE(input->OnInputEvent(CInputEvent(nullptr, EGameInputControl_Controller_Connected)));

    // Without its flight model the input does nothing.
    CaptureStdoutOf([&] { plane->RemoveObjectComponent(*aircraft, true); });
    // There is nothing to compare here: the test passes when the call returns with no flight model
    // on the plane.
    input->Update(0.1f);
}

TEST(ChasePlaneCamera, FactoriesNameInstancesFromTheirBasesCountersWithTheBasesAsParents)
{
    struct Case
    {
        CClass* Record;
        CClass* Parent;
    };
    const Case cases[] = {{&Class_CChasePlaneCamera, &Class_CStandardCamera},
                          {&Class_CObjectComponent_AircraftInput, &Class_CObjectComponent_PlayerInput}};
    for (const Case& c : cases)
    {
        // Read before the factory runs, because making the object is what moves the counter.
        const int before = c.Parent->GetInstanceCounter();
        CObjectBase* made = c.Record->GetFactory()();
        ASSERT_NE(made, nullptr);
        // Holds the raw pointer from the factory, so the object is released at the end of each
        // pass.
        CSmartPointer<CObjectBase> hold(made);
        // Compared by address, since each class is described by one global record.
        EXPECT_EQ(&made->GetClass(), c.Record);
        EXPECT_EQ(c.Record->GetParent(), c.Parent);
        // The number is drawn from the parent's counter, and one object must raise it by exactly
        // one.
        EXPECT_EQ(c.Parent->GetInstanceCounter(), before + 1);
    }
}
