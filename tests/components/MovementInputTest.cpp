// The movement controllers on the player input: the third-person input walks its owner relative to the camera's
// heading, the fixed top-down input along the world axes, the side-scroller across the view; the first-person inputs
// turn the heading and move along the camera's view; the space input shifts the fighter mesh. The first-person and
// space inputs fire the owner's projectile weapon at the point under the cursor.

#include "components/PhysicsBodySupport.h"

#include "framework/camera/StandardCamera.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/camera/ObjectComponent_Camera.h"
#include "framework/components/GameComponents/ClientView.h"
#include "framework/components/GameComponents/GameComponent_Cursor.h"
#include "framework/components/ObjectComponent_2DSideScrollerInput.h"
#include "framework/components/ObjectComponent_FirstPersonInput.h"
#include "framework/components/ObjectComponent_FirstPersonPointerInput.h"
#include "framework/components/ObjectComponent_FixedTopDownInput.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/components/ObjectComponent_SpaceGameInput.h"
#include "framework/components/ObjectComponent_ThirdPersonInput.h"
#include "framework/core/ClassManager.h"
#include "framework/input/GameplayUserAction.h"
#include "framework/input/InputEvent.h"
#include "framework/io/XmlElement.h"
#include "framework/input/GameInput.h"
#include "framework/input/InputControl_Float.h"
#include "framework/input/InputControl_Key.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Matrix.h"
#include "framework/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Counts its runs.
class CCountingMoveAction : public CGameplayUserAction
{
public:
    DECLARE_OBJECT_CLASS()

    CCountingMoveAction() : CGameplayUserAction(CIndexedString("counting", CIndexedString::NoNumber)) {}
    void Execute(CPlayer&) override { ++Runs; }
    bool IsValid(CPlayer&) override { return true; }

    static int Runs;
};
int CCountingMoveAction::Runs = 0;

// Writes down each trigger pull and the aim it was pulled with.
class CRecordingWeapon : public CObjectComponent_ProjectileWeapon
{
public:
    CRecordingWeapon() : CObjectComponent_ProjectileWeapon(CIndexedString("gun", CIndexedString::NoNumber)) {}
    CWorldObjectBase* PullTrigger(CWorldObjectBase* target) override
    {
        ++Pulls;
        PulledWithTarget = PulledWithTarget || target != nullptr;
        Aims.push_back(GetAimDirection());
        return CObjectComponent_ProjectileWeapon::PullTrigger(target);
    }

    int Pulls = 0;
    bool PulledWithTarget = false;
    std::vector<C3DVector> Aims;
};
} // namespace

DECLARE_OBJECT_CLASS_RECORD(CCountingMoveAction)
IMPLEMENT_OBJECT_CLASS_RECORD(CCountingMoveAction, &Class_CGameplayUserAction, return new CCountingMoveAction();)

namespace
{
const char* const BipedXml = "<c><Primitives><Box x='2' y='2' z='2'/></Primitives></c>";

class MovementInputTest : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        ResetControls();
        Player = CGameFramework::StaticGetPlayerManager()->GetPlayer(0);
        ASSERT_NE(Player, nullptr);
        // A default biped (walk 100, run 200) owned by player 0.
        Hero = Body<CObjectComponent_BipedPhysics>(BipedXml, C3DVector(), "hero");
        Player->SetWorldObject(Hero->GetOwner());
        Mover = Hero;
        CClass::GetClassManager()->RegisterObjectClass(&Class_CCountingMoveAction);
        CCountingMoveAction::Runs = 0;
    }
    void TearDown() override
    {
        CClass::GetClassManager()->UnregisterObjectClass(&Class_CCountingMoveAction);
        ResetControls();
        CGameInput::InputManager.SetUIOnly(false);
        Player->SetWorldObject(nullptr);
        PhysicsBodyTest::TearDown();
    }
    static void ResetControls()
    {
        CControlMap& controls = CGameInput::InputManager.GetControlMap();
        for (int i = 0; i < CControlMap::ControlCount; ++i)
            if (CInputControlBase* control = controls.GetControl(static_cast<EGameInputControl>(i)))
                control->Reset();
    }
    static void Hold(EGameInputControl control, bool down = true)
    {
        auto* key = dynamic_cast<CInputControl_Key*>(CGameInput::InputManager.GetControlMap().GetControl(control));
        ASSERT_NE(key, nullptr);
        key->UpdateKeyState(down);
    }
    static void Axis(EGameInputControl control, float value)
    {
        auto* axis = dynamic_cast<CInputControl_Float*>(CGameInput::InputManager.GetControlMap().GetControl(control));
        ASSERT_NE(axis, nullptr);
        axis->Value = value;
    }
    // Player 0's viewport, viewed through a camera whose view looks along the direction.
    void LookAlong(const C3DVector& forward)
    {
        if (!Viewport)
        {
            Camera.reset(new CStandardCamera(CIndexedString("eye", CIndexedString::NoNumber)));
            Viewport = new CViewport;
            Game->ViewManager->AddViewport(Viewport, Player);
            Viewport->AddCamera(*Camera->GetCameraComponent(), 1.0f);
        }
        CMatrix4 view;
        view.M[0][0] = forward.X;
        view.M[1][0] = forward.Y;
        view.M[2][0] = forward.Z;
        Viewport->GetClientView().SetViewMatrix(view);
    }
    template <class T> T* Controller()
    {
        return Attach(*Mover->GetOwner(), new T(CIndexedString("input", CIndexedString::NoNumber)));
    }
    // The player's object moves through a plain physics component from now on: it keeps the whole velocity and
    // target rotation asked of it, where a biped keeps the heading and adds up the vertical part.
    void UsePlainBody()
    {
        Mover = Body<CObjectComponent_Physics>(BipedXml, C3DVector(), "walker");
        Player->SetWorldObject(Mover->GetOwner());
    }
    C3DVector Velocity() const { return Mover->GetDesiredVelocity(); }
    CEulerRotation Target() const { return Mover->GetTargetRotation().ToEuler(); }
    void Face(float yaw, float pitch, float roll)
    {
        Mover->GetOwner()->SetRotation(CQuaternion(CEulerRotation(yaw, pitch, roll)));
    }
    // The first cursor at the point, read by the cursor component as a new frame starts.
    void Cursor(float x, float y)
    {
        Axis(EGameInputControl_Cursor1_XAxis, x);
        Axis(EGameInputControl_Cursor1_YAxis, y);
        Game->Cursor->InvalidateCursorPos();
        Game->Cursor->Update(0.016f);
    }
    CRecordingWeapon* Weapon() { return Attach(*Hero->GetOwner(), new CRecordingWeapon); }
    static void Near(const C3DVector& got, const C3DVector& want, float tolerance = 0.05f)
    {
        EXPECT_NEAR(got.X, want.X, tolerance);
        EXPECT_NEAR(got.Y, want.Y, tolerance);
        EXPECT_NEAR(got.Z, want.Z, tolerance);
    }

    CPlayer* Player = nullptr;
    CObjectComponent_BipedPhysics* Hero = nullptr;
    CObjectComponent_Physics* Mover = nullptr;
    CViewport* Viewport = nullptr;
    std::unique_ptr<CStandardCamera> Camera;
};

