#include "AI/ScriptedAnimationPlayer.h"
#include "components/PhysicsBodySupport.h"

#include "framework/AI/WorldObjectAction_GotoSleep.h"
#include "framework/AI/WorldObjectAction_Jump.h"
#include "framework/AI/WorldObjectAction_Land.h"
#include "framework/AI/WorldObjectAction_MeleeAttack.h"
#include "framework/AI/WorldObjectAction_PlayAnimation.h"
#include "framework/AI/WorldObjectAction_Roll.h"
#include "framework/AI/WorldObjectAction_SelfDestruct.h"
#include "framework/AI/WorldObjectAction_Shoot.h"
#include "framework/AI/WorldObjectAction_StartFire.h"
#include "framework/AI/WorldObjectAction_StopFire.h"
#include "framework/AI/WorldObjectAction_TakeHit.h"
#include "framework/AI/WorldObjectAction_TakeHitAndDie.h"
#include "framework/AI/WorldObjectAction_WakeUp.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/ClassManager.h"
#include "framework/core/Property.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
const CIndexedString SleepingKey = Named("IsSleeping");

// An actor with a biped mover, an animation player that knows the given sequences and an action manager.
class PlayAnimationActionTest : public PhysicsBodyTest
{
protected:
    CWorldObject* MakeActor(std::set<std::string> sequences, bool biped = true)
    {
        Actor = NewObject("actor");
        if (biped)
            Biped = Attach(*Actor, new CObjectComponent_BipedPhysics(Named("physics")));
        Player = Attach(*Actor, new CScriptedAnimationPlayer(std::move(sequences)));
        Manager = Attach(*Actor, new CObjectComponent_ActionManager(Named("actions")));
        return Actor;
    }
    // Keeps a weak look at the action the manager takes over.
    template <class T> T* Start(T* action)
    {
        EXPECT_NE(Manager->StartAction(*action), 0u);
        return action;
    }
    bool Running(const CWorldObjectAction* action) const
    {
        return !Manager->GetQueue().empty() && Manager->GetQueue().front().Get() == action;
    }

    CWorldObject* Actor = nullptr;
    CObjectComponent_BipedPhysics* Biped = nullptr;
    CScriptedAnimationPlayer* Player = nullptr;
    CObjectComponent_ActionManager* Manager = nullptr;
};
} // namespace

// [SECTION] The family table

