// The jump-run mode: the runner's input (always forward, a charged jump on release, back to the checkpoint when stuck
// or fallen), its camera that pulls back as the runner rises, and the camera-control input that takes nothing.

#include "Components/Camera_JumpRunGame.h"
#include "Components/ObjectComponent_CameraControlInput.h"
#include "Components/ObjectComponent_JumpRunGameInput.h"

#include "racing/ControlSupport.h"
#include "framework/AI/WorldObjectAction_Jump.h"
#include "framework/components/GameComponents/GameComponent_CheckpointManager.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/components/ObjectComponent_WorldEntryPoint.h"
#include "framework/input/InputEvent.h"
#include "framework/input/InputManager.h"
#include "framework/math/EulerRotation.h"
#include "support/VectorNear.h"
#include "support/IndexedName.h"

#include <cmath>
#include <string>

namespace
{
// Tests set a key's state with SetKey, then call Step to let the input read it as a frame would,
// or Offer to deliver it as an event. The order of the two decides whether a release still finds
// its charge. Results are read from the body's desired velocity, the runner's position and the
// jumps in the action queue.
class JumpRunTest : public ControlWorldTest
{
protected:
    void SetUp() override
    {
        ControlWorldTest::SetUp();
        // The run speed of 450 is the figure the forward test expects back. The body starts at z
        // 100, and the respawn test uses that place to tell a runner left alone from one sent
        // back.
        Biped = Body<CObjectComponent_BipedPhysics>(
            BoxXml(C3DVector(20, 20, 40), "<MovementSpeed walk='100' run='450'/>"), C3DVector(0, 0, 100), "runner");
        Runner = Biped->GetOwner();
        // The action manager is where the input's jumps end up, so it is attached before the input
        // and kept for QueuedJump.
        Actions = Attach(*Runner, new CObjectComponent_ActionManager(Named("actions")));
        Input = new CObjectComponent_JumpRunGameInput(Named("input"));
        CaptureStdoutOf([&] { Runner->AddObjectComponent(*Input, true); });
    }
    // Offers this frame's state of the control to the input, as the input manager would.
    bool Offer(EGameInputControl control)
    {
        // The event carries the control's present state from the input manager's map, so SetKey
        // has to be called first.
        bool consumed = false;
        CaptureStdoutOf([&] {
            consumed = Input->OnInputEvent(
                CInputEvent(CGameInput::InputManager.GetControlMap().GetControl(control), control));
        });
        return consumed;
    }
    void Step(float dt)
    {
        // Updates the input alone. The velocities and positions a test sets are not moved on by a
        // body update, and a queued jump is not run by this call.
        CaptureStdoutOf([&] { Input->Update(dt); });
    }
    // The strength of the jump waiting or running on the action manager; 0 for none.
    float QueuedJump() const
    {
        // Returns the first jump found and passes over other kinds of action, so a test that wants
        // to see a new jump has to clear the old ones first.
        for (const CSmartPointer<CWorldObjectAction>& action : Actions->GetQueue())
            if (auto* jump = dynamic_cast<CWorldObjectAction_Jump*>(action.Get()))
                return jump->GetJumpSpeed();
        return 0.0f;
    }
    // Empties the whole queue, whatever kinds of action are in it.
    void ClearJumps() { CaptureStdoutOf([&] { Actions->ClearQueue(); }); }

    CObjectComponent_BipedPhysics* Biped = nullptr;
    CWorldObjectBase* Runner = nullptr;
    CObjectComponent_ActionManager* Actions = nullptr;
    CObjectComponent_JumpRunGameInput* Input = nullptr;
};
} // namespace