#define EXPECT_HORIZONTAL(v, x, y)                                                                                     \
    do                                                                                                                 \
    {                                                                                                                  \
        EXPECT_NEAR((v).X, (x), 0.05f);                                                                                \
        EXPECT_NEAR((v).Y, (y), 0.05f);                                                                                \
    } while (0)
} // namespace

TEST_F(MovementInputTest, ThirdPersonKeysAndStickMoveRelativeToTheCameraHeading)
{
    auto* input = Controller<CObjectComponent_ThirdPersonInput>();
    EXPECT_TRUE(input->GetClass().IsA(Class_CObjectComponent_PlayerInput));
    LookAlong(C3DVector(1, 0, 0));

    // W and S cancel: the velocity is set to zero.
    Hero->SetVelocity(C3DVector(7, 7, 0));
    Hold(EGameInputControl_Key_W);
    Hold(EGameInputControl_Key_S);
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), 0.0f, 0.0f);
    Hold(EGameInputControl_Key_S, false);

    // W alone walks forward at the walk speed; a stick inside the dead zone leaves the keys in charge.
    Axis(EGameInputControl_Controller_Analog_XAxis, 0.05f);
    Axis(EGameInputControl_Controller_Analog_YAxis, 0.04f);
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), 100.0f, 0.0f);
    // Past the dead zone the stick decides, keys held or not: heading (ay, ax), run speed times its length.
    Axis(EGameInputControl_Controller_Analog_XAxis, 0.06f);
    Axis(EGameInputControl_Controller_Analog_YAxis, 0.05f);
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), 200.0f * 0.05f, 200.0f * 0.06f);
    // A turn toward the heading went with it.
    EXPECT_TRUE(Hero->GetHasTargetRotation());
    EXPECT_NEAR(Hero->GetTargetRotation().ToEuler().Yaw, std::atan2(0.06f, 0.05f), 1e-4f);
    Hold(EGameInputControl_Key_W, false);

    // Full stick forward under a camera looking along +y: run speed along the camera's heading.
    LookAlong(C3DVector(0, 0.6f, -0.8f));
    Axis(EGameInputControl_Controller_Analog_XAxis, 0.0f);
    Axis(EGameInputControl_Controller_Analog_YAxis, 1.0f);
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), 0.0f, 200.0f);

    // A camera looking straight down has no heading: W walks along world +x.
    Axis(EGameInputControl_Controller_Analog_YAxis, 0.0f);
    LookAlong(C3DVector(0, 0, -1));
    Hold(EGameInputControl_Key_W);
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), 100.0f, 0.0f);

    // Blocked movement, then input for the UI only: the walk stops and stays stopped.
    Hold(EGameInputControl_Key_W, false);
    Hold(EGameInputControl_Key_A);
    int blocker = 0;
    input->SetAllowMovement(false, &blocker);
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), 0.0f, 0.0f);
    input->SetAllowMovement(true, &blocker);
    CGameInput::InputManager.SetUIOnly(true);
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), 0.0f, 0.0f);
    CGameInput::InputManager.SetUIOnly(false);
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), 0.0f, 100.0f);
}