// Every member is registered under its own name, made by its factory without owner and named from the plain object
// counter; its answers and settings follow the family table. Made by class name, the members keep the plain
// play-animation settings (the shoot action excepted) and the fixed defaults of their own values.
TEST_F(PlayAnimationActionTest, EveryMemberIsRegisteredWithItsTableAnswersAndFactoryDefaults)
{
    struct Row
    {
        const char* Class;
        const char* Parent;
        const char* Text;
        unsigned int Priority;
        bool Movement;
        bool AI;
        const char* Animation;
        float BlendIn;
    };
    const Row rows[] = {
        {"CWorldObjectAction_PlayAnimation", "CWorldObjectAction", "PlayAnimation", 100, true, true, "", 0.5f},
        {"CWorldObjectAction_TakeHit", "CWorldObjectAction_PlayAnimation", "TakeHit", 300, true, true, "", 0.5f},
        {"CWorldObjectAction_TakeHitAndDie", "CWorldObjectAction_PlayAnimation", "TakeHitAndDie", 301, true, true, "",
         0.5f},
        {"CWorldObjectAction_Land", "CWorldObjectAction_PlayAnimation", "Land", 200, false, true, "", 0.5f},
        {"CWorldObjectAction_Roll", "CWorldObjectAction_PlayAnimation", "Roll", 201, true, true, "", 0.5f},
        {"CWorldObjectAction_Jump", "CWorldObjectAction", "Jump", 201, false, true, nullptr, 0.0f},
        {"CWorldObjectAction_GotoSleep", "CWorldObjectAction_PlayAnimation", "GotoSleep", 300, true, true, "", 0.5f},
        {"CWorldObjectAction_WakeUp", "CWorldObjectAction_PlayAnimation", "WakeUp", 300, true, true, "", 0.5f},
        {"CWorldObjectAction_SelfDestruct", "CWorldObjectAction_PlayAnimation", "SelfDestruct", 290, false, false, "",
         0.5f},
        {"CWorldObjectAction_MeleeAttack", "CWorldObjectAction_PlayAnimation", "MeleeAttack", 100, true, true, "",
         0.5f},
        {"CWorldObjectAction_Shoot", "CWorldObjectAction_PlayAnimation", "Shoot", 200, true, true, "shoot", 0.1f},
        {"CWorldObjectAction_StartFire", "CWorldObjectAction_PlayAnimation", "StartFire", 200, false, false, "", 0.5f},
        {"CWorldObjectAction_StopFire", "CWorldObjectAction_PlayAnimation", "StopFire", 201, false, true, "", 0.5f},
    };
    CClassManager* classes = CClass::GetClassManager();
    for (const Row& row : rows)
    {
        const CClass* record = classes->GetClassFromName(CString(row.Class));
        ASSERT_NE(record, nullptr) << row.Class;
        EXPECT_EQ(record->GetParent(), classes->GetClassFromName(CString(row.Parent))) << row.Class;
        const int counter = Class_CObjectBase.GetInstanceCounter();
        CSmartPointer<CWorldObjectAction> action(dynamic_cast<CWorldObjectAction*>(classes->CreateClassFromName(CString(row.Class))));
        ASSERT_NE(action.Get(), nullptr) << row.Class;
        EXPECT_EQ(&action->GetClass(), record) << row.Class;
        EXPECT_EQ(action->GetName().GetBaseString(), CString("CObjectBase")) << row.Class;
        EXPECT_EQ(Class_CObjectBase.GetInstanceCounter(), counter + 1) << row.Class;
        EXPECT_EQ(action->GetObject(), nullptr) << row.Class;
        EXPECT_EQ(action->GetDebugText(), CString(row.Text)) << row.Class;
        EXPECT_EQ(action->GetPriority(), row.Priority) << row.Class;
        EXPECT_EQ(action->HasMovementControl(), row.Movement) << row.Class;
        EXPECT_EQ(action->PausesAI(), row.AI) << row.Class;
        auto* played = dynamic_cast<CWorldObjectAction_PlayAnimation*>(action.Get());
        ASSERT_EQ(played != nullptr, row.Animation != nullptr) << row.Class;
        if (played)
        {
            EXPECT_EQ(played->GetAnimation(), CString(row.Animation)) << row.Class;
            EXPECT_EQ(played->GetBlendTime(), row.BlendIn) << row.Class;
            EXPECT_EQ(played->GetBlendOutTime(), -1.0f) << row.Class;
            EXPECT_TRUE(played->GetCancelWhenUnplayable()) << row.Class;
            EXPECT_TRUE(played->GetStopMotion()) << row.Class;
            EXPECT_FALSE(played->IsLooping()) << row.Class;
        }
    }
    EXPECT_EQ(CWorldObjectAction_Roll().GetRollSpeed(), 400.0f);
    EXPECT_EQ(CWorldObjectAction_Jump().GetJumpSpeed(), 500.0f);
    EXPECT_EQ(CWorldObjectAction_SelfDestruct().GetCountdown(), 5.0f);
    EXPECT_EQ(CWorldObjectAction_TakeHit().GetHitPosition(), C3DVector());
}

