// The player's input on a car: its three settings, the throttle and the smoothed steering it gives the car from keys,
// stick, thumbstick and tilt, the auto-gas, and the commands of pressed keys (pause, kick, autopilot, debug switches).

#include "racing/ControlSupport.h"

#include "Components/GameComponent_CheckPointRace.h"
#include "Components/ObjectComponent_WheeledVehicleInput.h"
#include "Components/ObjectComponent_WheeledVehiclePhysics.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/camera/ObjectComponent_DebugCameraInput.h"
#include "framework/camera/PlayerCamera.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/core/ClassManager.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControl_Float.h"
#include "framework/input/InputControl_Key.h"
#include "framework/input/InputEvent.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "framework/network/GameComponent_Network.h"
#include "support/LogLines.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// A single box with no wheel described: the tests read back the steering, throttle and forces the
// input hands to the car, so nothing has to roll.
const char* const InputCarXml = "<c><Primitives><Box><Size x='100' y='60' z='40'/></Box></Primitives></c>";

// The answer TestMaker gives. TestMaker takes no argument, so a test picks the manufacturer by
// assigning here before it constructs an input.
CString Maker = CString("RIM");
CString TestMaker()
{
    return Maker;
}

// Fixture with one car and one input on it. Hold and Axis write straight into the shared controls,
// Step lets the input poll them, and the result is read from the car. Commands take the other way:
// Press sends an event through OnInputEvent without any Step.
class WheeledVehicleInputTest : public ControlWorldTest
{
protected:
    void SetUp() override
    {
        ControlWorldTest::SetUp();
        // The variable outlives a test and keeps what the last one assigned, so it goes back to a
        // maker that leaves auto-gas off.
        Maker = CString("RIM");
        // The setter hands back the source it replaces, which TearDown needs.
        OldMaker = CObjectComponent_WheeledVehicleInput::SetManufacturerSource(TestMaker);
    }
    void TearDown() override
    {
        // The source belongs to the class, not to an input. Left in place, TestMaker would go on
        // answering for inputs made by later tests in the same program.
        CObjectComponent_WheeledVehicleInput::SetManufacturerSource(OldMaker);
        ControlWorldTest::TearDown();
    }
    static CInputControl_Key& Key(EGameInputControl control)
    {
        // Casting to a reference throws std::bad_cast when the control is not a key, so a wrong
        // control ends the test instead of writing into another type.
        return dynamic_cast<CInputControl_Key&>(*CGameInput::InputManager.GetControlMap().GetControl(control));
    }
    // Changes the key's state only and sends no event, so a held key acts through Step. It stays
    // down over the following steps until it is released here.
    static void Hold(EGameInputControl control, bool down = true) { Key(control).UpdateKeyState(down); }
    static void Axis(EGameInputControl control, float value)
    {
        dynamic_cast<CInputControl_Float&>(*CGameInput::InputManager.GetControlMap().GetControl(control)).Value =
            value;
    }
    // A press of the control offered to the input, then its release; the input's answer.
    bool Press(EGameInputControl control)
    {
        // Released first so that the next line is a change from up to down. For a key already held
        // it would be no new press, and the commands ignore those.
        Hold(control, false);
        Hold(control, true);
        // The event is offered while the key is still down. The release after it changes the state
        // but is not sent to the input.
        const bool answer = Input->OnInputEvent(CInputEvent(&Key(control), control));
        Hold(control, false);
        return answer;
    }

    // A car with the input at the position, turned by the yaw; the input is made after the settings are set.
    void MakeCar(float yaw = 0.0f)
    {
        // High above the origin and turned by the yaw alone, so a test can tell the car's heading
        // from the world's x axis.
        Car = Body<CObjectComponent_WheeledVehiclePhysics>(InputCarXml, C3DVector(0, 0, 1000), "car",
                                                           CQuaternion(CEulerRotation(yaw, 0.0f, 0.0f)));
        // Made here and not in SetUp because the constructor fills in the settings that are
        // missing: a test that wants its own value from the start sets it before calling MakeCar.
        Input = new CObjectComponent_WheeledVehicleInput(CIndexedString("input", CIndexedString::NoNumber));
        CaptureStdoutOf([&] { Car->GetOwner()->AddObjectComponent(*Input, true); });
        // The car settles onto nothing at activation: start every test straight and at rest.
        Car->SetSteering(0.0f);
        Car->SetThrottle(0.0f);
    }
    // Updates the input alone, neither the world nor the car, so a steering or throttle read
    // afterwards is not altered by a physics step.
    void Step(float dt) { Input->Update(dt); }