TEST_F(MovementInputTest, ThirdPersonArrowKeysWalkAsWASDDo)
{
    auto* input = Controller<CObjectComponent_ThirdPersonInput>();
    LookAlong(C3DVector(1, 0, 0));
    const struct
    {
        EGameInputControl Arrow;
        float X, Y;
    } arrows[] = {{EGameInputControl_Key_Cursor_Up, 100.0f, 0.0f},
                  {EGameInputControl_Key_Cursor_Down, -100.0f, 0.0f},
                  {EGameInputControl_Key_Cursor_Left, 0.0f, 100.0f},
                  {EGameInputControl_Key_Cursor_Right, 0.0f, -100.0f}};
    for (const auto& arrow : arrows)
    {
        Hold(arrow.Arrow);
        input->Update(0.016f);
        EXPECT_HORIZONTAL(Velocity(), arrow.X, arrow.Y);
        Hold(arrow.Arrow, false);
        input->Update(0.016f);
        EXPECT_HORIZONTAL(Velocity(), 0.0f, 0.0f);
    }
}

TEST_F(MovementInputTest, ThirdPersonWithoutAViewOrAPhysicsComponentMovesNothing)
{
    auto* input = Controller<CObjectComponent_ThirdPersonInput>();
    Hero->SetVelocity(C3DVector(7, 0, 0));
    Hold(EGameInputControl_Key_D);
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), 7.0f, 0.0f);
    LookAlong(C3DVector(1, 0, 0));
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), 0.0f, -100.0f);

    // An owner without physics.
    CWorldObject* bare = NewObject("bare");
    Player->SetWorldObject(bare);
    auto* lone = Attach(*bare, new CObjectComponent_ThirdPersonInput(CIndexedString("lone", CIndexedString::NoNumber)));
    lone->Update(0.016f);
}

TEST_F(MovementInputTest, FixedTopDownMovesAlongTheWorldAxesAndNeverTurns)
{
    auto* input = Controller<CObjectComponent_FixedTopDownInput>();
    EXPECT_TRUE(input->GetClass().IsA(Class_CObjectComponent_PlayerInput));
    const CQuaternion facing = Hero->GetOwner()->GetRotation();

    // A key: half the run speed; up is world +y, right world +x.
    Hold(EGameInputControl_Key_W);
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), 0.0f, 100.0f);
    Hold(EGameInputControl_Key_W, false);
    Hold(EGameInputControl_Key_D);
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), 100.0f, 0.0f);
    Hold(EGameInputControl_Key_D, false);

    // The controller stick: twice the run speed at full deflection; +X goes toward world -x.
    Axis(EGameInputControl_Controller_Analog_XAxis, 1.0f);
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), -400.0f, 0.0f);
    Axis(EGameInputControl_Controller_Analog_YAxis, 1.0f);
    input->Update(0.016f);
    EXPECT_NEAR(std::hypot(Velocity().X, Velocity().Y), 565.685f, 0.05f);
    EXPECT_HORIZONTAL(Velocity(), -400.0f, 400.0f);

    // The controller stick in its dead zone: the touch stick decides from 0.01 on.
    Axis(EGameInputControl_Controller_Analog_XAxis, 0.05f);
    Axis(EGameInputControl_Controller_Analog_YAxis, 0.0f);
    Axis(EGameInputControl_TouchScreen_Thumbstick1_XAxis, 0.02f);
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), -8.0f, 0.0f);
    // Neither stick: no key either, so it stops.
    Axis(EGameInputControl_TouchScreen_Thumbstick1_XAxis, 0.01f);
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), 0.0f, 0.0f);

    EXPECT_FALSE(Hero->GetHasTargetRotation());
    const CQuaternion now = Hero->GetOwner()->GetRotation();
    EXPECT_EQ(now.X, facing.X);
    EXPECT_EQ(now.Y, facing.Y);
    EXPECT_EQ(now.Z, facing.Z);
    EXPECT_EQ(now.W, facing.W);

    // Blocked: stopped, and the keys do nothing.
    int blocker = 0;
    input->SetAllowMovement(false, &blocker);
    Hold(EGameInputControl_Key_A);
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), 0.0f, 0.0f);
    input->SetAllowMovement(true, &blocker);
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), -100.0f, 0.0f);
}