// The members made by their creators carry the table's animation settings.
TEST_F(PlayAnimationActionTest, CreatorsGiveEachMemberItsAnimationAndSettings)
{
    MakeActor({});
    struct Row
    {
        std::unique_ptr<CWorldObjectAction_PlayAnimation> Action;
        const char* Animation;
        float BlendIn;
        float BlendOut;
        bool Finish;
        bool Stop;
        bool Loop;
    };
    Row rows[] = {
        {std::make_unique<CWorldObjectAction_TakeHit>(*Actor, C3DVector(1, 2, 3), nullptr), "takehit", 0.1f, -1.0f,
         true, true, false},
        {std::make_unique<CWorldObjectAction_TakeHitAndDie>(*Actor, C3DVector(), nullptr), "takehitanddie", 0.0f, -1.0f,
         true, true, false},
        {std::make_unique<CWorldObjectAction_Land>(*Actor), "land", 0.25f, -1.0f, true, false, false},
        {std::make_unique<CWorldObjectAction_Roll>(*Actor, 400.0f), "forwardroll", 0.25f, 0.5f, true, false, false},
        {std::make_unique<CWorldObjectAction_GotoSleep>(*Actor), "gotosleep", 0.0f, -1.0f, true, true, false},
        {std::make_unique<CWorldObjectAction_WakeUp>(*Actor), "wakeup", 0.0f, 0.2f, true, true, false},
        {std::make_unique<CWorldObjectAction_SelfDestruct>(*Actor, 3.0f, false), "selfdestruct", 0.1f, -1.0f, false,
         false, true},
    };
    for (const Row& row : rows)
    {
        const CWorldObjectAction_PlayAnimation& action = *row.Action;
        EXPECT_EQ(action.GetAnimation(), CString(row.Animation));
        EXPECT_EQ(action.GetBlendTime(), row.BlendIn) << row.Animation;
        EXPECT_EQ(action.GetBlendOutTime(), row.BlendOut) << row.Animation;
        EXPECT_EQ(action.GetCancelWhenUnplayable(), row.Finish) << row.Animation;
        EXPECT_EQ(action.GetStopMotion(), row.Stop) << row.Animation;
        EXPECT_EQ(action.IsLooping(), row.Loop) << row.Animation;
    }
}

// [SECTION] Playing, ending and cancelling

// A sequence the player lacks ends the action after its first update, and the object keeps moving; with finish if
// not played cleared the action runs on. The player is asked with the loop flag, blend-in and blend-out times.
TEST_F(PlayAnimationActionTest, AnUnplayableSequenceEndsAtOnceWithoutStoppingUnlessTheActionRunsOn)
{
    MakeActor({"wave"});
    for (const bool finish : {true, false})
    {
        Biped->SetVelocity(C3DVector(10, 20, 0));
        auto* action = Start(new CWorldObjectAction_PlayAnimation(*Actor, CString("dance"), true, 0.3f, 0.7f, finish,
                                                                  true));
        ASSERT_FALSE(Player->Plays.empty());
        EXPECT_EQ(Player->Plays.back().Name, "dance");
        EXPECT_TRUE(Player->Plays.back().Loop);
        EXPECT_EQ(Player->Plays.back().BlendIn, 0.3f);
        EXPECT_EQ(Player->Plays.back().BlendOut, 0.7f);
        EXPECT_FALSE(action->HasStarted());
        Manager->Update(0.1f);
        EXPECT_EQ(Running(action), !finish) << finish;
        EXPECT_EQ(Biped->GetDesiredVelocity(), finish ? C3DVector(10, 20, 0) : C3DVector()) << finish;
        Manager->ClearQueue();
    }
}

