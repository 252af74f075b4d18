// The weapon actions: the melee swing and its blows, the single shot, and switching continuous fire on and off.

#include "AI/ActionProbe.h"
#include "components/PhysicsBodySupport.h"

#include "framework/AI/WorldObjectAction_MeleeAttack.h"
#include "framework/AI/WorldObjectAction_Shoot.h"
#include "framework/AI/WorldObjectAction_StartFire.h"
#include "framework/AI/WorldObjectAction_StopFire.h"
#include "framework/audio/GameComponent_AudioSystem.h"
#include "framework/audio/ResourceObject_AudioData.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_Health.h"
#include "framework/components/ObjectComponent_Perception.h"
#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/components/ObjectComponent_Weapon.h"
#include "framework/graphics/Animation/AnimationSequenceBase.h"
#include "framework/graphics/Animation/AnimationSequenceEventListener.h"
#include "framework/graphics/Animation/Interface_SimpleAnimationPlayer.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/Quaternion.h"
#include "support/PooledSounds.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// A quarter turn in radians. Given as the first Euler angle it swings the +X facing round to +Y,
// which is how the tests tell a turned actor from an unturned one.
const float QuarterTurn = 0.5f * static_cast<float>(M_PI);

// Plays the sequences it knows until told they end; stopping one reports its end, as real players do.
class CScriptedPlayer : public CObjectComponentBase, public CInterface_SimpleAnimationPlayer
{
public:
    explicit CScriptedPlayer(std::set<std::string> known) : CObjectComponentBase(Named("Player")), Known(known) {}
    bool PlayAnimSequence(const CString& name, bool, float, float) override
    {
        // An unknown name also clears Playing, so a failed request leaves nothing playing, and
        // listeners are not told. An actor made with an empty set therefore behaves as one whose
        // animations are missing.
        Playing = Known.count(name.c_str()) != 0;
        return Playing;
    }
    bool PlayAnimSequenceVariation(const CString& name, bool loop, float blend, float offset) override
    {
        return PlayAnimSequence(name, loop, blend, offset);
    }
    void StopCurrentAnimSequence() override { End(); }
    bool IsAnimSequencePlaying() const override { return Playing; }
    void SetPlaybackProperty(const CString&, const CProperty&) override {}

    // Reports the end whether or not a sequence was playing. Tests call it to finish an animation
    // at a chosen moment, since no clock in this player does so.
    void End()
    {
        // Cleared before the listeners run, so one that asks sees the player stopped, and one that
        // starts another sequence from its callback does not have that undone afterwards.
        Playing = false;
        CAnimationSequenceBase sequence(Named("sequence"));
        // Iterates over a copy, because a listener may unregister itself while being told and that
        // would invalidate iterators into the live list. The copy holds bare pointers, so the
        // listeners in it must stay alive until the loop is done.
        const std::vector<CAnimationSequenceEventListener*> listeners = AnimationEventListeners;
        for (CAnimationSequenceEventListener* listener : listeners)
            listener->OnAnimationSequenceEnd(&sequence);
    }
    // Sends a named note without touching Playing, so the sequence carries on. The sequence object
    // lives only for this call, and listeners must not keep its address.
    void Note(const char* name)
    {
        CAnimationSequenceBase sequence(Named("sequence"));
        const std::vector<CAnimationSequenceEventListener*> listeners = AnimationEventListeners;
        for (CAnimationSequenceEventListener* listener : listeners)
            listener->OnAnimationSequenceNoteEvent(&sequence, Named(name), 0.5f);
    }

private:
    std::set<std::string> Known;
    bool Playing = false;
};