TEST_F(JumpRunTest, AOneFrameTapOfEitherJumpControlQueuesAJumpOfItsCharge)
{
    for (EGameInputControl control : {EGameInputControl_Key_Enter, EGameInputControl_Controller_Button_A})
    {
        SCOPED_TRACE(static_cast<int>(control));
        // The second control would otherwise find the first one's jump still queued and pass
        // without queuing its own.
        ClearJumps();
        SetKey(control, true);
        Step(0.1f);
        // The expected charges fit a start of 0.25 plus the time held: 0.25 + 0.1 = 0.35 here, and
        // 0.25 + 0.1 + 0.2 = 0.55 below.
        EXPECT_NEAR(Input->GetJumpCharge(), 0.35f, 1e-6f);
        SetKey(control, false);
        // Offered before the next Step, while the charge is still there. The jump's strength is a
        // thousand times the charge, so 0.35 gives 350.
        Offer(control);
        EXPECT_NEAR(QueuedJump(), 350.0f, 1e-3f);
        // A frame with the key up drops the charge, so the next press starts afresh.
        Step(0.1f);
        EXPECT_EQ(Input->GetJumpCharge(), 0.0f);
    }
    // Held longer, the charge grows by the frame time; another key's release jumps nothing, nor does a release
    // without a charge.
    ClearJumps();
    SetKey(EGameInputControl_Key_Enter, true);
    Step(0.1f);
    SetKey(EGameInputControl_Key_Enter, true);
    Step(0.2f);
    EXPECT_NEAR(Input->GetJumpCharge(), 0.55f, 1e-6f);
    // The charge of 0.55 is still held at this point, so the missing jump is down to the wrong key
    // and not to an empty charge.
    SetKey(EGameInputControl_Key_Space, true);
    SetKey(EGameInputControl_Key_Space, false);
    Offer(EGameInputControl_Key_Space);
    EXPECT_EQ(QueuedJump(), 0.0f);
    SetKey(EGameInputControl_Key_Enter, false);
    // Here the frame comes before the event, the reverse of the tap above: the step clears the
    // charge and the release that follows has nothing to jump with.
    Step(0.1f);
    Offer(EGameInputControl_Key_Enter);
    EXPECT_EQ(QueuedJump(), 0.0f);
}

TEST_F(JumpRunTest, ABlockBuildsNoChargeButAChargeFromBeforeStillJumps)
{
    // Its address names who is blocking; the value is not used. The same address has to be given
    // to lift the block.
    int blocker = 0;
    Input->SetAllowMovement(false, &blocker);
    SetKey(EGameInputControl_Key_Enter, true);
    Step(0.1f);
    EXPECT_EQ(Input->GetJumpCharge(), 0.0f);
    SetKey(EGameInputControl_Key_Enter, false);
    Offer(EGameInputControl_Key_Enter);
    EXPECT_EQ(QueuedJump(), 0.0f);

    Input->SetAllowMovement(true, &blocker);
    SetKey(EGameInputControl_Key_Enter, true);
    Step(0.1f);
    Input->SetAllowMovement(false, &blocker);
    SetKey(EGameInputControl_Key_Enter, true);
    // Were the charge still growing, these 0.3 s would take it to 0.65. It must stay at the 0.35
    // from before the block, and the release then jumps with 350.
    Step(0.3f);
    EXPECT_NEAR(Input->GetJumpCharge(), 0.35f, 1e-6f);
    SetKey(EGameInputControl_Key_Enter, false);
    Offer(EGameInputControl_Key_Enter);
    EXPECT_NEAR(QueuedJump(), 350.0f, 1e-3f);
    // Lifted before the local goes out of scope, so the input is not left with the address of a
    // variable that is gone.
    Input->SetAllowMovement(true, &blocker);
}

TEST_F(JumpRunTest, TheRunnerIsOnlyEverDrivenForwardAlongYAtItsRunSpeed)
{
    // Sideways and backward motion is given on purpose: both parts must vanish from the desired
    // velocity, leaving only the run speed along y.
    Biped->SetVelocity(C3DVector(300, -50, 0));
    Step(0.1f);
    ExpectNear(Biped->GetDesiredVelocity(), C3DVector(0, 450, 0), 1e-2f);
    int blocker = 0;
    Input->SetAllowMovement(false, &blocker);
    Biped->SetVelocity(C3DVector(300, 0, 0));
    Step(0.1f);
    // While blocked the input leaves the body's velocity as the test set it; had it still been
    // driving, this would read 450 along y.
    ExpectNear(Biped->GetDesiredVelocity(), C3DVector(300, 0, 0), 1e-2f);
    Input->SetAllowMovement(true, &blocker);
}