    // The input reads these settings as it updates: a mode or auto-gas set after MakeCar takes
    // effect at the next Step.
    static CPropertyTree& Tree() { return CGameFramework::Game->GetGameProperties(); }
    static void SetMode(int mode) { Tree().SetProperty(CString("settings.controls.controlmode"), CProperty_Int(mode)); }
    static void SetAutoGas(bool on) { Tree().SetProperty(CString("settings.controls.autogas"), CProperty_Bool(on)); }
    // A sensitivity whose target equals the steering input s.
    static void SetUnitSensitivity()
    {
        // The target is input x sensitivity x SteeringScale, so the reciprocal cancels the scale.
        // A stick at 0.3 then gives a steering of 0.3, where the default sensitivity would give
        // 0.3 x 0.5994.
        Tree().SetProperty(CString("settings.controls.steeringsensitivity"),
                           CProperty_Float(1.0f / CObjectComponent_WheeledVehicleInput::SteeringScale));
    }

    CObjectComponent_WheeledVehicleInput::ManufacturerFunction OldMaker = nullptr;
    // Car and Input are null until MakeCar has run. Step and Press use Input unchecked, so MakeCar
    // must come first.
    CObjectComponent_WheeledVehiclePhysics* Car = nullptr;
    CObjectComponent_WheeledVehicleInput* Input = nullptr;
};
} // namespace

TEST_F(WheeledVehicleInputTest, SettingsDefaultToTiltModeSensitivity18AndAutoGasOnlyForMotorola)
{
    // The maker's name is compared without regard to case but as a whole: "MoToRoLa" counts,
    // "Motorola Inc" and an empty name do not.
    const struct
    {
        const char* Maker;
        bool AutoGas;
    } makers[] = {{"RIM", false}, {"motorola", true}, {"MoToRoLa", true}, {"Motorola Inc", false}, {"", false}};
    for (const auto& maker : makers)
    {
        // The constructor fills in defaults only where a setting is missing, so the whole branch
        // goes before each maker. Otherwise the values from the previous pass would stand. On the
        // first pass there may be no branch yet.
        if (CPropertyTreeNode* settings = Tree().GetPropertyNode(CString("settings")))
        {
            // Taken out of the tree before it is deleted, or the root would keep a pointer to a
            // freed node.
            Tree().GetRoot().RemoveChild(*settings);
            delete settings;
        }
        Maker = CString(maker.Maker);
        // Starts listening before the input is made, since the message comes from the constructor.
        CLogLines log;
        CObjectComponent_WheeledVehicleInput input;
        EXPECT_EQ(log.Text, maker.AutoGas ? "Motorola device - defaulting to autogas\n" : "") << maker.Maker;
        EXPECT_EQ(Tree().GetProperty<CProperty_Int>(CString("settings.controls.controlmode"), false)->GetValue(), 1);
        EXPECT_FLOAT_EQ(
            Tree().GetProperty<CProperty_Float>(CString("settings.controls.steeringsensitivity"), false)->GetValue(),
            1.8f);
        EXPECT_EQ(Tree().GetProperty<CProperty_Bool>(CString("settings.controls.autogas"), false)->GetValue(),
                  maker.AutoGas)
            << maker.Maker;
        // Searching backward from position 0 can match only at the start, so this tests for a
        // prefix. The default name carries the base class's name, not that of the wheeled input.
        EXPECT_EQ(std::string(input.GetName().GetString().c_str()).rfind("CObjectComponent_PlayerInput_", 0), 0u);
    }

    // A player's own settings stand, and the device is not asked again.
    SetMode(3);
    SetAutoGas(false);
    // This maker would turn auto-gas on if it were asked, so the empty log and the false setting
    // below show that it was not.
    Maker = CString("motorola");
    CLogLines log;
    CObjectComponent_WheeledVehicleInput input;
    EXPECT_EQ(log.Text, "");
    EXPECT_EQ(Tree().GetProperty<CProperty_Int>(CString("settings.controls.controlmode"), false)->GetValue(), 3);
    EXPECT_FALSE(Tree().GetProperty<CProperty_Bool>(CString("settings.controls.autogas"), false)->GetValue());
}