// Common ground for the weapon tests. A test calls MakeActor first, since the other helpers use
// the Actor and Manager it sets, then adds weapons and victims, hands an action to the manager
// through Start, and drives time with Manager->Update and animation with Player. Results are read
// from health, pooled sounds, weapon state and whether the weak pointer to the action has gone
// null.
class WeaponActionTest : public PhysicsBodyTest
{
protected:
    // An actor at the origin with physics, an action manager, a player input and an animation player that knows the
    // given sequences.
    void MakeActor(std::set<std::string> sequences, const CQuaternion& rotation = CQuaternion())
    {
        Physics = Body<CObjectComponent_Physics>(BoxXml(C3DVector(10, 10, 10)), C3DVector(), "actor", rotation);
        Actor = Physics->GetOwner();
        Manager = Attach(*Actor, new CObjectComponent_ActionManager(Named("actions")));
        Input = Attach(*Actor, new CObjectComponent_PlayerInput(Named("input")));
        Player = Attach(*Actor, new CScriptedPlayer(sequences));
        // The player is attached after the manager, so this proves the manager finds it; otherwise
        // End and Note would reach no action. A failed assertion leaves only MakeActor, and the
        // test body would go on.
        ASSERT_EQ(Manager->GetAnimationPlayer(), Player);
    }
    // A melee weapon of damage 1 to 5 with use and impact sounds.
    CObjectComponent_Weapon* ArmActor()
    {
        auto* fists = Attach(*Actor, new CObjectComponent_Weapon(Named("Fists")));
        // The two damages differ so that a health check can tell which was used: from 10 health,
        // the maximum leaves 5 and the minimum would leave 9.
        fists->MinDamage = 1.0f;
        fists->MaxDamage = 5.0f;
        fists->UseSound = Swish.Get();
        fists->ImpactSound = Thud.Get();
        return fists;
    }
    // A 20-unit box centred at the position, with health unless told otherwise.
    CWorldObjectBase* Victim(const char* name, const C3DVector& position, bool health = true)
    {
        CWorldObjectBase* object =
            Body<CObjectComponent_Physics>(BoxXml(C3DVector(20, 20, 20)), position, name)->GetOwner();
        // Without health the object still has a body that a sweep can meet, which lets a test
        // separate being reachable from being hurtable.
        if (health)
            Attach(*object, new CObjectComponent_Health(Named("Health")));
        return object;
    }
    static float HealthOf(CWorldObjectBase& object)
    {
        // The object must have a health component, as the result of the lookup is used unchecked.
        return static_cast<CObjectComponent_Health*>(object.GetObjectComponent(Class_CObjectComponent_Health))
            ->GetHealth();
    }
    CGameComponent_AudioSystem* Audio() const
    {
        CGameComponent* found = nullptr;
        Game->GetGameComponent(&found, Class_CGameComponent_AudioSystem);
        return static_cast<CGameComponent_AudioSystem*>(found);
    }
    // The sounds the pool started since the last call (the first call only marks where it stands).
    std::vector<SPooledSound> TakeSounds()
    {
        // Call this once before the action under test. Sounds started before the first call are
        // not returned, so a test that skipped it would get an empty list from its first real
        // check.
        if (!Pooled)
        {
            Pooled.reset(new CPooledSounds(*Audio()));
            return {};
        }
        return Pooled->Take();
    }
    std::unique_ptr<CPooledSounds> Pooled;
    CWorldObjectAction* Running() const
    {
        // The front of the queue is taken as the running action; an empty queue gives null instead
        // of reading a front that does not exist.
        return Manager->GetQueue().empty() ? nullptr : Manager->GetQueue().front().Get();
    }
    template <class T> CWeakPointer<T> Start(T* action)
    {
        // The weak pointer is taken before the manager gets the action, so that it turns null when
        // the action is destroyed. Tests use that to see that an action has ended, and must check
        // it before dereferencing.
        CWeakPointer<T> held(action);
        // StartAction answers 0 for a refused action. This is an EXPECT because the fatal ASSERT
        // macros cannot be used in a function that returns a value.
        EXPECT_NE(Manager->StartAction(*action), 0u);
        return held;
    }
    CWorldObjectAction_MeleeAttack* Melee(CWorldObjectBase* target)
    {
        // With a null target the swing goes by the actor's perceived objects instead of a single
        // victim.
        return new CWorldObjectAction_MeleeAttack(*Actor, CString("punch"), false, 0.1f, -1.0f, true, true, target);
    }
    CWorldObjectAction_Shoot* Shot(CWorldObjectBase* target, bool stopMotion = true,
                                   const CQuaternion& aim = CQuaternion())
    {
        return new CWorldObjectAction_Shoot(*Actor, CString("shoot"), false, 0.1f, -1.0f, false, stopMotion, aim, true,
                                            target);
    }
    CObjectComponent_ProjectileWeapon* Gun(const char* name)
    {
        return Attach(*Actor, new CObjectComponent_ProjectileWeapon(Named(name)));
    }