TEST_F(JumpRunTest, AStuckOrFallenRunnerGoesBackToPlayerZerosCheckpointElseTheEntryPoint)
{
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    ASSERT_NE(players, nullptr);
    CPlayer* player = players->GetPlayer(0);
    ASSERT_NE(player, nullptr);
    CWorldObject* entry = NewObject("entry");
    entry->SetPosition(C3DVector(10, 20, 30));
    Attach(*entry, new CObjectComponent_WorldEntryPoint(Named("entrypoint")));

    // Moving forward: never stuck.
    Biped->SetCurrentVelocity(C3DVector(0, 50, 0));
    // Five steps of 0.3 s make 1.5 s, longer than a runner against a wall is allowed, so only the
    // forward speed keeps it from being sent back.
    for (int i = 0; i < 5; ++i)
        Step(0.3f);
    EXPECT_EQ(Input->GetStuckTime(), 0.0f);
    ExpectNear(Runner->GetPosition(), C3DVector(0, 0, 100));

    // Against a wall: back to the entry point after just over a second, and again every frame after.
    Biped->SetCurrentVelocity(C3DVector(0, 0.05f, 0));
    Step(0.5f);
    // The steps add up to 1.0 s, which is not yet enough; the 0.01 s after them tips it over.
    Step(0.5f);
    ExpectNear(Runner->GetPosition(), C3DVector(0, 0, 100));
    Step(0.01f);
    ExpectNear(Runner->GetPosition(), C3DVector(10, 20, 30));
    // Going back does not reset the stuck time, so while the runner stays slow a single short
    // frame is enough to send it back again.
    Runner->SetPosition(C3DVector(0, 0, 100));
    Step(0.01f);
    ExpectNear(Runner->GetPosition(), C3DVector(10, 20, 30));

    // Fallen below the level: back at once, to the checkpoint now that player 0 has one.
    auto* checkpoints = new CGameComponent_CheckpointManager(Named("Checkpoints"));
    // Added only now, so the checks above ran without a checkpoint and had to use the entry point.
    Game->AddGameComponent(*checkpoints, CGameComponent::eScopeGame);
    CCheckpointInfo info;
    info.CheckpointObject = NewObject("checkpoint");
    info.CheckpointObject.Get()->SetPosition(C3DVector(0, 900, 50));
    checkpoints->SetCheckPoint(*player, info);
    // Moving forward again, so the return below is caused by the fall and not by being stuck. One
    // frame of 0.01 s is enough, as a fall has no waiting time.
    Biped->SetCurrentVelocity(C3DVector(0, 50, 0));
    Runner->SetPosition(C3DVector(0, 0, -2001));
    Step(0.01f);
    ExpectNear(Runner->GetPosition(), C3DVector(0, 900, 50));

    // A checkpoint whose object has gone: the entry point again.
    CaptureStdoutOf([&] { TheWorld->RemoveObject(*info.CheckpointObject.Get(), true, false); });
    Runner->SetPosition(C3DVector(0, 0, -2500));
    Step(0.01f);
    ExpectNear(Runner->GetPosition(), C3DVector(10, 20, 30));
}

// A plain TEST, without the fixture and its world, so the input finds no player manager to ask for
// player 0.
TEST(JumpRunGameInput, WithoutAPlayerManagerTheRespawnIsReportedAndTheRunnerStays)
{
    CSmartPointer<CWorldObject> runner(new CWorldObject(Named("runner")));
    CaptureStdoutOf([&] {
        runner->AddObjectComponent(*new CObjectComponent_BipedPhysics(Named("biped")), true);
        runner->AddObjectComponent(*new CObjectComponent_JumpRunGameInput(Named("input")), true);
    });
    // Deep enough to count as fallen at once, which makes the single update below try a respawn.
    runner->SetPosition(C3DVector(0, 0, -3000));
    auto* input = static_cast<CObjectComponent_JumpRunGameInput*>(
        runner->GetObjectComponent(Class_CObjectComponent_JumpRunGameInput));
    const std::string log = CaptureStdoutOf([&] { input->Update(0.01f); });
    EXPECT_NE(log.find("player_manager"), std::string::npos) << log;
    ExpectNear(runner->GetPosition(), C3DVector(0, 0, -3000));
    // Released inside the capture so that anything printed while the runner is destroyed stays out
    // of the test output.
    CaptureStdoutOf([&] { runner = nullptr; });
}