TEST_F(WheeledVehicleInputTest, ASettingOfAnotherKindIsReportedAndItsDefaultUsed)
{
    // Stored before MakeCar so that the input already finds text where it expects a number.
    Tree().SetProperty(CString("settings.controls.steeringsensitivity"), CProperty_String("fast"));
    CLogLines log;
    MakeCar();
    EXPECT_NE(log.Text.find("WARNING: the setting settings.controls.steeringsensitivity is not of its kind"),
              std::string::npos)
        << log.Text;
    Hold(EGameInputControl_Key_A);
    Step(1.0f);
    // The default sensitivity of 1.8 gives 0.333 x 1.8 = 0.5994, and a whole second is ample to
    // reach it.
    EXPECT_NEAR(Car->GetSteering(), 0.5994f, 1e-5f);
}

TEST_F(WheeledVehicleInputTest, SteeringKeysMoveTheSteeringTowardItsTargetAndRightWinsOverLeft)
{
    MakeCar();
    Hold(EGameInputControl_Key_A);
    // 0.333 x 1.8 = 0.5994, reached at 20 per second: after 0.03 s.
    const float expected[] = {0.2f, 0.4f, 0.5994f, 0.5994f};
    for (float steering : expected)
    {
        // Each step may move the steering by 20 x 0.01 = 0.2. The third would arrive at 0.6 and is
        // stopped at 0.5994, and the fourth shows that it stays there.
        Step(0.01f);
        EXPECT_NEAR(Car->GetSteering(), steering, 1e-5f);
    }
    // The left key is still down, so the negative result shows right winning and not merely right
    // alone.
    Hold(EGameInputControl_Key_D);
    Step(1.0f);
    EXPECT_NEAR(Car->GetSteering(), -0.5994f, 1e-5f);
    Hold(EGameInputControl_Key_A, false);
    Hold(EGameInputControl_Key_D, false);
    // The target is now +0.5994, but one step moves only 0.2 from -0.5994, which leaves -0.3994.
    Hold(EGameInputControl_Controller_DPad_Left);
    Step(0.01f);
    EXPECT_NEAR(Car->GetSteering(), -0.3994f, 1e-5f);
    // A step of no time, or of a broken time, moves nothing.
    for (float dt : {0.0f, -1.0f, NAN})
    {
        // NaN fails every ordering comparison, so a check for dt <= 0 would let it through, and it
        // would then spread into the steering.
        Step(dt);
        EXPECT_NEAR(Car->GetSteering(), -0.3994f, 1e-5f) << dt;
    }
}