TEST_F(MovementInputTest, FirstPersonKeysTurnInStepsLevelTheOwnerAndMoveAlongTheCameraView)
{
    UsePlainBody();
    auto* input = Controller<CObjectComponent_FirstPersonInput>();
    EXPECT_TRUE(input->GetClass().IsA(Class_CObjectComponent_PlayerInput));
    LookAlong(C3DVector(1, 0, 0));
    const float limit = 0.69813174f;

    // Left held: 0.1 rad beyond the current heading every frame, whatever the frame time; pitch clamped, roll 0.
    Face(0.3f, 0.9f, 0.2f);
    Hold(EGameInputControl_Key_A);
    input->Update(0.016f);
    EXPECT_NEAR(Target().Yaw, 0.4f, 1e-4f);
    EXPECT_NEAR(Target().Pitch, limit, 1e-4f);
    EXPECT_NEAR(Target().Roll, 0.0f, 1e-4f);
    Face(1.0f, 0.0f, 0.0f);
    input->Update(0.5f);
    EXPECT_NEAR(Target().Yaw, 1.1f, 1e-4f);
    // Right cancels left; alone it turns the other way.
    Hold(EGameInputControl_Key_D);
    input->Update(0.016f);
    EXPECT_NEAR(Target().Yaw, 1.0f, 1e-4f);
    Hold(EGameInputControl_Key_A, false);
    input->Update(0.016f);
    EXPECT_NEAR(Target().Yaw, 0.9f, 1e-4f);
    Hold(EGameInputControl_Key_D, false);

    // No turn still levels the owner and limits its pitch.
    Face(-0.5f, -1.2f, 0.4f);
    input->Update(0.016f);
    EXPECT_NEAR(Target().Yaw, -0.5f, 1e-4f);
    EXPECT_NEAR(Target().Pitch, -limit, 1e-4f);
    EXPECT_NEAR(Target().Roll, 0.0f, 1e-4f);
    Near(Velocity(), C3DVector());

    // W: 200 along the active camera's full forward vector, its vertical part included; S back; both, nothing.
    const CEulerRotation pitched(0.5f, 0.4f, 0.0f);
    Camera->SetRotation(CQuaternion(pitched));
    Hold(EGameInputControl_Key_W);
    input->Update(0.016f);
    Near(Velocity(), pitched.ForwardVector() * 200.0f);
    EXPECT_LT(Velocity().Z, -50.0f);
    Hold(EGameInputControl_Key_S);
    input->Update(0.016f);
    Near(Velocity(), C3DVector());
    Hold(EGameInputControl_Key_W, false);
    input->Update(0.016f);
    Near(Velocity(), pitched.ForwardVector() * -200.0f);
}

TEST_F(MovementInputTest, FirstPersonKeysNeverConsumeEventsSoPressAndReleaseBindingsNeverRun)
{
    auto* input = Controller<CObjectComponent_FirstPersonInput>();
    auto* space = Controller<CObjectComponent_SpaceGameInput>();
    for (CObjectComponent_PlayerInput* each : {static_cast<CObjectComponent_PlayerInput*>(input),
                                               static_cast<CObjectComponent_PlayerInput*>(space)})
    {
        ASSERT_TRUE(each->AddControlAction("EGameInputControl_Key_Q", "CCountingMoveAction", KeyEvent_KeyDown));
        ASSERT_TRUE(each->AddControlAction("EGameInputControl_Key_Q", "CCountingMoveAction", KeyEvent_KeyUp));
    }
    CInputControlBase* q = CGameInput::InputManager.GetControlMap().GetControl(EGameInputControl_Key_Q);
    Hold(EGameInputControl_Key_Q);
    EXPECT_FALSE(input->OnInputEvent(CInputEvent(q, EGameInputControl_Key_Q)));
    EXPECT_FALSE(space->OnInputEvent(CInputEvent(q, EGameInputControl_Key_Q)));
    Hold(EGameInputControl_Key_Q, false);
    EXPECT_FALSE(input->OnInputEvent(CInputEvent(q, EGameInputControl_Key_Q)));
    EXPECT_FALSE(space->OnInputEvent(CInputEvent(q, EGameInputControl_Key_Q)));
    EXPECT_FALSE(input->OnInputEvent(CInputEvent(nullptr, EGameInputControl_Key_Q)));
    EXPECT_EQ(CCountingMoveAction::Runs, 0);
}