    CObjectComponent_Physics* Physics = nullptr;
    CWorldObjectBase* Actor = nullptr;
    CObjectComponent_ActionManager* Manager = nullptr;
    CObjectComponent_PlayerInput* Input = nullptr;
    CScriptedPlayer* Player = nullptr;
    // The fixture holds both sounds for the whole test while the weapon is given their plain
    // pointers. They are separate objects, so comparing addresses tells a swing from an impact.
    CSmartPointer<CResourceObject_AudioData> Swish{new CResourceObject_AudioData(CString("swish"))};
    CSmartPointer<CResourceObject_AudioData> Thud{new CResourceObject_AudioData(CString("thud"))};
    std::vector<std::string> Log;
};
} // namespace

TEST_F(WeaponActionTest, WeaponActionsAnswerWithTheirFamilysTextPriorityMovementAndPause)
{
    MakeActor({});
    // These actions are never started, so smart pointers own them here instead of the manager.
    CSmartPointer<CWorldObjectAction> melee(Melee(nullptr));
    CSmartPointer<CWorldObjectAction> shoot(Shot(nullptr));
    CSmartPointer<CWorldObjectAction> start(
        new CWorldObjectAction_StartFire(*Actor, CQuaternion(), nullptr, false, CString(), true));
    CSmartPointer<CWorldObjectAction> stop(new CWorldObjectAction_StopFire(*Actor, CQuaternion(), nullptr));
    // The priorities matter relative to each other: StopFire's 201 is just above the 200 of
    // StartFire and Shoot, and MeleeAttack's 100 is below them.
    struct Case
    {
        CWorldObjectAction* Action;
        const char* Text;
        unsigned int Priority;
        bool Movement;
        bool Pauses;
    } const cases[] = {{melee.Get(), "MeleeAttack", 100, true, true},
                       {shoot.Get(), "Shoot", 200, true, true},
                       {start.Get(), "StartFire", 200, false, false},
                       {stop.Get(), "StopFire", 201, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(c.Action->GetDebugText(), CString(c.Text));
        EXPECT_EQ(c.Action->GetPriority(), c.Priority);
        EXPECT_EQ(c.Action->HasMovementControl(), c.Movement);
        EXPECT_EQ(c.Action->PausesAI(), c.Pauses);
    }
    auto* fire = static_cast<CWorldObjectAction_StartFire*>(start.Get());
    // Neither fire action is given an animation name when built, so these fixed names are what a
    // player has to know. The later fire tests make their actor with "startfire" for this reason.
    EXPECT_EQ(fire->GetAnimation(), CString("startfire"));
    EXPECT_FALSE(fire->GetCancelWhenUnplayable());
    EXPECT_EQ(static_cast<CWorldObjectAction_StopFire*>(stop.Get())->GetAnimation(), CString("stopfire"));
}

// Facing +Y, the 150-long sweep of a 100-wide box first meets a 20-unit box at y 90 after 40 units: fraction 4/15, so
// the blow lands at y = 200 * 4/15, beyond that contact.
TEST_F(WeaponActionTest, MeleeStrikesItsTargetOncePerSwingWithTheWeaponsMaximumAlongTheFacing)
{
    MakeActor({"punch"}, CQuaternion(CEulerRotation(QuarterTurn, 0.0f, 0.0f)));
    ArmActor();
    CWorldObjectBase* target = Victim("target", C3DVector(0, 100, 0));
    // Gives the actor a motion to lose: the zero desired velocity checked after Start shows that
    // the swing halts it.
    Physics->SetVelocity(C3DVector(30, 0, 0));
    TakeSounds();

    // The use sound comes from starting the swing, before any update, and is placed at the actor's
    // position at the origin.
    auto attack = Start(Melee(target));
    std::vector<SPooledSound> sounds = TakeSounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].AudioData, Swish.Get());
    EXPECT_EQ(sounds[0].Position, C3DVector());
    EXPECT_EQ(Physics->GetDesiredVelocity(), C3DVector());

    // Only 0.1 s into the swing, before the blow window opens after 0.2 s, so the target keeps its
    // 10 health.
    CaptureStdoutOf([&] { Manager->Update(0.1f); });
    EXPECT_EQ(HealthOf(*target), 10.0f);
    // Turned toward the target's position every update.
    ASSERT_TRUE(Physics->GetHasTargetRotation());
    // Compares the direction faced and not the quaternion, because a quaternion and its negation
    // describe the same rotation.
    const C3DVector facing = Physics->GetTargetRotation().RotateVector(C3DVector(1, 0, 0));
    EXPECT_NEAR(facing.X, 0.0f, 1e-4f);
    EXPECT_NEAR(facing.Y, 1.0f, 1e-4f);

    // Brings the swing to 0.25 s, inside the window. The maximum damage of 5 takes health from 10
    // to 5, and the impact is heard at y = 200 * 40 / 150, about 53.3.
    CaptureStdoutOf([&] { Manager->Update(0.15f); });
    EXPECT_EQ(HealthOf(*target), 5.0f);
    sounds = TakeSounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].AudioData, Thud.Get());
    EXPECT_NEAR(sounds[0].Position.X, 0.0f, 1e-3f);
    EXPECT_NEAR(sounds[0].Position.Y, 200.0f * 40.0f / 150.0f, 1e-2f);

    // Still in the window, but this swing has struck it.
    CaptureStdoutOf([&] { Manager->Update(0.2f); });
    EXPECT_EQ(HealthOf(*target), 5.0f);
    EXPECT_TRUE(TakeSounds().empty());
    ASSERT_NE(attack.Get(), nullptr);

    // With its animation known, the swing lasts until the player reports the end. The action is
    // expected to be gone after the update that follows.
    Player->End();
    Manager->Update(0.1f);
    EXPECT_EQ(attack.Get(), nullptr);
}