TEST_F(WheeledVehicleInputTest, StickThumbstickAndTiltSteerByControlMode)
{
    SetUnitSensitivity();
    MakeCar();
    // The roll is measured against a quarter turn: pi/4 divided by pi/2 is 0.5, while a roll of
    // 2.0 gives about 1.27 and is cut to 1.
    const float quarter = PI / 4.0f;
    // One row sets all the sources, and the first one outside its dead zone steers: tilt in mode
    // 1, then the stick, then the thumbstick in modes 2 and 3, then the keys. Left means that the
    // A key is held.
    const struct
    {
        int Mode;
        float Stick;
        float Thumbstick;
        float Tilt;
        bool Left;
        float Steering;
    } cases[] = {
        {1, 0.0f, 0.0f, quarter, false, 0.5f},  // a roll of pi/4 is half the steering
        {1, 0.0f, 0.0f, 2.0f, false, 1.0f},     // clamped
        {1, 0.0f, 0.0f, -quarter, true, -0.5f}, // over a key
        {1, 0.3f, 0.0f, quarter, false, 0.5f},  // over the stick
        {1, 0.3f, 0.0f, 0.004f, false, 0.3f},   // a tilt within its dead zone leaves the stick
        {1, 0.04f, 0.0f, 0.0f, true, 1.0f},     // a stick within its dead zone leaves the key
        {0, 0.3f, 0.0f, quarter, false, 0.3f},  // keys and controller only
        {1, 0.0f, 0.7f, 0.0f, false, 0.0f},     // no thumbstick in tilt mode
        {2, 0.0f, 0.7f, quarter, false, 0.7f},
        {3, 0.0f, -0.02f, 0.0f, true, 1.0f},    // within its dead zone
        {3, 0.3f, 0.7f, 0.0f, false, 0.3f},     // the stick first
    };
    for (const auto& c : cases)
    {
        SetMode(c.Mode);
        Axis(EGameInputControl_Controller_Analog_XAxis, c.Stick);
        Axis(EGameInputControl_TouchScreen_Thumbstick1_XAxis, c.Thumbstick);
        Axis(EGameInputControl_Controller_Orientation_Roll, c.Tilt);
        Hold(EGameInputControl_Key_A, c.Left);
        // At 20 per second a whole second covers the full way from -1 to 1, so the steering left
        // by the previous row does not show in this one.
        Step(1.0f);
        EXPECT_NEAR(Car->GetSteering(), c.Steering, 1e-4f)
            << "mode " << c.Mode << " stick " << c.Stick << " thumbstick " << c.Thumbstick << " tilt " << c.Tilt;
    }
}

TEST_F(WheeledVehicleInputTest, GasBrakeAndAutoGasGiveTheThrottleAndBrakingSetsDriftSteering)
{
    MakeCar();
    Step(0.05f);
    EXPECT_EQ(Car->GetThrottleValue(), 0.0f);
    EXPECT_TRUE(Car->IsThrottleSet());
    for (EGameInputControl gas : {EGameInputControl_Key_W, EGameInputControl_Controller_Button_A,
                                  EGameInputControl_TouchScreen_Button_A, EGameInputControl_Controller_DPad_Center})
    {
        // Held alone and released before the next one, so each control has to give the gas by
        // itself.
        Hold(gas);
        Step(0.05f);
        EXPECT_EQ(Car->GetThrottleValue(), 1.0f) << gas;
        EXPECT_FALSE(Car->GetDriftSteering());
        Hold(gas, false);
    }
    Hold(EGameInputControl_TouchScreen_Button_B);
    Step(0.05f);
    EXPECT_EQ(Car->GetThrottleValue(), -1.0f);
    EXPECT_TRUE(Car->GetDriftSteering());
    // Gas and brake together: gas, drifting.
    Hold(EGameInputControl_Key_W);
    Step(0.05f);
    EXPECT_EQ(Car->GetThrottleValue(), 1.0f);
    EXPECT_TRUE(Car->GetDriftSteering());
    Hold(EGameInputControl_Key_W, false);
    Hold(EGameInputControl_TouchScreen_Button_B, false);
    Step(0.05f);
    EXPECT_EQ(Car->GetThrottleValue(), 0.0f);
    EXPECT_FALSE(Car->GetDriftSteering());
    EXPECT_EQ(Input->GetBrakeTime(), 0.0f);

    // Auto-gas: gas without a control; a brake held for 0.2 s gives gas for its first 0.1 s, then brakes.
    SetAutoGas(true);
    Step(0.05f);
    EXPECT_EQ(Car->GetThrottleValue(), 1.0f);
    Hold(EGameInputControl_Key_S);
    // In steps of 0.05 s the first two make up the 0.1 s that still gives gas, and the next two
    // brake. Drift steering is on from the first, so a short tap drifts without braking.
    const float throttles[] = {1.0f, 1.0f, -1.0f, -1.0f};
    for (float throttle : throttles)
    {
        Step(0.05f);
        EXPECT_EQ(Car->GetThrottleValue(), throttle);
        EXPECT_TRUE(Car->GetDriftSteering());
    }
    // The frame that sees the brake let go still goes by the brake time it held.
    Hold(EGameInputControl_Key_S, false);
    Step(0.05f);
    EXPECT_EQ(Car->GetThrottleValue(), 0.0f);
    Step(0.05f);
    EXPECT_EQ(Car->GetThrottleValue(), 1.0f);
    // Stopped at the finish.
    Input->SetAutoGasAllowed(false);
    // The setting is still on and no control is held: only the withdrawn permission takes the gas
    // away.
    Step(0.05f);
    EXPECT_EQ(Car->GetThrottleValue(), 0.0f);
}