// A played sequence ends the action through the player's report; the action leaves the player when it ends.
// Cancelling stops the player's sequence, and the reported end finishes the action; a player that reports nothing
// on stopping still leaves the action finished.
TEST_F(PlayAnimationActionTest, TheReportedEndFinishesTheActionAndCancellingStopsTheSequence)
{
    MakeActor({"wave"});
    auto* action = Start(new CWorldObjectAction_PlayAnimation(*Actor, CString("wave"), false, 0.5f, -1.0f, true, true));
    EXPECT_TRUE(action->HasStarted());
    EXPECT_EQ(Player->ListenerCount(), 1u);
    // Polling is no longer how it ends: a player that stopped without a report leaves it running.
    Player->Playing = false;
    Manager->Update(0.1f);
    EXPECT_TRUE(Running(action));
    Player->End();
    EXPECT_TRUE(action->IsFinished());
    Manager->Update(0.1f);
    EXPECT_TRUE(Manager->GetQueue().empty());
    EXPECT_EQ(Player->ListenerCount(), 0u);

    for (const bool reports : {true, false})
    {
        Player->ReportOnStop = reports;
        CWeakPointer<CWorldObjectAction> held(
            Start(new CWorldObjectAction_PlayAnimation(*Actor, CString("wave"), true, 0.5f, -1.0f, true, true)));
        bool finishedWhenStopped = false;
        const int stops = Player->Stops;
        held->Cancel();
        EXPECT_EQ(Player->Stops, stops + 1) << reports;
        finishedWhenStopped = held->IsFinished();
        EXPECT_TRUE(finishedWhenStopped) << reports;
        Manager->Update(0.1f);
        EXPECT_EQ(held.Get(), nullptr) << reports;
    }
}

// The reported end alone finishes the action: the finished flag flips inside the player's stop call.
TEST_F(PlayAnimationActionTest, CancellingFinishesThroughTheEndThePlayerReports)
{
    MakeActor({"wave"});
    auto* action = Start(new CWorldObjectAction_PlayAnimation(*Actor, CString("wave"), true, 0.5f, -1.0f, true, true));
    struct CWatch : CAnimationSequenceEventListener
    {
        void OnAnimationSequenceEnd(CAnimationSequenceBase*) override { FinishedAfterAction = Action->IsFinished(); }
        CWorldObjectAction* Action = nullptr;
        bool FinishedAfterAction = false;
    } watch;
    watch.Action = action;
    Player->RegisterAnimationEventListener(watch);
    action->Cancel();
    EXPECT_TRUE(watch.FinishedAfterAction);
    Player->UnRegisterAnimationEventListener(watch);
}

// A player that goes while its sequence plays can never report the end: the action ends at its next update.
TEST_F(PlayAnimationActionTest, AnActionWhosePlayerWentEndsAtItsNextUpdate)
{
    MakeActor({"wave"});
    auto* action = Start(new CWorldObjectAction_PlayAnimation(*Actor, CString("wave"), true, 0.5f, -1.0f, true, true));
    Manager->Update(0.1f);
    EXPECT_TRUE(Running(action));
    Actor->RemoveObjectComponent(*Player, true);
    Manager->Update(0.1f);
    EXPECT_TRUE(Manager->GetQueue().empty());
}

// A flinch that loops gives up once it has run more than 5 s, stopping its sequence.
TEST_F(PlayAnimationActionTest, ATakeHitThatLastsLongerEndsAfterJustOverFiveSeconds)
{
    MakeActor({"takehit"});
    auto* hit = Start(new CWorldObjectAction_TakeHit(*Actor, C3DVector(1, 2, 3), nullptr));
    for (int i = 0; i < 10; ++i)
        Manager->Update(0.5f);
    EXPECT_TRUE(Running(hit));
    EXPECT_EQ(Player->Stops, 0);
    Manager->Update(0.01f);
    EXPECT_TRUE(Manager->GetQueue().empty());
    EXPECT_EQ(Player->Stops, 1);
}

// [SECTION] Members

