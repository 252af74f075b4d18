// The movement controllers on the player input: the third-person input walks its owner relative to the camera's
// heading, the fixed top-down input along the world axes; both only through the owner's physics component, and
// neither while movement is blocked or input goes to the UI only.

#include "components/PhysicsBodySupport.h"

#include "framework/camera/StandardCamera.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/GameComponent_ViewManager.h"
#include "framework/components/GameComponents/Viewport.h"
#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/components/ObjectComponent_FixedTopDownInput.h"
#include "framework/components/ObjectComponent_ThirdPersonInput.h"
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
    }
    void TearDown() override
    {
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
        return Attach(*Hero->GetOwner(), new T(CIndexedString("input", CIndexedString::NoNumber)));
    }
    C3DVector Velocity() const { return Hero->GetDesiredVelocity(); }

    CPlayer* Player = nullptr;
    CObjectComponent_BipedPhysics* Hero = nullptr;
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

    // Blocked movement or input for the UI only: the physics component keeps what it had.
    Hold(EGameInputControl_Key_W, false);
    Hold(EGameInputControl_Key_A);
    int blocker = 0;
    input->SetAllowMovement(false, &blocker);
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), 100.0f, 0.0f);
    input->SetAllowMovement(true, &blocker);
    CGameInput::InputManager.SetUIOnly(true);
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), 100.0f, 0.0f);
    CGameInput::InputManager.SetUIOnly(false);
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), 0.0f, 100.0f);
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

    // Blocked: the velocity stays.
    int blocker = 0;
    input->SetAllowMovement(false, &blocker);
    Hold(EGameInputControl_Key_A);
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), 0.0f, 0.0f);
    input->SetAllowMovement(true, &blocker);
    input->Update(0.016f);
    EXPECT_HORIZONTAL(Velocity(), -100.0f, 0.0f);
}