TEST_F(WheeledVehicleInputTest, NothingDrivesWhileMovementIsBlockedOnAutopilotOrWithoutACar)
{
    MakeCar();
    Hold(EGameInputControl_Key_A);
    Hold(EGameInputControl_Key_W);
    // Only its address matters: it names who blocks the movement, and the same address has to lift
    // the block again.
    int block = 0;
    Input->SetAllowMovement(false, &block);
    Step(1.0f);
    EXPECT_EQ(Car->GetSteering(), 0.0f);
    EXPECT_EQ(Car->GetThrottleValue(), 0.0f);
    Input->SetAllowMovement(true, &block);
    Press(EGameInputControl_Key_I);
    EXPECT_TRUE(Input->IsAutopilot());
    Step(1.0f);
    EXPECT_EQ(Car->GetSteering(), 0.0f);
    Press(EGameInputControl_Key_I);
    // Both keys have been down since the start, so the car is driven as soon as neither the block
    // nor the autopilot holds it back.
    Step(1.0f);
    EXPECT_NEAR(Car->GetSteering(), 0.5994f, 1e-5f);
    EXPECT_EQ(Car->GetThrottleValue(), 1.0f);

    // An input on an object without a car does nothing.
    CWorldObject* walker = NewObject("walker");
    // Two cases without a car: an input on an object that has none, and one that belongs to no
    // object. Nothing is compared; the updates just have to return.
    auto* alone = Attach(*walker, new CObjectComponent_WheeledVehicleInput(CIndexedString("alone",
                                                                                          CIndexedString::NoNumber)));
    alone->Update(1.0f);
    CObjectComponent_WheeledVehicleInput loose;
    loose.Update(1.0f);
}

TEST_F(WheeledVehicleInputTest, IHandsTheDrivingToTheBrainAndBack)
{
    MakeCar();
    // The brain joins after the input, so the input cannot have picked it up when it was attached
    // itself; it has to find it later.
    auto* brain = Attach(*Car->GetOwner(), new CObjectComponent_AIBrain(CIndexedString("brain",
                                                                                       CIndexedString::NoNumber)));
    // Cleared first, so that the true seen below can only come from the press.
    brain->ControlsMovement = false;
    Press(EGameInputControl_Key_I);
    EXPECT_TRUE(Input->IsAutopilot());
    EXPECT_TRUE(brain->ControlsMovement);
    Press(EGameInputControl_Key_I);
    EXPECT_FALSE(Input->IsAutopilot());
    EXPECT_FALSE(brain->ControlsMovement);
    EXPECT_TRUE(Car->GetSendsControls());

    // On a client the host drives the car: the player's word goes there as the "autopilot" variable, and the car's
    // idle controls stop going out meanwhile.
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    const CIndexedString autopilot(CString(CGameComponent_CheckPointRace::AutopilotVariable), CIndexedString::NoNumber);
    network->SetNetworkMode(CGameComponent_Network::NetworkMode_Client);
    Press(EGameInputControl_Key_I);
    EXPECT_TRUE(network->GetNetworkClientBoolVariable(0, autopilot));
    EXPECT_FALSE(Car->GetSendsControls());
    Press(EGameInputControl_Key_I);
    EXPECT_FALSE(network->GetNetworkClientBoolVariable(0, autopilot));
    EXPECT_TRUE(Car->GetSendsControls());
    network->ClearOutgoingMessages();
    network->SetNetworkMode(CGameComponent_Network::NetworkMode_None);
}