TEST_F(MovementInputTest, PointerHeightSetsTheSpeedAndTheEdgesTurn)
{
    UsePlainBody();
    auto* input = Controller<CObjectComponent_FirstPersonPointerInput>();
    LookAlong(C3DVector(1, 0, 0));
    // Pitched down: only the horizontal part of the view moves the owner.
    Camera->SetRotation(CQuaternion(CEulerRotation(0.0f, 0.5f, 0.0f)));
    const float horizontal = std::cos(0.5f);
    const float pi = 3.14159265f;
    static_assert(EGameInputControl_Key_Mouse1_Left == 78, "the first pointer's button");
    CInputControlBase* mouse = CGameInput::InputManager.GetControlMap().GetControl(EGameInputControl_Key_Mouse1_Left);
    Hold(EGameInputControl_Key_Mouse1_Left);
    EXPECT_TRUE(input->OnInputEvent(CInputEvent(mouse, EGameInputControl_Key_Mouse1_Left)));
    EXPECT_TRUE(input->IsPointerDown());

    struct Case
    {
        float X, Y;
        float Speed; // forward along the view's heading, negative back
        float TurnPerSecond;
    };
    const Case cases[] = {
        {0.5f, 0.0f, 200.0f, 0.0f},
        {0.5f, 0.35f, 100.0f, 0.0f},
        {0.5f, 0.85f, -200.0f * 0.15f / 0.7f, 0.0f},
        {0.0f, 0.5f, 0.0f, pi},
        {0.2f, 0.5f, 0.5f * (0.2f / 0.7f) * 200.0f, pi / 2.0f},
        {1.0f, 0.5f, 0.0f, -pi},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.X) + ", " + std::to_string(c.Y));
        Face(0.25f, 0.0f, 0.0f);
        // A fresh press where the pointer is: no drag.
        Hold(EGameInputControl_Key_Mouse1_Left, false);
        Cursor(c.X, c.Y);
        Hold(EGameInputControl_Key_Mouse1_Left);
        Cursor(c.X, c.Y);
        input->Update(0.1f);
        EXPECT_NEAR(Target().Yaw, 0.25f + c.TurnPerSecond * 0.1f, 1e-4f);
        Near(Velocity(), C3DVector(c.Speed * horizontal, 0.0f, 0.0f));
    }

    // Falling is kept, rising is not.
    Cursor(0.5f, 0.0f);
    Mover->SetCurrentVelocity(C3DVector(0, 0, -30));
    input->Update(0.1f);
    Near(Velocity(), C3DVector(200.0f * horizontal, 0.0f, -30.0f));
    Mover->SetCurrentVelocity(C3DVector(0, 0, 30));
    input->Update(0.1f);
    Near(Velocity(), C3DVector(200.0f * horizontal, 0.0f, 0.0f));

    // Edge zones that do not move: turning only.
    Mover->SetCurrentVelocity(C3DVector());
    input->MoveForwardWhileTurning = false;
    Hold(EGameInputControl_Key_Mouse1_Left, false);
    Cursor(0.2f, 0.0f);
    Hold(EGameInputControl_Key_Mouse1_Left);
    Cursor(0.2f, 0.0f);
    input->Update(0.1f);
    Near(Velocity(), C3DVector());
    input->MoveForwardWhileTurning = true;

    // A layout with no room below the zero line goes back at 0, not at an infinite speed.
    input->ZeroForwardY = 0.0f;
    Cursor(0.5f, 0.5f);
    input->Update(0.1f);
    Near(Velocity(), C3DVector());
    EXPECT_TRUE(std::isfinite(Target().Yaw));

    // The release clears pointer down and is consumed too; other events go to the base, which consumes them.
    Hold(EGameInputControl_Key_Mouse1_Left, false);
    EXPECT_TRUE(input->OnInputEvent(CInputEvent(mouse, EGameInputControl_Key_Mouse1_Left)));
    EXPECT_FALSE(input->IsPointerDown());
}

TEST_F(MovementInputTest, PointerDragTurnsAndCoastsAndAPressTheUIKeptMovesNothing)
{
    UsePlainBody();
    auto* input = Controller<CObjectComponent_FirstPersonPointerInput>();
    LookAlong(C3DVector(1, 0, 0));
    Face(0.0f, 0.0f, 0.0f);

    // Mouse1 held but its press never reached the controller (the UI took it): no edge turn, no move.
    Cursor(0.0f, 0.0f);
    Hold(EGameInputControl_Key_Mouse1_Left);
    Cursor(0.0f, 0.0f);
    Mover->SetVelocity(C3DVector(5, 5, 0));
    input->Update(0.1f);
    EXPECT_NEAR(Target().Yaw, 0.0f, 1e-5f);
    Near(Velocity(), C3DVector());

    // A drag of 0.02 a frame to the right: d = -5 x 0.02 = -0.1 per frame, whatever the frame time.
    Hold(EGameInputControl_Key_Mouse1_Left, false);
    Cursor(0.5f, 0.5f);
    Hold(EGameInputControl_Key_Mouse1_Left);
    Cursor(0.5f, 0.5f);
    Cursor(0.52f, 0.5f);
    Cursor(0.54f, 0.5f);
    input->Update(0.1f);
    EXPECT_NEAR(input->GetCarriedTurn(), -0.1f, 1e-4f);
    EXPECT_NEAR(Target().Yaw, -0.1f, 1e-4f);
    // Below the threshold (|d| < 0.01) the carried turn coasts down by 0.6 dt a frame, and stops at 0.
    const float expected[] = {-0.04f, 0.0f, 0.0f};
    Cursor(0.54f, 0.5f);
    Cursor(0.54f, 0.5f);
    Cursor(0.54f, 0.5f);
    Cursor(0.54f, 0.5f);
    for (const float turn : expected)
    {
        input->Update(0.1f);
        EXPECT_NEAR(input->GetCarriedTurn(), turn, 1e-4f);
        EXPECT_NEAR(Target().Yaw, turn, 1e-4f);
    }
    // Released: the average is zero at once.
    Hold(EGameInputControl_Key_Mouse1_Left, false);
    Cursor(0.9f, 0.5f);
    EXPECT_EQ(Game->Cursor->GetCursorAverageMovement(0), C2DVector());
}