// A roll sets the biped's velocity to the roll speed along the owner's facing once, as it starts.
TEST_F(PlayAnimationActionTest, ARollSendsTheBipedAlongItsFacingOnce)
{
    MakeActor({"forwardroll"});
    Actor->SetPositionAndRotation(C3DVector(), CQuaternion(C3DVector(0, 0, 1), static_cast<float>(M_PI / 2)));
    Start(new CWorldObjectAction_Roll(*Actor, 400.0f));
    const C3DVector velocity = Biped->GetDesiredVelocity();
    EXPECT_NEAR(velocity.X, 0.0f, 1e-3f);
    EXPECT_NEAR(velocity.Y, 400.0f, 1e-3f);
    EXPECT_NEAR(velocity.Z, 0.0f, 1e-3f);
    Biped->SetVelocity(C3DVector(1, 1, 0));
    Manager->Update(0.1f);
    EXPECT_EQ(Biped->GetDesiredVelocity(), C3DVector(1, 1, 0));
}

// Going to sleep hides the mesh as it ends and sets an existing boolean "IsSleeping"; a brain without the property
// gets none. Waking up shows the mesh once past 5 % and clears the property as it ends.
TEST_F(PlayAnimationActionTest, SleepHidesTheMeshAndWakingShowsItPastFivePercent)
{
    for (const bool withProperty : {true, false})
    {
        MakeActor({"gotosleep", "wakeup"}, false);
        auto* mesh = Attach(*Actor, new CObjectComponent_SkeletalMesh(Named("mesh")));
        // The scripted player stays the animation player: the manager is told of it last.
        Manager->OnComponentAddedToOwner(*Player);
        auto* brain = Attach(*Actor, new CObjectComponent_AIBrain(Named("brain")));
        brain->SetProperty(SleepingKey, nullptr);
        if (withProperty)
        {
            const CProperty_Bool awake(false);
            brain->SetProperty(SleepingKey, &awake);
        }
        ASSERT_EQ(Manager->GetAnimationPlayer(), Player);

        Start(new CWorldObjectAction_GotoSleep(*Actor));
        EXPECT_TRUE(mesh->IsVisible());
        Player->End();
        Manager->Update(0.1f);
        EXPECT_FALSE(mesh->IsVisible()) << withProperty;
        const CProperty_Bool* sleeping = brain->GetProperty<CProperty_Bool>(SleepingKey);
        ASSERT_EQ(sleeping != nullptr, withProperty);
        if (sleeping)
        {
            EXPECT_TRUE(sleeping->GetValue());
        }

        auto* wake = Start(new CWorldObjectAction_WakeUp(*Actor));
        Player->Percentage = 0.05f;
        Manager->Update(0.1f);
        EXPECT_FALSE(mesh->IsVisible());
        Player->Percentage = 0.06f;
        Manager->Update(0.1f);
        EXPECT_TRUE(mesh->IsVisible());
        EXPECT_TRUE(wake->IsMeshShown());
        mesh->SetVisible(false);
        Manager->Update(0.1f);
        EXPECT_FALSE(mesh->IsVisible());
        Player->End();
        Manager->Update(0.1f);
        EXPECT_TRUE(Manager->GetQueue().empty());
        sleeping = brain->GetProperty<CProperty_Bool>(SleepingKey);
        if (sleeping)
        {
            EXPECT_FALSE(sleeping->GetValue());
        }
    }
}

// A wake-up that ends before 5 % (its sequence ended early, or the action was cancelled) still shows the mesh.
TEST_F(PlayAnimationActionTest, AWakeUpEndingBeforeFivePercentShowsTheMesh)
{
    for (const bool cancelled : {false, true})
    {
        SCOPED_TRACE(cancelled ? "cancelled" : "ended");
        MakeActor({"wakeup"}, false);
        auto* mesh = Attach(*Actor, new CObjectComponent_SkeletalMesh(Named("mesh")));
        Manager->OnComponentAddedToOwner(*Player);
        mesh->SetVisible(false);
        auto* wake = Start(new CWorldObjectAction_WakeUp(*Actor));
        Player->Percentage = 0.01f;
        Manager->Update(0.1f);
        ASSERT_TRUE(Running(wake));
        EXPECT_FALSE(mesh->IsVisible());
        if (cancelled)
            Manager->ClearQueue();
        else
        {
            Player->End();
            Manager->Update(0.1f);
        }
        EXPECT_TRUE(Manager->GetQueue().empty());
        EXPECT_TRUE(mesh->IsVisible());
    }
}