TEST_F(WheeledVehicleInputTest, FKicksTheCarBackwardAlongItsHeading)
{
    // A quarter turn points the car along +y, so a backward kick of 300 is (0, -300, 0). One along
    // the world's axis would be (-300, 0, 0) and would fail.
    MakeCar(PI / 2.0f);
    // Drops whatever forces making the car left behind, since the count below must hold the two
    // kicks alone.
    Car->ClearInstantaneousForces();
    Press(EGameInputControl_Key_F);
    Press(EGameInputControl_Controller_Button_C);
    const std::vector<C3DVector>& forces = Car->GetInstantaneousForces();
    ASSERT_EQ(forces.size(), 2u);
    for (const C3DVector& force : forces)
        ExpectNear(force, C3DVector(0, -300, 0), 1e-3f);
    // Only a press counts: a held key repeats nothing.
    Hold(EGameInputControl_Key_F);
    // The second call finds the key already down, which makes it held and no longer pressed. The
    // event is sent by hand because Press would release the key first and so make a new press.
    Hold(EGameInputControl_Key_F);
    Input->OnInputEvent(CInputEvent(&Key(EGameInputControl_Key_F), EGameInputControl_Key_F));
    EXPECT_EQ(Car->GetInstantaneousForces().size(), 2u);
}

TEST_F(WheeledVehicleInputTest, PShowsThePauseScreenOnceAndPausedEventsAreIgnored)
{
    // The template has to exist before the first press. Its widget name differs from
    // "PauseScreen", so the lookup below cannot be going by the widget's name.
    Folder.WriteFile("ui/pausescreen.obx", "<object class='CUIScreen' WidgetName='pause'/>");
    MakeCar();
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    CaptureStdoutOf([&] { EXPECT_TRUE(Press(EGameInputControl_Key_P)); });
    CUIScreen* shown = ui->GetScreen("PauseScreen");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetWidgetName(), "pause");
    EXPECT_EQ(shown->TransitionType.GetString(), "in");
    for (EGameInputControl pause : {EGameInputControl_Key_P, EGameInputControl_Controller_Button_Z,
                                    EGameInputControl_Controller_Button_Start, EGameInputControl_Controller_Button_Back})
    {
        CaptureStdoutOf([&] { Press(pause); });
        // The same pointer as before: a further pause press neither replaces the screen nor opens
        // a second one.
        EXPECT_EQ(ui->GetScreen("PauseScreen"), shown) << pause;
    }

    // Paused: the event is refused, and neither the commands nor the bindings of the player input run.
    ASSERT_TRUE(Input->AddControlAction("EGameInputControl_Key_Q", "CGameplayUserAction_PauseGame", KeyEvent_KeyDown));
    ui->CloseScreen(*shown);
    // Lets the UI finish closing. With the old screen still up, the later check that a paused
    // press shows none would mean nothing.
    ui->Update(0.0f);
    ASSERT_FALSE(ui->IsScreenActive("PauseScreen"));
    int requester = 0;
    Game->RequestPause(&requester);
    Car->ClearInstantaneousForces();
    for (EGameInputControl key : {EGameInputControl_Key_P, EGameInputControl_Key_Q, EGameInputControl_Key_F,
                                  EGameInputControl_Key_I})
        EXPECT_FALSE(Press(key)) << key;
    EXPECT_FALSE(ui->IsScreenActive("PauseScreen"));
    EXPECT_TRUE(Car->GetInstantaneousForces().empty());
    EXPECT_FALSE(Input->IsAutopilot());
    Game->ReleasePause(&requester);
    // The binding works once the pause is released, so it was the pause that held it back above
    // and not a faulty binding.
    CaptureStdoutOf([&] { Press(EGameInputControl_Key_Q); });
    EXPECT_TRUE(ui->IsScreenActive("PauseScreen"));
}

TEST_F(WheeledVehicleInputTest, APauseTemplateThatIsNoScreenShowsNothing)
{
    // The file exists and names a class, but one that is not a screen, so this covers the wrong
    // kind of object and not a missing template.
    Folder.WriteFile("ui/pausescreen.obx", "<object class='CWorldObject'/>");
    MakeCar();
    CaptureStdoutOf([&] { Press(EGameInputControl_Key_P); });
    EXPECT_EQ(CGameFramework::StaticGetUIManager()->GetScreen("PauseScreen"), nullptr);
}

