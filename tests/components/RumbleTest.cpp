// Rumble: sources that fade in and out, the manager that sums them around a point, and the camera components that
// move the rendered view: the shaker by the rumble, the bob by the ground speed; and the head tracker.

#include "framework/camera/StandardCamera.h"
#include "framework/components/GameComponents/GameComponent_RumbleManager.h"
#include "framework/components/ObjectComponent_CameraBob.h"
#include "framework/components/ObjectComponent_CameraHeadTracker.h"
#include "framework/components/ObjectComponent_CameraShaker.h"
#include "framework/components/ObjectComponent_RumbleSource.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControl_Float.h"
#include "framework/input/InputControl_Key.h"
#include "support/VectorNear.h"
#include "ComponentWorldSupport.h"

#include <cmath>

namespace
{
// Holds a manager that already knows the test's world, so a source attached to an object of that
// world can register with it.
class RumbleTest : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        // The base set-up must come first: Game and TheWorld, used just below, come from it.
        ComponentWorldTest::SetUp();
        CaptureStdoutOf([&] {
            Manager = new CGameComponent_RumbleManager(CIndexedString("Rumble", CIndexedString::NoNumber));
            Game->AddGameComponent(*Manager, CGameComponent::eScopeGame);
            // Called by hand to give the manager its lookup for this world. Adding a source before
            // any such call reports an assert, as the test without a fixture further down shows.
            Manager->PreWorldActivate(*TheWorld);
        });
    }

    // A source at the position, faded in fully.
    CObjectComponent_RumbleSource* NewSource(const C3DVector& position, const char* settings = "")
    {
        CWorldObject* object = NewObject("Source");
        object->SetPosition(position);
        auto* source = new CObjectComponent_RumbleSource(Class_CObjectComponent_RumbleSource.GetUniqueObjectName());
        // Settings are read before the component is attached, so radius and bounds are already in
        // place when the manager registers the source.
        source->ReadFromXML(*Parse(std::string("<c>") + settings + "</c>"));
        Attach(*object, source);
        // Half a second is the whole default fade-in, so one step brings the source to its full
        // magnitude.
        source->Update(0.5f);
        Manager->Update(0.0f);
        return source;
    }

    CSmartPointer<CGameComponent_RumbleManager> Manager;
};

// The shaker's time is the game's.
void SetGameTime(double seconds)
{
    // Writes through the current framework, so it may be called only while a fixture keeps one
    // alive.
    CGameFramework::Game->GameTime = seconds;
}
} // namespace