// One update per attack: the punch is missing, so each attack ends after the update that first passes its time.
TEST_F(WeaponActionTest, MeleeStrikesOnlyStrictlyInsideItsWindow)
{
    MakeActor({});
    ArmActor();
    // Each case is a single update from a fresh swing, so the swing's time is exactly Dt with no
    // rounding from summed steps. The limits themselves miss: 0.2 and 0.8 do no damage, while 0.21
    // and 0.79 do.
    struct Case
    {
        float Dt;
        bool Hits;
    } const cases[] = {{0.2f, false}, {0.21f, true}, {0.79f, true}, {0.8f, false}};
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Dt);
        const std::string name = "target" + std::to_string(index++);
        // A new victim per case starts at full health. Earlier ones stay in the same spot, but the
        // swing is given this target and only its health is read.
        CWorldObjectBase* target = Victim(name.c_str(), C3DVector(100, 0, 0));
        auto attack = Start(Melee(target));
        CaptureStdoutOf([&] { Manager->Update(c.Dt); });
        EXPECT_EQ(HealthOf(*target), c.Hits ? 5.0f : 10.0f);
        EXPECT_EQ(attack.Get(), nullptr);
    }
}

TEST_F(WeaponActionTest, MeleeWithoutTargetStrikesEachReachablePerceivedObjectWithPhysicsAndHealthInListOrder)
{
    MakeActor({"punch"});
    ArmActor();
    auto* perception = Attach(*Actor, new CObjectComponent_Perception(Named("Perception")));
    // Keeps the component from refreshing its list by itself, so the records pushed below are what
    // the swing sees.
    perception->AutoUpdate = false;
    // Its near face is at x 110 and the sweeping box's front starts at 50, so contact comes after
    // 60 units. Listing it ahead of the nearer victim shows that blows follow the list and not the
    // distance.
    CWorldObjectBase* farther = Victim("farther", C3DVector(120, 0, 0));
    CWorldObjectBase* nearer = Victim("nearer", C3DVector(100, 0, 0));
    CWorldObjectBase* unhurtable = Victim("unhurtable", C3DVector(100, 0, 0), false);
    // Has health and a position within reach but no physics, so there is no body for the sweep to
    // meet. It is the counterpart of the victim with a body and no health.
    CWorldObjectBase* bodiless = NewObject("bodiless");
    bodiless->SetPosition(C3DVector(100, 0, 0));
    Attach(*bodiless, new CObjectComponent_Health(Named("Health")));
    // Its near face at x 390 is 340 units from the sweep's starting front, well beyond the
    // 150-unit reach.
    CWorldObjectBase* away = Victim("away", C3DVector(400, 0, 0));
    for (CWorldObjectBase* object : {farther, unhurtable, bodiless, away, nearer})
    {
        CObjectComponent_Perception::CPerceivedObject record;
        record.Object = object;
        perception->Perceived.push_back(record);
    }
    TakeSounds();

    auto attack = Start(Melee(nullptr));
    // Discards the swing's use sound, so that the later count covers impacts alone.
    TakeSounds();
    // The window opens; a miss stays listed for a retry and the struck are struck once.
    CaptureStdoutOf([&] {
        // The swing's time goes 0.1, 0.3, 0.5: one update before the window and two inside it. Two
        // sounds instead of four show that the second pass does not strike the same victims again.
        Manager->Update(0.1f);
        Manager->Update(0.2f);
        Manager->Update(0.2f);
    });
    EXPECT_EQ(HealthOf(*farther), 5.0f);
    EXPECT_EQ(HealthOf(*nearer), 5.0f);
    EXPECT_EQ(HealthOf(*bodiless), 10.0f);
    EXPECT_EQ(HealthOf(*away), 10.0f);
    const std::vector<SPooledSound> sounds = TakeSounds();
    ASSERT_EQ(sounds.size(), 2u);
    // The farther box is met after 60 units, the nearer after 40: impacts in the list's order.
    EXPECT_NEAR(sounds[0].Position.X, 200.0f * 60.0f / 150.0f, 1e-2f);
    EXPECT_NEAR(sounds[1].Position.X, 200.0f * 40.0f / 150.0f, 1e-2f);

    // Walked in the window again, the one now in reach is struck.
    away->SetPosition(C3DVector(100, 0, 0));
    CaptureStdoutOf([&] {
        // Moving the object alone is not enough for the sweep; its physics element has to be
        // brought to the new position before the update. The swing is then at 0.6 s, still short
        // of 0.8.
        away->GetPhysicsComponent()->UpdateElementTransform();
        Manager->Update(0.1f);
    });
    EXPECT_EQ(HealthOf(*away), 5.0f);
    // One sound only: the two victims already struck are still in reach but are left alone.
    EXPECT_EQ(TakeSounds().size(), 1u);
    EXPECT_NE(attack.Get(), nullptr);
}