TEST_F(WheeledVehicleInputTest, TShowsTheFrameStatisticsOnItsSecondPress)
{
    MakeCar();
    // Has to be off at the start, or the second press could not be shown to have turned it on.
    ASSERT_FALSE(Game->ShowFrameStats);
    Press(EGameInputControl_Key_T);
    EXPECT_FALSE(Game->ShowFrameStats);
    Press(EGameInputControl_Key_T);
    EXPECT_TRUE(Game->ShowFrameStats);
}

TEST_F(WheeledVehicleInputTest, YSwitchesToAFreeFlyingCameraAtTheCarOnce)
{
    MakeCar(PI / 2.0f);
    // Collects the cameras afresh at each call. The pointers are only borrowed; the world's list
    // holds the objects.
    auto cameras = [&] {
        std::vector<CPlayerCamera*> found;
        for (const CSmartPointer<CWorldObjectBase>& object : TheWorld->GetObjects())
            if (auto* camera = dynamic_cast<CPlayerCamera*>(object.Get()))
                found.push_back(camera);
        return found;
    };
    // The world may already hold cameras, so the test goes by the difference.
    const size_t before = cameras().size();
    CaptureStdoutOf([&] { Press(EGameInputControl_Key_Y); });
    std::vector<CPlayerCamera*> found = cameras();
    ASSERT_EQ(found.size(), before + 1);
    // Takes the last camera as the new one, which relies on the world listing its objects in the
    // order they were added.
    CPlayerCamera* camera = found.back();
    ExpectNear(camera->GetPosition(), Car->GetOwner()->GetPosition(), 1e-3f);
    EXPECT_NE(camera->GetObjectComponent(Class_CObjectComponent_DebugCameraInput), nullptr);
    EXPECT_FALSE(Input->GetAllowMovement());
    // With the gas key held and the throttle zeroed, a step would bring it to 1 if the input still
    // drove the car.
    Hold(EGameInputControl_Key_W);
    Car->SetThrottle(0.0f);
    Step(0.1f);
    EXPECT_EQ(Car->GetThrottleValue(), 0.0f);
    CaptureStdoutOf([&] { Press(EGameInputControl_Key_Y); });
    EXPECT_EQ(cameras().size(), before + 1);
}

TEST(WheeledVehicleInputClass, IsMadeByNameUnderThePlayerInputAndLoggedLastOfTheGamesClasses)
{
    const CClass* record = CClass::GetClassManager()->GetClassFromName("CObjectComponent_WheeledVehicleInput");
    ASSERT_EQ(record, &Class_CObjectComponent_WheeledVehicleInput);
    EXPECT_EQ(record->GetParent(), &Class_CObjectComponent_PlayerInput);
    // Declared before the framework is made, so the folder is there for as long as the game runs.
    CTempWorkingFolder folder;
    CGameFramework* game = nullptr;
    const std::string log = CaptureStdoutOf([&] { game = NewTestFramework(); });
    // Made while the game exists, because the constructor reads and writes the game's settings.
    // The object is destroyed at the end of the test, after the game, so its destructor must
    // manage without one.
    std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(record->GetName()));
    CaptureStdoutOf([&] { delete game; });
    ASSERT_NE(dynamic_cast<CObjectComponent_WheeledVehicleInput*>(made.get()), nullptr);
    EXPECT_EQ(std::string(made->GetName().GetString().c_str()).rfind("CObjectComponent_PlayerInput_", 0), 0u);
    // The closing bracket before the name and the line break after it make this match the whole
    // class name at the end of a log line.
    const size_t input = log.find("):CObjectComponent_WheeledVehicleInput\n");
    const size_t vehicle = log.find("):CObjectComponent_WheeledVehiclePhysics\n");
    ASSERT_NE(input, std::string::npos) << log;
    // Also fails if the vehicle's line is absent, because npos is larger than any position.
    EXPECT_LT(vehicle, input);
    // Both searches run backward from the match: the prefix has to start right after the preceding
    // line break, so it opens the very line that names the input.
    EXPECT_EQ(log.rfind("RAraVovu Registered class (", input), log.rfind("\n", input) + 1);
}