TEST_F(MovementInputTest, CursorAverageIsTheMeanOfTheLastFourMovesWhileHeldAndRestartsAtEachPress)
{
    Hold(EGameInputControl_Key_Mouse2_Left);
    const float xs[] = {0.1f, 0.2f, 0.4f, 0.5f, 0.6f, 1.0f};
    const float means[] = {0.0f, 0.1f, 0.15f, 0.4f / 3.0f, 0.125f, 0.2f};
    for (size_t i = 0; i < 6; ++i)
    {
        Axis(EGameInputControl_Cursor2_XAxis, xs[i]);
        Game->Cursor->InvalidateCursorPos();
        Game->Cursor->Update(0.016f);
        EXPECT_NEAR(Game->Cursor->GetCursorAverageMovement(1).X, means[i], 1e-5f) << i;
    }
    EXPECT_EQ(Game->Cursor->GetCursorAverageMovement(0), C2DVector());
    EXPECT_EQ(Game->Cursor->GetCursorAverageMovement(7), C2DVector());
    // A new press starts afresh from where the cursor is.
    Hold(EGameInputControl_Key_Mouse2_Left, false);
    Game->Cursor->Update(0.016f);
    EXPECT_EQ(Game->Cursor->GetCursorAverageMovement(1), C2DVector());
    Hold(EGameInputControl_Key_Mouse2_Left);
    Axis(EGameInputControl_Cursor2_XAxis, 0.0f);
    Game->Cursor->InvalidateCursorPos();
    Game->Cursor->Update(0.016f);
    EXPECT_EQ(Game->Cursor->GetCursorAverageMovement(1), C2DVector());
}

TEST_F(MovementInputTest, PointerScreenLayoutKeepsAbsentAttributesAndWritesAllSeven)
{
    auto* input = Controller<CObjectComponent_FirstPersonPointerInput>();
    CaptureStdoutOf([&] {
        input->ReadFromXML(*Parse("<c><ScreenLayout MaxForwardY='0.1' TurnRangeWidth='0.3'/>"
                                  "<ScreenLayout MinTurnSpeed='0.2' MoveForwardWhileTurning='false'/></c>"));
    });
    EXPECT_FLOAT_EQ(input->MaxForwardY, 0.1f);
    EXPECT_FLOAT_EQ(input->ZeroForwardY, 0.7f);
    EXPECT_FLOAT_EQ(input->TurnRangeWidth, 0.3f);
    EXPECT_FALSE(input->MoveForwardWhileTurning);
    EXPECT_FLOAT_EQ(input->MinTurnSpeed, 0.2f);
    EXPECT_FLOAT_EQ(input->MaxTurnSpeed, 1.0f);
    EXPECT_FLOAT_EQ(input->MinForwardScale, 0.0f);

    CXmlElement element(CString("object"));
    input->WriteToXML(element, true);
    const CXmlElement* layout = element.getChildByName(CString("ScreenLayout"));
    ASSERT_NE(layout, nullptr);
    const char* names[] = {"MaxForwardY",  "ZeroForwardY", "TurnRangeWidth", "MoveForwardWhileTurning",
                           "MinTurnSpeed", "MaxTurnSpeed", "MinForwardScale"};
    const CXmlElement::CXmlAttributeNode* attribute = layout->getFirstAttribute();
    for (const char* name : names)
    {
        ASSERT_NE(attribute, nullptr) << name;
        EXPECT_EQ(std::string(attribute->Name.c_str()), name);
        attribute = attribute->Next;
    }
    EXPECT_EQ(attribute, nullptr);
    // Read back into a fresh one, the layout is the same.
    auto* copy = Attach(*Hero->GetOwner(),
                        new CObjectComponent_FirstPersonPointerInput(CIndexedString("copy", CIndexedString::NoNumber)));
    CaptureStdoutOf([&] { copy->ReadFromXML(element); });
    EXPECT_FLOAT_EQ(copy->TurnRangeWidth, 0.3f);
    EXPECT_FALSE(copy->MoveForwardWhileTurning);
}