// A blow calls out: here the first victim's death clears the attacker's actions in the middle of the swing.
TEST_F(WeaponActionTest, MeleeSwingCancelledByABlowsConsequencesStrikesNoMore)
{
    MakeActor({"punch"});
    // More than a victim's 10 health, so a single blow kills. The health then reads 0 and not -40.
    ArmActor()->MaxDamage = 50.0f;
    auto* perception = Attach(*Actor, new CObjectComponent_Perception(Named("Perception")));
    perception->AutoUpdate = false;
    CWorldObjectBase* first = Victim("first", C3DVector(100, 0, 0));
    // Stands exactly where the first does, so reach cannot explain why it goes unhurt.
    CWorldObjectBase* second = Victim("second", C3DVector(100, 0, 0));
    for (CWorldObjectBase* object : {first, second})
    {
        CObjectComponent_Perception::CPerceivedObject record;
        record.Object = object;
        perception->Perceived.push_back(record);
    }
    // Clears the manager's queue from within the blow, while Update is still going through the
    // victims. The swing must notice that it has been cancelled before it turns to the next
    // record.
    struct CClearOnDeath : CObjectHealthListener
    {
        CObjectComponent_ActionManager* Manager = nullptr;
        void OnDeath(CObjectComponent_Health*) override { Manager->ClearQueue(); }
    } clear;
    clear.Manager = Manager;
    auto* health = static_cast<CObjectComponent_Health*>(first->GetObjectComponent(Class_CObjectComponent_Health));
    health->RegisterHealthListener(&clear);

    auto attack = Start(Melee(nullptr));
    CaptureStdoutOf([&] { Manager->Update(0.3f); });
    EXPECT_EQ(HealthOf(*first), 0.0f);
    EXPECT_EQ(HealthOf(*second), 10.0f);
    EXPECT_EQ(attack.Get(), nullptr);
    // The listener is a local of this test while the health component outlives the test body, so
    // it has to be taken off before its address goes stale.
    health->UnregisterHealthListener(&clear);
}