TEST_F(JumpRunTest, TheCameraPullsBackAndLowersItsAimAsItsFocusRisesEasingFivePercentAFrame)
{
    // The slab's top is at z 0 and it ends 500 from the centre, so a focus at x 200 has ground
    // below it and one at x 2000 has none.
    Body<CObjectComponent_Physics>(Solid(C3DVector(-500, -500, -100), C3DVector(500, 500, 0)), C3DVector(), "ground");
    CSmartPointer<CCamera_JumpRunGame> camera(new CCamera_JumpRunGame(Named("camera")));
    CaptureStdoutOf([&] { TheWorld->AddObject(*camera, true); });
    CWorldObject* focus = NewObject("focus");
    // Starting from zero makes the easing easy to follow: x goes to 50, then 50 + 1150 x 0.05 =
    // 107.5, then 107.5 + 892.5 x 0.05 = 152.125.
    camera->Offset = C3DVector(0, 0, 0);
    camera->SetFocusObject(focus);

    struct Case
    {
        C3DVector Position;
        C3DVector FocusOffset;
        C3DVector Target;
    };
    // On the ground, 400 up (clear of the runner), and over a gap with no ground within reach.
    const Case cases[] = {{C3DVector(200, 0, 0), C3DVector(0, 500, 300), C3DVector(1000, 0, 0)},
                          {C3DVector(200, 0, 400), C3DVector(0, 500, 200), C3DVector(1200, 0, 0)},
                          {C3DVector(2000, 0, 400), C3DVector(0, 500, 300), C3DVector(1000, 0, 0)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Position.X + c.Position.Z);
        focus->SetPosition(c.Position);
        const C3DVector before = camera->Offset;
        CaptureStdoutOf([&] { camera->Update(0.1f); });
        ExpectNear(camera->GetFocusOffset(), c.FocusOffset, 1e-2f);
        ExpectNear(camera->TargetOffset, c.Target, 1e-2f);
        ExpectNear(camera->Offset, before + (c.Target - before) * 0.05f, 1e-2f);
        // The three parts simply add up. In the first case they are (200, 0, 0), (0, 500, 300) and
        // (50, 0, 0), which puts the camera at (250, 500, 300).
        ExpectNear(camera->GetPosition(), c.Position + c.FocusOffset + camera->Offset, 1e-1f);
    }
    // A focus with a body of its own: the ray starts inside it, and the ground below is what counts.
    camera->SetFocusObject(Runner);
    Runner->SetPosition(C3DVector(-200, 0, 400));
    CaptureStdoutOf([&] { camera->Update(0.1f); });
    // The 1200 belongs to a height of 400 over the slab. Had the ray stopped at the runner's own
    // body, the target would not have moved out that far.
    ExpectNear(camera->TargetOffset, C3DVector(1200, 0, 0), 1e-2f);
    // Without a focus the target stays and "Offset" keeps easing toward it.
    camera->SetFocusObject(nullptr);
    // With a target of zero, a step of five percent leaves 95 percent of the old offset, which is
    // the figure checked below.
    camera->TargetOffset = C3DVector(0, 0, 0);
    const C3DVector before = camera->Offset;
    CaptureStdoutOf([&] { camera->Update(0.1f); });
    ExpectNear(camera->Offset, before * 0.95f, 1e-2f);
    CaptureStdoutOf([&] { TheWorld->RemoveObject(*camera, true, false); });
}

TEST_F(JumpRunTest, TheCameraControlInputListensFromBirthToDeathAndPassesEveryEventOn)
{
    CInputManager& manager = CGameFramework::StaticGetInputManager();
    // Made without an owner or a world, so its place in the listener list can only come from its
    // constructor.
    auto* control = new CObjectComponent_CameraControlInput(Named("look"));
    // The list holds listener pointers, so the component is cast to that base before comparing. A
    // count of exactly one also rules out a double registration.
    ASSERT_EQ(std::count(manager.GetListeners().begin(), manager.GetListeners().end(),
                         static_cast<CInputEventListener*>(control)),
              1);
    // False means the event was not consumed and goes on to the other listeners, even for a key
    // the runner's input reacts to.
    EXPECT_FALSE(control->OnInputEvent(CInputEvent(nullptr, EGameInputControl_Key_Enter)));
    control->Update(0.1f);
    // The destructor has to take the component off the list, or the manager would go on calling a
    // deleted object.
    delete control;
    EXPECT_EQ(std::count(manager.GetListeners().begin(), manager.GetListeners().end(),
                         static_cast<CInputEventListener*>(control)),
              0);
}

TEST(JumpRunClasses, FactoriesNameInstancesFromTheirBasesCountersWithTheBasesAsParents)
{
    // Parent and Counter are separate fields although the rows hold the same class in both,
    // because the test checks two different things: the class tree, and whose count goes up.
    struct Case
    {
        CClass* Record;
        CClass* Parent;
        CClass* Counter;
    };
    const Case cases[] = {
        {&Class_CObjectComponent_JumpRunGameInput, &Class_CObjectComponent_PlayerInput,
         &Class_CObjectComponent_PlayerInput},
        {&Class_CCamera_JumpRunGame, &Class_CCamera_ThirdPersonFixed, &Class_CCamera_ThirdPersonFixed},
        {&Class_CObjectComponent_CameraControlInput, &Class_CObjectComponentBase, &Class_CObjectComponentBase}};
    for (const Case& c : cases)
    {
        // Compared as a difference, since objects made earlier in the same run may already have
        // raised the base's counter.
        const int before = c.Counter->GetInstanceCounter();
        CSmartPointer<CObjectBase> made;
        CaptureStdoutOf([&] { made = c.Record->GetFactory()(); });
        ASSERT_NE(made.Get(), nullptr);
        // Class records are compared by address, so the factory must make the very class it is
        // registered for and not merely one derived from the same base.
        EXPECT_EQ(&made->GetClass(), c.Record);
        EXPECT_EQ(c.Record->GetParent(), c.Parent);
        EXPECT_EQ(c.Counter->GetInstanceCounter(), before + 1);
    }
}