TEST_F(MovementInputTest, FirstPersonAndSpaceInputsAimTheWeaponAtTheCursorAndPullItsTrigger)
{
    LookAlong(C3DVector(0, 1, 0));
    Camera->SetRotation(CQuaternion(CEulerRotation(1.5707963f, 0.0f, 0.0f)));
    Cursor(0.5f, 0.5f);
    struct Case
    {
        const char* Name;
        bool Mouse1Fires;
    };
    const Case cases[] = {{"keys", true}, {"pointer", false}, {"space", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        CWorldObject* owner = NewObject(c.Name);
        Player->SetWorldObject(owner);
        const CIndexedString name("input", CIndexedString::NoNumber);
        CObjectComponent_PlayerInput* input =
            c.Name[0] == 'k'   ? static_cast<CObjectComponent_PlayerInput*>(new CObjectComponent_FirstPersonInput(name))
            : c.Name[0] == 'p' ? static_cast<CObjectComponent_PlayerInput*>(new CObjectComponent_FirstPersonPointerInput(name))
                               : static_cast<CObjectComponent_PlayerInput*>(new CObjectComponent_SpaceGameInput(name));
        Attach(*owner, input);
        // No weapon: nothing, and nothing breaks.
        Hold(EGameInputControl_Controller_Button_B);
        input->Update(0.016f);
        auto* weapon = Attach(*owner, new CRecordingWeapon);
        weapon->SetAimDirectionOverride(false);
        // B, held three frames: three pulls with no target, aimed along the view axis from the screen centre.
        for (int i = 0; i < 3; ++i)
            input->Update(0.016f);
        EXPECT_EQ(weapon->Pulls, 3);
        EXPECT_FALSE(weapon->PulledWithTarget);
        EXPECT_TRUE(weapon->GetAimDirectionOverride());
        Near(weapon->GetAimDirection(), C3DVector(0, 1, 0), 1e-3f);
        Hold(EGameInputControl_Controller_Button_B, false);
        input->Update(0.016f);
        EXPECT_EQ(weapon->Pulls, 3);
        // Mouse1 fires only for the key and space inputs; elsewhere on the screen the aim follows the cursor.
        Hold(EGameInputControl_Key_Mouse1_Left);
        Cursor(0.9f, 0.2f);
        input->Update(0.016f);
        EXPECT_EQ(weapon->Pulls, c.Mouse1Fires ? 4 : 3);
        if (c.Mouse1Fires)
        {
            C3DVector point;
            Viewport->GetClientView().TransformClipToWorld(point, C3DVector(0.9f, 0.2f, 1.0f));
            Near(weapon->GetAimDirection(), (point - Camera->GetCameraComponent()->GetPosition()).GetUnitOrZero(), 1e-3f);
            EXPECT_GT(weapon->GetAimDirection().Z, 0.0f);
        }
        Hold(EGameInputControl_Key_Mouse1_Left, false);
        Cursor(0.5f, 0.5f);
    }
}

TEST_F(MovementInputTest, SideScrollerWalksAcrossTheViewAndSteersInTheAirWhenBlocked)
{
    auto* input = Controller<CObjectComponent_2DSideScrollerInput>();
    EXPECT_TRUE(input->GetClass().IsA(Class_CObjectComponent_PlayerInput));
    ASSERT_TRUE(input->AddControlAction("EGameInputControl_Key_A", "CCountingMoveAction", KeyEvent_KeyHeld));
    LookAlong(C3DVector(1, 0, 0));

    // UI only: nothing, the base's held-key actions neither.
    Hold(EGameInputControl_Key_A);
    CGameInput::InputManager.SetUIOnly(true);
    input->Update(0.016f);
    EXPECT_EQ(CCountingMoveAction::Runs, 0);
    Near(Velocity(), C3DVector());
    CGameInput::InputManager.SetUIOnly(false);

    // Left with the camera along +x: faces and moves toward +y at the walk speed.
    input->Update(0.016f);
    EXPECT_EQ(CCountingMoveAction::Runs, 1);
    EXPECT_NEAR(Target().Yaw, 1.5707963f, 1e-4f);
    Near(Velocity(), C3DVector(0, 100, 0));
    // Left and right: zero.
    Hold(EGameInputControl_Key_D);
    input->Update(0.016f);
    Near(Velocity(), C3DVector());
    Hold(EGameInputControl_Key_A, false);
    Hold(EGameInputControl_Key_D, false);

    // The stick past 0.1 moves along the camera's view (away for a negative value) at run speed times |ax|.
    Axis(EGameInputControl_Controller_Analog_XAxis, -0.5f);
    input->Update(0.016f);
    Near(Velocity(), C3DVector(100, 0, 0));
    Axis(EGameInputControl_Controller_Analog_XAxis, -0.05f);
    Hold(EGameInputControl_Key_D);
    input->Update(0.016f);
    Near(Velocity(), C3DVector(0, -100, 0));
    Hold(EGameInputControl_Key_D, false);
    Axis(EGameInputControl_Controller_Analog_XAxis, 0.0f);

    // W and S do nothing.
    Hold(EGameInputControl_Key_W);
    Hold(EGameInputControl_Key_S);
    input->Update(0.016f);
    Near(Velocity(), C3DVector());
    Hold(EGameInputControl_Key_W, false);
    Hold(EGameInputControl_Key_S, false);

    // Blocked: on the ground it stops; in the air the keys still steer.
    int blocker = 0;
    Hero->SetVelocity(C3DVector(7, 0, 0));
    input->SetAllowMovement(false, &blocker);
    Hold(EGameInputControl_Key_A);
    input->Update(0.016f);
    Near(Velocity(), C3DVector());
    // Nothing underneath: a few steps of its own and the biped is in the air.
    for (int i = 0; i < 20 && Hero->GetPhysicsMode() != 1; ++i)
        CaptureStdoutOf([&] { Hero->Update(0.05f); });
    ASSERT_EQ(Hero->GetPhysicsMode(), 1);
    Hero->SetVelocity(C3DVector(7, 0, 0));
    input->Update(0.016f);
    // The biped keeps its fall.
    EXPECT_HORIZONTAL(Velocity(), 0.0f, 100.0f);
    input->SetAllowMovement(true, &blocker);
}

TEST_F(MovementInputTest, AWalkStopsOnceWhenMovementIsBlockedOrInputTurnsUIOnly)
{
    struct Case
    {
        const char* Name;
        int Input; // third-person, fixed top-down, side-scroller
        bool UIOnly;
    } const cases[] = {
        {"third-person, blocked", 0, false}, {"third-person, UI only", 0, true},
        {"top-down, blocked", 1, false},     {"top-down, UI only", 1, true},
        {"side-scroller, blocked", 2, false}, {"side-scroller, UI only", 2, true},
    };
    LookAlong(C3DVector(1, 0, 0));
    // The hero stands exactly on a floor, so it walks and never takes to the air.
    CWorldObjectBase* floor =
        Body<CObjectComponent_Physics>(Solid(C3DVector(-5000, -5000, -11), C3DVector(5000, 5000, -1)), C3DVector(),
                                       "floor")
            ->GetOwner();
    const float dt = 1.0f / 30.0f;
    for (const Case& c : cases)
    {
        CObjectComponent_PlayerInput* input = nullptr;
        if (c.Input == 0)
            input = Controller<CObjectComponent_ThirdPersonInput>();
        else if (c.Input == 1)
            input = Controller<CObjectComponent_FixedTopDownInput>();
        else
            input = Controller<CObjectComponent_2DSideScrollerInput>();
        int blocker = 0;
        const auto block = [&](bool on) {
            if (c.UIOnly)
                CGameInput::InputManager.SetUIOnly(on);
            else
                input->SetAllowMovement(!on, &blocker);
        };
        const auto frames = [&](int count) {
            for (int i = 0; i < count; ++i)
            {
                input->Update(dt);
                Hero->Update(dt);
            }
        };
        Hold(EGameInputControl_Key_A);
        frames(10);
        const float walk = std::hypot(Velocity().X, Velocity().Y);
        EXPECT_NEAR(walk, 100.0f, 0.05f) << c.Name;
        EXPECT_EQ(Hero->GetPhysicsMode(), 0) << c.Name;

        // The next second, the key still held: it slows to a stop within a few updates.
        block(true);
        const C3DVector at = Hero->GetOwner()->GetPosition();
        frames(30);
        EXPECT_HORIZONTAL(Velocity(), 0.0f, 0.0f);
        const C3DVector moved = Hero->GetOwner()->GetPosition() - at;
        EXPECT_LT(std::hypot(moved.X, moved.Y), 10.0f) << c.Name;
        EXPECT_EQ(Hero->GetPhysicsMode(), 0) << c.Name;
        // Only once: what moves it during the block (a script, say) is left alone.
        Hero->SetVelocity(C3DVector(7, 0, 0));
        input->Update(dt);
        EXPECT_HORIZONTAL(Velocity(), 7.0f, 0.0f);

        // The block lifted, the held key walks it again.
        block(false);
        input->Update(dt);
        EXPECT_NEAR(std::hypot(Velocity().X, Velocity().Y), walk, 0.05f) << c.Name;
        Hold(EGameInputControl_Key_A, false);
        frames(10);
        Mover->GetOwner()->RemoveObjectComponent(*input, true);
    }
    TheWorld->RemoveObject(*floor, true, false);
}

TEST_F(MovementInputTest, SpaceInputShiftsTheFighterMeshPerUpdate)
{
    auto* input = Controller<CObjectComponent_SpaceGameInput>();
    EXPECT_TRUE(input->GetClass().IsA(Class_CObjectComponent_PlayerInput));
    LookAlong(C3DVector(1, 0, 0));
    auto* fighter = Attach(*Hero->GetOwner(), new CObjectComponent_SkeletalMesh(
                                                  CIndexedString("SpaceFighterSkeletalMesh", CIndexedString::NoNumber)));
    const C3DVector ownerAt = Hero->GetOwner()->GetPosition();

    // Up for 3 updates: +300 in Z within the owner, whatever the frame time; the owner stays.
    Hold(EGameInputControl_Key_W);
    input->Update(0.016f);
    input->Update(0.5f);
    input->Update(0.0f);
    Near(fighter->GetPosition(), C3DVector(0, 0, 300));
    Near(Hero->GetOwner()->GetPosition(), ownerAt);
    // Up and down, left and right cancel.
    Hold(EGameInputControl_Key_S);
    Hold(EGameInputControl_Key_A);
    Hold(EGameInputControl_Key_D);
    input->Update(0.016f);
    Near(fighter->GetPosition(), C3DVector(0, 0, 300));
    Hold(EGameInputControl_Key_S, false);
    Hold(EGameInputControl_Key_D, false);

    // The stick counts only with the controller connected and past |x| + |y| > 0.1.
    Axis(EGameInputControl_Controller_Analog_XAxis, -0.5f);
    Axis(EGameInputControl_Controller_Analog_YAxis, 0.2f);
    fighter->SetPosition(C3DVector());
    input->Update(0.016f);
    Near(fighter->GetPosition(), C3DVector(-100, 0, 100));
    Hold(EGameInputControl_Controller_Connected);
    fighter->SetPosition(C3DVector());
    input->Update(0.016f);
    Near(fighter->GetPosition(), C3DVector(50, 0, 20));
    Axis(EGameInputControl_Controller_Analog_XAxis, 0.05f);
    Axis(EGameInputControl_Controller_Analog_YAxis, 0.04f);
    fighter->SetPosition(C3DVector());
    input->Update(0.016f);
    Near(fighter->GetPosition(), C3DVector(-100, 0, 100));
}