TEST_F(WeaponActionTest, ShootFiresAtTheShootStartNoteThenYieldsToAnyActionAndFreesMovement)
{
    MakeActor({"shoot"});
    CObjectComponent_ProjectileWeapon* gun = Gun("gun");
    CWorldObjectBase* target = NewObject("target");
    Physics->SetVelocity(C3DVector(30, 0, 0));
    const CQuaternion aim(CEulerRotation(QuarterTurn, 0.0f, 0.0f));

    // Stops even when its stop setting says not to, and turns to the aim.
    auto shot = Start(Shot(target, false, aim));
    EXPECT_EQ(Physics->GetDesiredVelocity(), C3DVector());
    EXPECT_TRUE(Physics->GetHasTargetRotation());
    EXPECT_EQ(Physics->GetTargetRotation(), aim);
    Manager->Update(0.1f);
    // Movement is held back while the shot is waiting to fire, and is given back at the first
    // update after it has fired.
    EXPECT_FALSE(Input->GetAllowMovement());

    // A note with another name must not set off the shot.
    Player->Note("Other");
    EXPECT_FALSE(shot->HasFired());
    CaptureStdoutOf([&] { Player->Note("ShootStart"); });
    EXPECT_TRUE(shot->HasFired());
    EXPECT_EQ(gun->GetWielder(), Actor);
    EXPECT_EQ(gun->GetTriggerTarget(), target);
    // Firing drops the priority from 200 to 0 and gives up movement control at once, though the
    // shot is still running because its animation has not ended.
    EXPECT_EQ(shot->GetPriority(), 0u);
    EXPECT_FALSE(shot->HasMovementControl());
    Manager->Update(0.1f);
    EXPECT_TRUE(Input->GetAllowMovement());

    // The request made with 1 gets past the fired shot's 0 and displaces it. The same request is
    // refused while an unfired shot still stands at 200.
    auto* probe = new CActionProbe(*Actor, "probe", 1, Log);
    EXPECT_NE(Manager->StartAction(*probe), 0u);
    EXPECT_EQ(shot.Get(), nullptr);
    EXPECT_EQ(Running(), probe);
}