// The rumble at a point is magnitude * (1 - distance / radius), with the distance taken on all
// three axes, and the contributions of several sources are summed.
TEST_F(RumbleTest, FallsOffLinearlyInThreeDimensionsAndOverlappingSourcesAdd)
{
    EXPECT_FLOAT_EQ(Manager->GetRumbleMagnitude(C3DVector(0, 0, 0)), 0.0f);
    NewSource(C3DVector(0, 0, 0), "<Settings magnitude='10' radius='1000'/>");
    // With magnitude 10 and radius 1000, a distance of 500 gives 10 * (1 - 0.5) = 5 on whichever
    // axis it lies. At exactly 1000 the result reaches 0, and beyond that it must stay there:
    // unclamped, 3000 would give -20.
    struct Case
    {
        C3DVector at;
        float expected;
    } const cases[] = {
        {C3DVector(0, 0, 0), 10.0f},   {C3DVector(500, 0, 0), 5.0f},  {C3DVector(0, -500, 0), 5.0f},
        {C3DVector(0, 0, 500), 5.0f},  {C3DVector(1000, 0, 0), 0.0f}, {C3DVector(0, 0, 3000), 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Manager->GetRumbleMagnitude(c.at), c.expected, 1e-4f) << c.at.X << " " << c.at.Y << " " << c.at.Z;

    NewSource(C3DVector(1000, 0, 0), "<Settings magnitude='10' radius='1000'/>");
    // The midpoint is 500 from both sources, so 5 + 5 = 10.
    EXPECT_NEAR(Manager->GetRumbleMagnitude(C3DVector(500, 0, 0)), 10.0f, 1e-4f);
    // 250 from the first source gives 7.5, and 750 from the second gives 2.5.
    EXPECT_NEAR(Manager->GetRumbleMagnitude(C3DVector(250, 0, 0)), 7.5f + 2.5f, 1e-4f);
}

// The manager registers objects, not components, and reads one source per object. The second
// source has the default magnitude 10, so a result of 14 would mean both were counted, and 10 that
// the wrong one was.
TEST_F(RumbleTest, AnObjectWithTwoSourcesCountsOnceThroughTheFirst)
{
    CObjectComponent_RumbleSource* first = NewSource(C3DVector(0, 0, 0), "<Settings magnitude='4'/>");
    auto* second = new CObjectComponent_RumbleSource(Class_CObjectComponent_RumbleSource.GetUniqueObjectName());
    Attach(*first->GetOwner(), second);
    second->Update(0.5f);
    EXPECT_NEAR(Manager->GetRumbleMagnitude(C3DVector(0, 0, 0)), 4.0f, 1e-4f);
}

TEST_F(RumbleTest, ASourceWithoutReachGivesNothing)
{
    NewSource(C3DVector(0, 0, 0), "<Settings radius='0'/>");
    // Ten units from the point, a negative radius put straight into the falloff would give 1 - 10
    // / -5 = 3 and so amplify the rumble instead of silencing it.
    NewSource(C3DVector(10, 0, 0), "<Settings radius='-5'/>");
    // The point lies on the source of radius 0, where distance / radius would be 0 / 0. The exact
    // comparison below also fails on NaN.
    const float m = Manager->GetRumbleMagnitude(C3DVector(0, 0, 0));
    EXPECT_EQ(m, 0.0f);
}

TEST_F(RumbleTest, FadesInOverHalfASecondAndOutWhenStopped)
{
    CWorldObject* object = NewObject("Source");
    auto* source = new CObjectComponent_RumbleSource(Class_CObjectComponent_RumbleSource.GetUniqueObjectName());
    Attach(*object, source);
    // Attaching is enough to start the rumble: StartRumble is not called before the first steps.
    EXPECT_FALSE(source->IsStopping());
    // The default fade runs to magnitude 10 over 0.5 s, so 0.25 s reaches half of it, 5.
    source->Update(0.25f);
    EXPECT_NEAR(source->GetCurrentMagnitude(), 5.0f, 1e-4f);
    source->Update(0.25f);
    EXPECT_NEAR(source->GetCurrentMagnitude(), 10.0f, 1e-4f);
    // A step far past the end of the fade must hold at the target and not overshoot.
    source->Update(1.0f);
    EXPECT_FLOAT_EQ(source->GetCurrentMagnitude(), 10.0f);
    source->StopRumble();
    EXPECT_TRUE(source->IsStopping());
    // One second is enough for the whole fade-out. Once it reaches 0 the source no longer counts
    // as stopping.
    source->Update(1.0f);
    EXPECT_FLOAT_EQ(source->GetCurrentMagnitude(), 0.0f);
    EXPECT_FALSE(source->IsStopping());

    // A fade over no time ends at its target in the next step, whatever that step is.
    source->SetFadeInTime(0.0f);
    source->StartRumble();
    // Steps of negative or zero length do not finish the fade: the magnitude stays 0 until the
    // first positive step, here 0.01 s, takes it straight to 10.
    source->Update(-1.0f);
    source->Update(0.0f);
    EXPECT_FLOAT_EQ(source->GetCurrentMagnitude(), 0.0f);
    source->Update(0.01f);
    EXPECT_FLOAT_EQ(source->GetCurrentMagnitude(), 10.0f);
}

TEST_F(RumbleTest, ReadsRadiusIntoTheBoundsAndMagnitudeAloneKeepsThem)
{
    // No object owns this component, so the smart pointer keeps it alive for the test.
    CSmartPointer<CObjectComponent_RumbleSource> source =
        new CObjectComponent_RumbleSource(Class_CObjectComponent_RumbleSource.GetUniqueObjectName());
    source->ReadFromXML(*Parse("<c><Settings radius='300'/></c>"));
    ExpectNear(source->GetBounds().Min, C3DVector(-300, -300, -300));
    ExpectNear(source->GetBounds().Max, C3DVector(300, 300, 300));
    // Both elements are applied in order, so the later magnitude, 7, wins. Neither has a radius,
    // and the 300 read before must survive instead of falling back to the default.
    source->ReadFromXML(*Parse("<c><Settings magnitude='3'/><Settings magnitude='7'/></c>"));
    EXPECT_FLOAT_EQ(source->GetRadius(), 300.0f);
    EXPECT_FLOAT_EQ(source->GetMagnitude(), 7.0f);
    ExpectNear(source->GetBounds().Max, C3DVector(300, 300, 300));

    CXmlElement written{CString("c")};
    // Neither 300 nor 7 is a default value, so a setting left out of the written element would
    // show up in the copy.
    source->WriteToXML(written, true);
    CSmartPointer<CObjectComponent_RumbleSource> copy =
        new CObjectComponent_RumbleSource(Class_CObjectComponent_RumbleSource.GetUniqueObjectName());
    copy->ReadFromXML(written);
    EXPECT_FLOAT_EQ(copy->GetRadius(), 300.0f);
    EXPECT_FLOAT_EQ(copy->GetMagnitude(), 7.0f);
}

TEST_F(RumbleTest, DeactivationUnregistersAtOnceAndReactivationFadesInAgain)
{
    CObjectComponent_RumbleSource* source = NewSource(C3DVector(0, 0, 0));
    // Keeps the owner alive past its removal from the world, because the last check still passes
    // it to the manager.
    CSmartPointer<CWorldObjectBase> owner = source->GetOwner();
    EXPECT_TRUE(Manager->HasRumbleSource(*owner));
    source->Activate(false);
    EXPECT_FALSE(Manager->HasRumbleSource(*owner));
    // The rumble is gone at once even though the source reports that it is stopping: an
    // unregistered source adds nothing while it fades.
    EXPECT_EQ(Manager->GetRumbleMagnitude(C3DVector(0, 0, 0)), 0.0f);
    EXPECT_TRUE(source->IsStopping());
    source->Activate(true);
    EXPECT_TRUE(Manager->HasRumbleSource(*owner));
    EXPECT_FALSE(source->IsStopping());

    // Removing the owner from its world unregisters it too.
    CaptureStdoutOf([&] { TheWorld->RemoveObject(*owner, true, false); });
    EXPECT_FALSE(Manager->HasRumbleSource(*owner));
}

TEST_F(RumbleTest, ANewLookupTakesOverTheRegisteredSources)
{
    // A persistent object's source registered before the manager hears of the new world.
    NewSource(C3DVector(0, 0, 0));
    // A second activation replaces the manager's lookup, so the source registered in the old one
    // has to be carried over. At half the default radius of 1000 it gives 5.
    Manager->PreWorldActivate(*TheWorld);
    EXPECT_NEAR(Manager->GetRumbleMagnitude(C3DVector(500, 0, 0)), 5.0f, 1e-4f);
    // The update that follows must neither lose the carried source nor count it twice.
    Manager->Update(0.1f);
    EXPECT_NEAR(Manager->GetRumbleMagnitude(C3DVector(500, 0, 0)), 5.0f, 1e-4f);
}

TEST(RumbleManager, AddingBeforeAnyWorldReportsAndStillRegisters)
{
    CSmartPointer<CGameComponent_RumbleManager> manager =
        new CGameComponent_RumbleManager(CIndexedString("Rumble", CIndexedString::NoNumber));
    // Without a lookup the query answers 0 instead of failing.
    EXPECT_EQ(manager->GetRumbleMagnitude(C3DVector(0, 0, 0)), 0.0f);
    CSmartPointer<CWorldObject> object = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
    auto* source = new CObjectComponent_RumbleSource(Class_CObjectComponent_RumbleSource.GetUniqueObjectName());
    object->AddObjectComponent(*source, true);
    // There is no world here, so the test starts the rumble, fades it in and computes the object's
    // bounds itself before registering it.
    source->StartRumble();
    source->Update(0.5f);
    object->CalculateBounds();
    const std::string out = CaptureStdoutOf([&] { manager->AddRumbleSource(*object); });
    // The assert is printed, not fatal, and the registration still goes through.
    EXPECT_NE(out.find("Assert!"), std::string::npos) << out;
    EXPECT_TRUE(manager->HasRumbleSource(*object));
    // Adding the same object again must not double it: the magnitude stays 10, not 20.
    manager->AddRumbleSource(*object);
    EXPECT_NEAR(manager->GetRumbleMagnitude(C3DVector(0, 0, 0)), 10.0f, 1e-4f);
    manager->RemoveRumbleSource(*object);
    // Removing an object that is no longer registered does nothing.
    manager->RemoveRumbleSource(*object);
    EXPECT_FALSE(manager->HasRumbleSource(*object));
}

TEST_F(RumbleTest, TheShakerMovesTheViewAlongItsAxisByTheRumble)
{
    CSmartPointer<CStandardCamera> camera = new CStandardCamera(Class_CStandardCamera.GetUniqueObjectName());
    camera->SetPosition(C3DVector(0, 0, 0));
    auto* shaker = new CObjectComponent_CameraShaker(Class_CObjectComponent_CameraShaker.GetUniqueObjectName());
    camera->AddObjectComponent(*shaker, true);
    // The camera is in no world, so the shaker is activated by hand.
    shaker->OnActivate();
    const float pi = 3.14159265358979f;
    SetGameTime(pi / 100.0);
    shaker->Update(0.1f);
    // The sine is already at its peak here, so the zero offset comes from the missing rumble, not
    // from the moment chosen.
    ExpectNear(camera->GetCameraComponent()->ViewPositionOffset, C3DVector(0, 0, 0));

    // Magnitude 2 at the camera: sin(50 t) = 1 at t = pi/100.
    NewSource(C3DVector(0, 0, 0), "<Settings magnitude='2'/>");
    shaker->Update(0.1f);
    // Axis * magnitude * sine = 1 * 2 * 1 along z, which also shows that the axis before any
    // reading points along z.
    ExpectNear(camera->GetCameraComponent()->ViewPositionOffset, C3DVector(0, 0, 2), 1e-4f);

    // Without "x", "y", "z" the axis is 0: no shake.
    shaker->ReadFromXML(*Parse("<c/>"));
    ExpectNear(shaker->ShakeAxis, C3DVector(0, 0, 0));
    // The offset is written anew on each update, so the 2 from before must not linger.
    shaker->Update(0.1f);
    ExpectNear(camera->GetCameraComponent()->ViewPositionOffset, C3DVector(0, 0, 0));

    // On an object that is no camera it does nothing.
    CWorldObject* plain = NewObject("Plain");
    auto* lost = new CObjectComponent_CameraShaker(Class_CObjectComponent_CameraShaker.GetUniqueObjectName());
    Attach(*plain, lost);
    // Nothing is checked afterwards: the test passes if the update returns.
    lost->Update(0.1f);
}

// The factor is horizontal speed / 200, limited to 1. Moving 10 units in 0.1 s is 100 units/s and
// gives 0.5; 400 units/s would give 2 and is cut to 1.
TEST(CameraBob, BobsByTheGroundSpeedOnly)
{
    struct Case
    {
        C3DVector step; // per 0.1 s
        float factor;
    } const cases[] = {
        {C3DVector(10, 0, 0), 0.5f}, // 100 units/s
        {C3DVector(0, 40, 0), 1.0f}, // 400 units/s: limited
        {C3DVector(0, 0, 50), 0.0f}, // vertical only
    };
    for (const Case& c : cases)
    {
        // A new camera and component for each case, because the bob keeps its time and last
        // position between updates.
        CSmartPointer<CStandardCamera> camera = new CStandardCamera(Class_CStandardCamera.GetUniqueObjectName());
        auto* bob = new CObjectComponent_CameraBob(Class_CObjectComponent_CameraBob.GetUniqueObjectName());
        camera->AddObjectComponent(*bob, true);
        // A non-zero start shows that the first update overwrites the offset instead of leaving it
        // alone.
        camera->GetCameraComponent()->ViewPositionOffset = C3DVector(9, 9, 9);
        // The first update sets no bob, whatever the motion.
        camera->SetPosition(C3DVector(1000, 0, 0));
        // There is no earlier position to measure from, so the jump of 1000 must not count as
        // speed. The time does count: two steps of 0.1 s make the 0.2 s used below.
        bob->Update(0.1f);
        ExpectNear(camera->GetCameraComponent()->ViewPositionOffset, C3DVector(0, 0, 0));
        camera->SetPosition(camera->GetPosition() + c.step);
        bob->Update(0.1f);
        // Bob time 0.2 s: sway sin(0.2 pi), bob sin(0.4 pi), amplitude 5.
        const float pi = 3.14159265f;
        ExpectNear(camera->GetCameraComponent()->ViewPositionOffset,
                   C3DVector(0, 5.0f * std::sin(0.2f * pi) * c.factor, 5.0f * std::sin(0.4f * pi) * c.factor), 1e-4f);
        // No time, no bob step.
        bob->Update(0.0f);
    }
}

TEST_F(RumbleTest, TheHeadTrackerTakesANonZeroReadingFromAConnectedController)
{
    CSmartPointer<CWorldObject> owner = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
    auto* tracker =
        new CObjectComponent_CameraHeadTracker(Class_CObjectComponent_CameraHeadTracker.GetUniqueObjectName());
    owner->AddObjectComponent(*tracker, true);
    // The input manager is shared beyond this test, so the two controls changed here are put back
    // at the end.
    CControlMap& controls = CGameInput::InputManager.GetControlMap();
    auto* connected = dynamic_cast<CInputControl_Key*>(controls.GetControl(EGameInputControl_Controller_Connected));
    auto* axis = dynamic_cast<CInputControl_Float*>(controls.GetControl(EGameInputControl_Controller_Cursor_ZAxis));
    ASSERT_NE(connected, nullptr);
    ASSERT_NE(axis, nullptr);
    // Saved after the ASSERTs, which may leave the test, and before the first change. The checks
    // from here on are EXPECTs, which carry on after a failure, so the restoring lines are still
    // reached.
    const bool wasDown = connected->GetHeld();
    const float wasValue = axis->Value;

    // While disconnected, the reading of 80 is ignored and the distance keeps its default of 150.
    connected->UpdateKeyState(false);
    axis->Value = 80.0f;
    tracker->Update(0.1f);
    EXPECT_FLOAT_EQ(tracker->HeadDistance, 150.0f);
    connected->UpdateKeyState(true);
    tracker->Update(0.1f);
    EXPECT_FLOAT_EQ(tracker->HeadDistance, 80.0f);
    // A reading of 0 counts as no reading, even when connected, so the last distance of 80 stays.
    axis->Value = 0.0f;
    tracker->Update(0.1f);
    EXPECT_FLOAT_EQ(tracker->HeadDistance, 80.0f);

    connected->UpdateKeyState(wasDown);
    axis->Value = wasValue;
}