// The countdown fires once it is below zero: a countdown of 0 on the first positive frame time, one that reaches
// exactly 0 not yet. Firing deals the object's current health, and the death that follows replaces the action.
TEST_F(PlayAnimationActionTest, ASelfDestructFiresBelowZeroAndDealsTheCurrentHealth)
{
    struct Case
    {
        float Countdown;
        float Steps[3];
        int FiresAt;
    };
    const Case cases[] = {{0.0f, {0.0f, 0.1f, 0.1f}, 1}, {0.5f, {0.25f, 0.25f, 0.1f}, 2}};
    for (const Case& c : cases)
    {
        MakeActor({"takehitanddie"});
        auto* health = Attach(*Actor, new CObjectComponent_Health(Named("health")));
        health->SetHealth(7.0f);
        Biped->SetVelocity(C3DVector(5, 0, 0));
        auto* countdown = Start(new CWorldObjectAction_SelfDestruct(*Actor, c.Countdown, false));
        EXPECT_EQ(Biped->GetDesiredVelocity(), C3DVector(5, 0, 0));
        // Without its looping animation it runs on.
        EXPECT_TRUE(Running(countdown));
        for (int step = 0; step < 3; ++step)
        {
            Manager->Update(c.Steps[step]);
            EXPECT_EQ(health->GetHealth(), step < c.FiresAt ? 7.0f : 0.0f) << c.Countdown << " " << step;
            if (step == c.FiresAt)
            {
                ASSERT_FALSE(Manager->GetQueue().empty());
                EXPECT_EQ(Manager->GetQueue().front()->GetDebugText(), CString("TakeHitAndDie"));
                break;
            }
        }
    }
}

// [SECTION] Jump

// Without a biped the jump is over at once and pushes nothing. With one it marks the biped airborne and adds the
// biped's own jump speed (not the action's) along the normalised gravity vector to the biped's movement, then ends
// after one manager update.
TEST_F(PlayAnimationActionTest, AJumpPushesWithTheBipedsOwnSpeedAlongGravityOrEndsAtOnce)
{
    MakeActor({}, false);
    auto* loose = new CWorldObjectAction_Jump(*Actor, 500.0f);
    EXPECT_TRUE(loose->IsFinished());
    Start(loose);
    EXPECT_TRUE(loose->GetFinishedFlag());
    Manager->Update(0.1f);
    EXPECT_TRUE(Manager->GetQueue().empty());

    CollisionWorld()->SetAccelerationDueToGravity(C3DVector(0, 0, 2000));
    auto* biped = Body<CObjectComponent_BipedPhysics>("<c><MovementSpeed jump='650'/></c>");
    CWorldObjectBase& jumper = *biped->GetOwner();
    auto* manager = Attach(jumper, new CObjectComponent_ActionManager(Named("actions")));
    biped->SetVelocity(C3DVector(10, 20, 0));
    auto* jump = new CWorldObjectAction_Jump(jumper, 500.0f);
    // Before it starts it answers whether the biped stands.
    EXPECT_EQ(jump->IsFinished(), biped->IsOnGround());
    ASSERT_NE(manager->StartAction(*jump), 0u);
    EXPECT_EQ(biped->GetPhysicsMode(), CObjectComponent_BipedPhysics::PhysicsMode_InAir);
    EXPECT_EQ(biped->GetModeTime(), 0.0f);
    EXPECT_EQ(biped->GetDesiredVelocity(), C3DVector(10, 20, 650));
    manager->Update(0.1f);
    EXPECT_TRUE(manager->GetQueue().empty());
}