TEST_F(WeaponActionTest, ShootWithoutTheNoteFiresAsItEndsAndFreesMovement)
{
    // Two ways to end without the note: the animation finishing, or, with no animation to play,
    // the time passing 2 s.
    struct Case
    {
        const char* Name;
        bool Animated;
    } const cases[] = {{"animation ends", true}, {"no animation, just over 2 s", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Each case builds a whole new actor, and the fixture's pointers then refer to that one.
        MakeActor(c.Animated ? std::set<std::string>{"shoot"} : std::set<std::string>{});
        CObjectComponent_ProjectileWeapon* gun = Gun("gun");
        auto shot = Start(Shot(nullptr));
        Manager->Update(1.0f);
        // 1.0 and 1.0 add up to exactly 2.0 in floating point, so this tests the limit itself, and
        // the 0.01 s below takes the shot past it.
        Manager->Update(1.0f);
        // Exactly 2 s is not yet over.
        ASSERT_NE(shot.Get(), nullptr);
        EXPECT_FALSE(shot->HasFired());
        EXPECT_FALSE(Input->GetAllowMovement());
        if (c.Animated)
            Player->End();
        CaptureStdoutOf([&] { Manager->Update(0.01f); });
        EXPECT_EQ(shot.Get(), nullptr);
        // The shot is gone by now and HasFired can no longer be asked, so the wielder set on the
        // gun is the evidence that it fired.
        EXPECT_EQ(gun->GetWielder(), Actor);
        EXPECT_TRUE(Input->GetAllowMovement());
    }
}

TEST_F(WeaponActionTest, ShootWithoutAWeaponNeverCountsAsFiredAndKeepsItsPriority)
{
    MakeActor({"shoot"});
    auto shot = Start(Shot(nullptr));
    // The right note arrives, but with no weapon to trigger the shot stays unfired and keeps its
    // priority of 200 and its hold on movement.
    Player->Note("ShootStart");
    EXPECT_FALSE(shot->HasFired());
    EXPECT_EQ(shot->GetPriority(), 200u);
    EXPECT_TRUE(shot->HasMovementControl());
    // Refused, as shown by the 0, so the shot stays at the front of the queue.
    EXPECT_EQ(Manager->StartAction(*new CActionProbe(*Actor, "probe", 1, Log)), 0u);
    EXPECT_EQ(Running(), shot.Get());
}

TEST_F(WeaponActionTest, StartFireWithATargetStopsTheUpdateAfterTheTargetIsDestroyedAndWithoutOneRunsOn)
{
    MakeActor({"startfire"});
    CObjectComponent_ProjectileWeapon* gun = Gun("gun");
    for (const bool withTarget : {true, false})
    {
        SCOPED_TRACE(withTarget);
        // The test deletes this object itself further down, to take the target away while the fire
        // is on.
        CWorldObjectBase* victim = NewObject("victim", false);
        // Off to the side at +Y, so that facing the target gives a Y of 1, while the unrotated aim
        // gives 0.
        victim->SetPosition(C3DVector(0, 50, 0));
        auto fire = Start(new CWorldObjectAction_StartFire(*Actor, CQuaternion(), withTarget ? victim : nullptr,
                                                           true, CString(), true));
        EXPECT_TRUE(gun->IsContinuousFireOn());
        EXPECT_EQ(gun->GetWielder(), Actor);
        EXPECT_EQ(gun->GetTriggerTarget(), withTarget ? victim : nullptr);
        Manager->Update(0.1f);
        // Tracking faces the target, or the aim without one.
        const C3DVector facing = Physics->GetTargetRotation().RotateVector(C3DVector(1, 0, 0));
        EXPECT_NEAR(facing.Y, withTarget ? 1.0f : 0.0f, 1e-4f);

        delete victim;
        Manager->Update(0.1f);
        // Losing its target ends the action at the next update and switches the gun off. Without a
        // target, deleting the same object changes nothing and the fire continues.
        ASSERT_EQ(fire.Get() == nullptr, withTarget);
        EXPECT_EQ(gun->IsContinuousFireOn(), !withTarget);
        // Cancelling the action also switches off the gun it started, unlike the end of the
        // animation, which leaves the fire on. It also empties the queue for the second round.
        Manager->ClearQueue();
        EXPECT_FALSE(gun->IsContinuousFireOn());
    }
}

TEST_F(WeaponActionTest, StopFireSwitchesOffTheDefaultWeaponWhateverWeaponTheFireStartedOn)
{
    MakeActor({"startfire"});
    CObjectComponent_ProjectileWeapon* gun = Gun("gun");
    CObjectComponent_ProjectileWeapon* cannon = Gun("cannon");
    // The weapon is chosen by name here; the gun attached first stays off, so the name and not the
    // default decides.
    auto fire =
        Start(new CWorldObjectAction_StartFire(*Actor, CQuaternion(), nullptr, false, CString("cannon"), true));
    EXPECT_TRUE(cannon->IsContinuousFireOn());
    EXPECT_FALSE(gun->IsContinuousFireOn());
    // The fire outlasts the animation.
    Player->End();
    Manager->Update(0.1f);
    EXPECT_EQ(fire.Get(), nullptr);
    EXPECT_TRUE(cannon->IsContinuousFireOn());

    // Switched on by hand so that the stop has something to change on the gun; otherwise the check
    // below would pass without it.
    gun->EnableContinuousFire(true);
    // Takes no weapon name, so it acts on the default gun and leaves the cannon firing. It works
    // on starting, with no update, and even though this player does not know "stopfire".
    Start(new CWorldObjectAction_StopFire(*Actor, CQuaternion(), nullptr));
    EXPECT_FALSE(gun->IsContinuousFireOn());
    EXPECT_TRUE(cannon->IsContinuousFireOn());
}
