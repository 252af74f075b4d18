// Gameplay user actions on player 0's world object: jumps and rolls of a standing biped, continuous fire, dropping
// items, interacting with what the object perceives, the pause and inventory screens, their registration, and the
// player-input component's control bindings that run them.

#include "components/PhysicsBodySupport.h"

#include "AI/ActionProbe.h"
#include "framework/AI/WorldObjectAction_Jump.h"
#include "framework/AI/WorldObjectAction_MeleeAttack.h"
#include "framework/AI/WorldObjectAction_Roll.h"
#include "framework/AI/WorldObjectAction_Shoot.h"
#include "framework/AI/WorldObjectAction_StartFire.h"
#include "framework/AI/WorldObjectAction_StopFire.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UITestScreen.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/components/ObjectComponent_Inventory.h"
#include "framework/components/ObjectComponent_Perception.h"
#include "framework/components/ObjectComponent_PlayerInput.h"
#include "framework/components/ObjectComponent_PlayerInteraction.h"
#include "framework/components/ObjectComponent_ProjectileWeapon.h"
#include "framework/core/ClassManager.h"
#include "framework/core/WorldObject.h"
#include "framework/input/GameInput.h"
#include "framework/input/GameplayUserAction_Attack.h"
#include "framework/input/GameplayUserAction_DoInteraction.h"
#include "framework/input/GameplayUserAction_Doodle.h"
#include "framework/input/GameplayUserAction_DropItem.h"
#include "framework/input/GameplayUserAction_Jump.h"
#include "framework/input/GameplayUserAction_PauseGame.h"
#include "framework/input/GameplayUserAction_ReloadResources.h"
#include "framework/input/GameplayUserAction_Roll.h"
#include "framework/input/GameplayUserAction_SecondaryAttack.h"
#include "framework/input/GameplayUserAction_ShowInventory.h"
#include "framework/input/GameplayUserAction_StartFire.h"
#include "framework/input/GameplayUserAction_StartInteraction.h"
#include "framework/input/GameplayUserAction_StopFire.h"
#include "framework/input/GameplayUserAction_StopInteraction.h"
#include "framework/input/InputControl_Key.h"
#include "framework/input/InputEvent.h"
#include "framework/io/File.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Taken as a corner and a size, the box reaches from -500 to 500 in X and Y, and its top lies at z
// = -10 + 10 = 0.
const char* const Floor = "<c><Primitives><Box><Position x='-500' y='-500' z='-10'/><Size x='1000' y='1000' z='10'/>"
                          "</Box></Primitives></c>";
const char* const Biped = "<c><Primitives><Box x='2' y='2' z='2'/></Primitives></c>";

// Remembers every step of the interactions it is asked for.
class CRecordingInteraction : public CObjectComponent_PlayerInteraction
{
public:
    CRecordingInteraction()
        : CObjectComponent_PlayerInteraction(CIndexedString("Interaction", CIndexedString::NoNumber))
    {
    }
    // The three steps only write to the list and do not call the base class, so an entry proves
    // that the action reached this component and nothing else happens to the object.
    void BeginInteraction(CWorldObjectBase*) override { Steps.push_back("begin"); }
    void EndInteraction(CWorldObjectBase*) override { Steps.push_back("end"); }
    void DoInteraction(CWorldObjectBase*) override { Steps.push_back("do"); }
    // Differs from the actions' own "Interact", so a description shows whether this component was
    // asked for it.
    CString GetInteractionDescription(CWorldObjectBase*) const override { return CString("Open the door"); }
    std::vector<std::string> Steps;
};

// Made by class name, as player-input components make them.
template <class T> std::unique_ptr<T> Make(const CClass& record)
{
    // Held as a plain object at first, so that an object of the wrong class is still freed when
    // the cast below fails.
    std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(record.GetName()));
    auto* action = dynamic_cast<T*>(made.get());
    // Ownership moves only once the cast has succeeded: made gives the object up and the returned
    // pointer takes it, so it has one owner throughout. For an unregistered class or one of
    // another type the caller gets null.
    if (action)
        made.release();
    return std::unique_ptr<T>(action);
}

// The fixture gives player 0 one of two objects: StandingPlayer makes a biped that jumps and rolls
// can move, PlainPlayer one without physics for the rest. A test that calls neither runs its
// actions on a player without an object, which is a case of its own in several tests.
class GameplayUserActionTest : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        CFile::SetGameDirectory(CFile(""));
        // The player manager is reached through the framework, so this has to come after the base
        // SetUp.
        ThePlayer = CGameFramework::StaticGetPlayerManager()->GetPlayer(0);
        ASSERT_NE(ThePlayer, nullptr);
    }
    void TearDown() override
    {
        // The player lets go of its object before the base fixture takes the world down, so it is
        // not left holding one that is about to disappear.
        ThePlayer->SetWorldObject(nullptr);
        PhysicsBodyTest::TearDown();
    }

    // Player 0's object: a biped standing on a floor, with an action manager.
    CWorldObjectBase* StandingPlayer(const CQuaternion& rotation = CQuaternion())
    {
        // The floor comes first, because the biped can only come to stand on something that is
        // already in the world.
        Body<CObjectComponent_Physics>(Floor, C3DVector(), "floor");
        CObjectComponent_BipedPhysics* biped =
            Body<CObjectComponent_BipedPhysics>(Biped, C3DVector(0, 0, 1.5f), "hero", rotation);
        CWorldObjectBase* hero = biped->GetOwner();
        Actions =
            Attach(*hero, new CObjectComponent_ActionManager(CIndexedString("actions", CIndexedString::NoNumber)));
        // A biped at rest in mid-air does not fall: it walks until it stands, then stops.
        biped->SetVelocity(C3DVector(10, 0, 0));
        // At most 100 steps of 0.05 s, which is 5 s; at a speed of 10 the biped gets no further
        // than about 50 units, well inside the floor's 500. The limit keeps a biped that never
        // lands from hanging the test.
        for (int i = 0; i < 100 && !biped->IsOnGround(); ++i)
            biped->Update(0.05f);
        // An EXPECT, because googletest's ASSERT macros return without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(biped->IsOnGround());
        // Stopped again, so that a velocity a test reads later comes from the action it ran and
        // not from this walk.
        biped->SetVelocity(C3DVector());
        ThePlayer->SetWorldObject(hero);
        Hero = biped;
        return hero;
    }
    // Player 0's object without physics.
    CWorldObjectBase* PlainPlayer()
    {
        // Hero is not set here, so tests that use this object must not touch Hero.
        CWorldObjectBase* hero = NewObject("plain");
        Actions =
            Attach(*hero, new CObjectComponent_ActionManager(CIndexedString("actions", CIndexedString::NoNumber)));
        ThePlayer->SetWorldObject(hero);
        return hero;
    }
    // The front of the queue is the action that runs. The pointer is borrowed and may be stale
    // after the next Execute or Update, so tests ask again each time.
    CWorldObjectAction* Running() const { return Actions->GetQueue().empty() ? nullptr : Actions->GetQueue()[0].Get(); }

    CPlayer* ThePlayer = nullptr;
    CObjectComponent_BipedPhysics* Hero = nullptr;
    // Belongs to the object made last, and both makers replace it; Running() needs one of them to
    // have been called first.
    CObjectComponent_ActionManager* Actions = nullptr;
};
} // namespace

TEST_F(GameplayUserActionTest, JumpAndRollNeedABipedOnTheGround)
{
    auto jump = Make<CGameplayUserAction_Jump>(Class_CGameplayUserAction_Jump);
    auto roll = Make<CGameplayUserAction_Roll>(Class_CGameplayUserAction_Roll);
    ASSERT_TRUE(jump && roll);
    // No player object, then one without a biped.
    EXPECT_FALSE(jump->IsValid(*ThePlayer));
    // There is no object to act on, so the check is simply that the call returns.
    jump->Execute(*ThePlayer);
    PlainPlayer();
    EXPECT_FALSE(jump->IsValid(*ThePlayer));
    EXPECT_FALSE(roll->IsValid(*ThePlayer));

    // This replaces the plain object as player 0's object, and Actions now means the new object's
    // manager.
    StandingPlayer();
    EXPECT_TRUE(jump->IsValid(*ThePlayer));
    EXPECT_TRUE(roll->IsValid(*ThePlayer));
    jump->Execute(*ThePlayer);
    ASSERT_NE(dynamic_cast<CWorldObjectAction_Jump*>(Running()), nullptr);
    EXPECT_EQ(Running()->GetPriority(), 201u);
    EXPECT_FALSE(Running()->HasMovementControl());
    // The upward speed is there as soon as Execute returns, before the manager or the body has
    // been updated.
    EXPECT_NEAR(Hero->GetDesiredVelocity().Z, Hero->GetJumpSpeed(), 1e-3f);
    // The jump is over after one manager update: it holds nothing back while the biped is in the air.
    Actions->Update(0.0f);
    EXPECT_EQ(Running(), nullptr);
    // In the air neither is valid.
    for (int i = 0; i < 3; ++i)
        Hero->Update(0.05f);
    // Three steps of 0.05 s should have lifted the biped off. This is an ASSERT because the two
    // checks below mean nothing for a biped that still stands.
    ASSERT_FALSE(Hero->IsOnGround());
    EXPECT_FALSE(jump->IsValid(*ThePlayer));
    EXPECT_FALSE(roll->IsValid(*ThePlayer));
}

TEST_F(GameplayUserActionTest, RollPlaysForwardrollAt400AlongTheLocalXAxis)
{
    // Turned a quarter about Z: local X is world Y.
    StandingPlayer(CQuaternion(CEulerRotation(0.5f * static_cast<float>(M_PI), 0.0f, 0.0f)));
    // Validity is asserted before executing, since a roll refused for want of ground would make
    // the checks below fail for an unrelated reason.
    auto roll = Make<CGameplayUserAction_Roll>(Class_CGameplayUserAction_Roll);
    ASSERT_TRUE(roll->IsValid(*ThePlayer));
    roll->Execute(*ThePlayer);
    auto* action = dynamic_cast<CWorldObjectAction_Roll*>(Running());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetPriority(), 201u);
    EXPECT_EQ(action->GetAnimation(), "forwardroll");
    EXPECT_EQ(action->GetRollSpeed(), 400.0f);
    EXPECT_EQ(action->GetBlendTime(), 0.25f);
    EXPECT_EQ(action->GetBlendOutTime(), 0.5f);
    EXPECT_TRUE(action->GetCancelWhenUnplayable());
    EXPECT_FALSE(action->GetStopMotion());
    EXPECT_FALSE(action->IsLooping());
    const C3DVector velocity = Hero->GetDesiredVelocity();
    // The length is checked apart from the direction: it must be 400 in the horizontal plane
    // wherever the object faces.
    EXPECT_NEAR(std::hypot(velocity.X, velocity.Y), 400.0f, 1e-2f);
    // Taken from the object's actual rotation. After the quarter turn it is about (0, 1, 0), so
    // the expected velocity is about 0 in X and 400 in Y; a roll along world X would fail both
    // checks.
    const C3DVector forward = Hero->GetOwner()->GetRotation().RotateVector(C3DVector(1, 0, 0));
    EXPECT_NEAR(velocity.X, 400.0f * forward.X, 1e-2f);
    EXPECT_NEAR(velocity.Y, 400.0f * forward.Y, 1e-2f);
}

TEST_F(GameplayUserActionTest, AttacksStartTheirActionsFacingWhereTheObjectFaces)
{
    PlainPlayer();
    // The punch goes first because it finishes at once here, which leaves the way free for the
    // shot; the shot keeps waiting and would still be running.
    auto punch = Make<CGameplayUserAction_SecondaryAttack>(Class_CGameplayUserAction_SecondaryAttack);
    EXPECT_TRUE(punch->IsValid(*ThePlayer));
    punch->Execute(*ThePlayer);
    auto* melee = dynamic_cast<CWorldObjectAction_MeleeAttack*>(Running());
    ASSERT_NE(melee, nullptr);
    EXPECT_EQ(melee->GetAnimation(), "punch");
    EXPECT_EQ(melee->GetBlendTime(), 0.1f);
    EXPECT_TRUE(melee->GetStopMotion());
    // Without an animation player the punch ends at once, so the shot replaces it.
    EXPECT_TRUE(melee->GetFinishedFlag());

    auto attack = Make<CGameplayUserAction_Attack>(Class_CGameplayUserAction_Attack);
    EXPECT_TRUE(attack->IsValid(*ThePlayer));
    attack->Execute(*ThePlayer);
    // Execute alone was enough to put the shot at the front, without a manager update in between,
    // because the punch had already finished.
    auto* shoot = dynamic_cast<CWorldObjectAction_Shoot*>(Running());
    ASSERT_NE(shoot, nullptr);
    EXPECT_EQ(shoot->GetAnimation(), "shoot");
    EXPECT_TRUE(shoot->GetTurnOnStart());
    EXPECT_TRUE(shoot->GetStopMotion());
    EXPECT_FALSE(shoot->GetCancelWhenUnplayable());
    EXPECT_FALSE(shoot->HasFired());
    // With no target set, the facing has to come from the object itself.
    EXPECT_EQ(shoot->GetTarget(), nullptr);
    // Unarmed, the note fires nothing and the shot keeps waiting.
    shoot->OnAnimationSequenceNoteEvent(nullptr, CIndexedString("ShootStart", CIndexedString::NoNumber), 0.0f);
    EXPECT_FALSE(shoot->HasFired());
}

TEST_F(GameplayUserActionTest, StartFireIsInvalidWhileOneIsHeldAndValidAfterStopFireReplacedIt)
{
    auto start = Make<CGameplayUserAction_StartFire>(Class_CGameplayUserAction_StartFire);
    auto stop = Make<CGameplayUserAction_StopFire>(Class_CGameplayUserAction_StopFire);
    // No action manager: nothing to start fire on.
    EXPECT_FALSE(start->IsValid(*ThePlayer));
    CWorldObjectBase* hero = PlainPlayer();
    // The weapon is there to make the fire visible: its continuous-fire flag shows what the start
    // and stop actions really did.
    auto* weapon =
        Attach(*hero, new CObjectComponent_ProjectileWeapon(CIndexedString("gun", CIndexedString::NoNumber)));

    ASSERT_TRUE(start->IsValid(*ThePlayer));
    start->Execute(*ThePlayer);
    auto* fire = dynamic_cast<CWorldObjectAction_StartFire*>(Running());
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->GetAnimation(), "startfire");
    // Unlike the punch, this action does not finish for lack of an animation player. It stays in
    // the queue, and that is what makes a second start invalid.
    EXPECT_FALSE(fire->GetFinishedFlag());
    EXPECT_TRUE(weapon->IsContinuousFireOn());
    EXPECT_FALSE(start->IsValid(*ThePlayer));
    // Queued behind another action it still counts.
    Actions->QueueAction(*new CBareAction(*hero), false);
    // The queue now holds the running start and one waiting action, and the held start must still
    // be found.
    EXPECT_FALSE(start->IsValid(*ThePlayer));

    EXPECT_TRUE(stop->IsValid(*ThePlayer));
    stop->Execute(*ThePlayer);
    ASSERT_NE(dynamic_cast<CWorldObjectAction_StopFire*>(Running()), nullptr);
    // The fire goes off when the stop starts, not when it ends.
    EXPECT_FALSE(weapon->IsContinuousFireOn());
    // The stop replaced the running start and dropped the waiting action.
    EXPECT_EQ(Actions->GetQueue().size(), 1u);
    // Validity asks only whether a start is in the queue. None is left, so the answer is yes,
    // although the next Execute has no effect yet.
    EXPECT_TRUE(start->IsValid(*ThePlayer));
    // Unplayable here, the stop is done but outranks a start until the next update ends it.
    start->Execute(*ThePlayer);
    // The stop still sits at the front, so the new start did not get to switch the fire on, even
    // though IsValid had just allowed it.
    EXPECT_FALSE(weapon->IsContinuousFireOn());
    // An update of zero seconds is enough to clear away the finished stop; the same Execute then
    // works.
    Actions->Update(0.0f);
    start->Execute(*ThePlayer);
    EXPECT_TRUE(weapon->IsContinuousFireOn());
}

TEST_F(GameplayUserActionTest, DropItemPlacesTheFirstItem150AlongTheLocalXAxis)
{
    auto drop = Make<CGameplayUserAction_DropItem>(Class_CGameplayUserAction_DropItem);
    ASSERT_NE(drop, nullptr);
    // The index is a public field that starts at 0, which is why the first item is the one dropped
    // below.
    EXPECT_EQ(drop->ItemIndex, 0u);
    CWorldObjectBase* hero = PlainPlayer();
    // The object has no inventory at all yet; the empty one comes next.
    EXPECT_FALSE(drop->IsValid(*ThePlayer));
    auto* inventory = Attach(*hero, new CObjectComponent_Inventory(CIndexedString("bag", CIndexedString::NoNumber)));
    // Empty: nothing happens.
    EXPECT_FALSE(drop->IsValid(*ThePlayer));
    drop->Execute(*ThePlayer);

    // Away from the origin and turned, so that a drop that ignored the position or the rotation
    // would land elsewhere: without the turn the item would be at X = 160, with it at Y = 170.
    hero->SetPositionAndRotation(C3DVector(10, 20, 30),
                                 CQuaternion(CEulerRotation(0.5f * static_cast<float>(M_PI), 0, 0)));
    // Weak pointers, so the test can tell an item that was deleted from one that was merely moved.
    std::vector<CWeakPointer<CWorldObjectBase>> items;
    for (const char* name : {"first", "second", "third"})
    {
        // Made outside the world, as a carried item is; the drop has to bring it in.
        CWorldObjectBase* item = NewObject(name, false);
        inventory->AddItem(*item);
        items.emplace_back(item);
    }
    ASSERT_TRUE(drop->IsValid(*ThePlayer));
    drop->Execute(*ThePlayer);
    ASSERT_NE(items[0].Get(), nullptr);
    EXPECT_EQ(items[0]->GetWorld(), TheWorld);
    // The offset is turned with the object before its position is added, the same rule the action
    // has to follow.
    const C3DVector expected = C3DVector(10, 20, 30) + hero->GetRotation().RotateVector(C3DVector(150.0f, 0.0f, 0.0f));
    EXPECT_NEAR(items[0]->GetPosition().X, expected.X, 1e-3f);
    EXPECT_NEAR(items[0]->GetPosition().Y, expected.Y, 1e-3f);
    EXPECT_NEAR(items[0]->GetPosition().Z, expected.Z, 1e-3f);
    // The same result worked by hand, 20 + 150, in case the rotation used for the expected value
    // were itself wrong.
    EXPECT_NEAR(items[0]->GetPosition().Y, 170.0f, 1e-2f);
    // The later items move up, so what was at index 1 is now at index 0 and the next drop would
    // take it.
    ASSERT_EQ(inventory->GetNumItems(), 2u);
    EXPECT_EQ(inventory->GetItem(0), items[1].Get());

    // An item in no world while the player object is in none stays in the inventory.
    TheWorld->RemoveObject(*hero, false, false);
    CaptureStdoutOf([&] { drop->Execute(*ThePlayer); });
    // The drop must not take the item out of the inventory unless it can be placed, or the item
    // would be lost.
    EXPECT_EQ(inventory->GetNumItems(), 2u);
    ASSERT_NE(items[1].Get(), nullptr);
    // Put back, so that the base fixture finds the object in the world again when it cleans up.
    TheWorld->AddObject(*hero, true);
}

TEST_F(GameplayUserActionTest, InteractionNeedsARecentNearInteractableTarget)
{
    CWorldObjectBase* hero = PlainPlayer();
    // The test fills this component's list by hand and never updates it, so distance and age are
    // exactly what each case says.
    auto* perception = Attach(*hero, new CObjectComponent_Perception(CIndexedString("eyes", CIndexedString::NoNumber)));
    CWorldObjectBase* door = NewObject("door");
    // The interaction belongs to the target, not to the player's object.
    auto* interaction = Attach(*door, new CRecordingInteraction);
    // A bounds size vector 40 long: the reach is 200 + 0.75 x 20 = 215.
    door->SetDisableBoundsCalculation(true);
    // The size (24, 32, 0) has the length 40, since 24 x 24 + 32 x 32 = 1600. Calculation is
    // switched off above so that the box stays as set.
    door->SetBounds(C3DBox(C3DVector(0, 0, 0), C3DVector(24, 32, 0)));

    auto doAction = Make<CGameplayUserAction_DoInteraction>(Class_CGameplayUserAction_DoInteraction);
    auto startAction = Make<CGameplayUserAction_StartInteraction>(Class_CGameplayUserAction_StartInteraction);
    auto stopAction = Make<CGameplayUserAction_StopInteraction>(Class_CGameplayUserAction_StopInteraction);
    // The three share one rule for validity and for the description, so each case is put to all of
    // them.
    std::vector<CGameplayUserAction*> all = {doAction.get(), startAction.get(), stopAction.get()};
    for (CGameplayUserAction* action : all)
    {
        ASSERT_NE(action, nullptr);
        // Nothing has been perceived yet, so there is no target.
        EXPECT_FALSE(action->IsValid(*ThePlayer));
        EXPECT_EQ(action->GetActionDescription(*ThePlayer), "Interact");
    }

    struct Case
    {
        // Set against the reach of 215: 210 lies just inside, 216 just outside.
        float Distance;
        // Seconds since the object was last perceived; 0 passes and 0.2 is too old.
        float Age;
        bool Interactable;
        bool Valid;
    } const cases[] = {
        {210.0f, 0.0f, true, true},
        {216.0f, 0.0f, true, false},
        {210.0f, 0.2f, true, false},
        {210.0f, 0.05f, false, false},
    };
    for (const Case& c : cases)
    {
        // Cleared so that each case has exactly one candidate and no earlier entry can answer for
        // it.
        perception->Interactables.clear();
        CObjectComponent_Perception::CPerceivedObject entry;
        entry.Object = door;
        entry.Distance = c.Distance;
        entry.Age = c.Age;
        perception->Interactables.push_back(entry);
        interaction->SetInteractable(c.Interactable);
        for (CGameplayUserAction* action : all)
        {
            EXPECT_EQ(action->IsValid(*ThePlayer), c.Valid) << c.Distance << " " << c.Age << " " << c.Interactable;
            // The description depends on the interactable flag alone: at 216 away, or 0.2 s old,
            // the door still gives its own text although the action is not valid.
            EXPECT_EQ(action->GetActionDescription(*ThePlayer), c.Interactable ? "Open the door" : "Interact");
        }
    }

    // Perceived 0.2 s ago: not valid, yet executing still interacts.
    perception->Interactables[0].Age = 0.2f;
    interaction->SetInteractable(true);
    doAction->Execute(*ThePlayer);
    startAction->Execute(*ThePlayer);
    stopAction->Execute(*ThePlayer);
    // The steps come in the order of the calls above, one for each action, so none of them does
    // another's work.
    EXPECT_EQ(interaction->Steps, (std::vector<std::string>{"do", "begin", "end"}));

    // The target gone: nothing.
    TheWorld->RemoveObject(*door, true, false);
    for (CGameplayUserAction* action : all)
        EXPECT_FALSE(action->IsValid(*ThePlayer));
    // The test leaves the entry in the perception list, so the action itself has to cope with a
    // target that no longer exists.
    doAction->Execute(*ThePlayer);
}

TEST_F(GameplayUserActionTest, PauseGameIsInvalidWhileThePauseScreenIsShown)
{
    // Written before the first Execute, because the screen is built from this template file.
    Folder.WriteFile("ui/pausescreen.obx", "<object class='CUIScreen' WidgetName='pause'/>");
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    auto pause = Make<CGameplayUserAction_PauseGame>(Class_CGameplayUserAction_PauseGame);
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->IsValid(*ThePlayer));
    CaptureStdoutOf([&] { pause->Execute(*ThePlayer); });
    // The screen is found by the name it was shown under, while its widget name comes from the
    // file. Checking both shows that the template was really loaded.
    CUIScreen* shown = ui->GetScreen("PauseScreen");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetWidgetName(), "pause");
    EXPECT_FALSE(pause->IsValid(*ThePlayer));
    ui->CloseScreen(*shown);
    // The manager gets one update after the close before the screen is expected to be gone.
    ui->Update(0.0f);
    EXPECT_TRUE(pause->IsValid(*ThePlayer));

    // A template that is no screen shows nothing.
    Folder.WriteFile("ui/pausescreen.obx", "<object class='CWorldObject'/>");
    CaptureStdoutOf(
        [&]
        {
            // The first Execute may have left the old template in the resource cache, so the cache
            // is emptied to have the rewritten file read.
            CResourceObject::ResourceManager.DeleteResources();
            pause->Execute(*ThePlayer);
        });
    // The earlier screen was closed above, so one found here could only come from the second
    // Execute.
    EXPECT_EQ(ui->GetScreen("PauseScreen"), nullptr);
}

TEST_F(GameplayUserActionTest, ShowInventoryShowsANewTestScreenEachTime)
{
    auto show = Make<CGameplayUserAction_ShowInventory>(Class_CGameplayUserAction_ShowInventory);
    ASSERT_NE(show, nullptr);
    CWorldObjectBase* hero = PlainPlayer();
    // The player's object exists but has no inventory, and that alone makes the action invalid.
    EXPECT_FALSE(show->IsValid(*ThePlayer));
    Attach(*hero, new CObjectComponent_Inventory(CIndexedString("bag", CIndexedString::NoNumber)));
    EXPECT_TRUE(show->IsValid(*ThePlayer));
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    CaptureStdoutOf([&] { show->Execute(*ThePlayer); });
    auto* first = dynamic_cast<CUITestScreen*>(ui->GetTopScreen());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidgetName(), "TestScreen");
    CaptureStdoutOf([&] { show->Execute(*ThePlayer); });
    auto* second = dynamic_cast<CUITestScreen*>(ui->GetTopScreen());
    ASSERT_NE(second, nullptr);
    // Nothing closed the first screen in between, so a different address means that a second one
    // was made.
    EXPECT_NE(second, first);
}

TEST_F(GameplayUserActionTest, ActionsAreMadeByNameAndDescribeThemselves)
{
    // The names are written out rather than taken from the class records, so a renamed or
    // unregistered class is noticed; data that binds actions by name relies on them.
    const char* const names[] = {"CGameplayUserAction_Jump",
                                 "CGameplayUserAction_Roll",
                                 "CGameplayUserAction_Attack",
                                 "CGameplayUserAction_SecondaryAttack",
                                 "CGameplayUserAction_StartFire",
                                 "CGameplayUserAction_StopFire",
                                 "CGameplayUserAction_DropItem",
                                 "CGameplayUserAction_ShowInventory",
                                 "CGameplayUserAction_PauseGame",
                                 "CGameplayUserAction_ReloadResources",
                                 "CGameplayUserAction_Doodle",
                                 "CGameplayUserAction_DoInteraction",
                                 "CGameplayUserAction_StartInteraction",
                                 "CGameplayUserAction_StopInteraction"};
    for (const char* name : names)
    {
        // The pointer frees the action at the end of each turn, whatever its class.
        std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName(name));
        auto* action = dynamic_cast<CGameplayUserAction*>(made.get());
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->GetClass().GetName(), name);
        EXPECT_TRUE(action->GetClass().IsA(Class_CGameplayUserAction)) << name;
        // Named as a plain object would be.
        EXPECT_EQ(std::string(action->GetName().GetString().c_str()).rfind("CObjectBase", 0), 0u) << name;
        // The three interaction actions are told by their names. The player has no object in this
        // test, so they fall back to their general text.
        const bool interaction = std::string(name).find("Interaction") != std::string::npos;
        EXPECT_EQ(action->GetActionDescription(*ThePlayer), interaction ? "Interact" : "Action") << name;
    }
    // Doodle and reloading are always valid.
    EXPECT_TRUE(Make<CGameplayUserAction_Doodle>(Class_CGameplayUserAction_Doodle)->IsValid(*ThePlayer));
    auto reload = Make<CGameplayUserAction_ReloadResources>(Class_CGameplayUserAction_ReloadResources);
    EXPECT_TRUE(reload->IsValid(*ThePlayer));
    CaptureStdoutOf([&] { reload->Execute(*ThePlayer); });
}

TEST_F(GameplayUserActionTest, ControlBindingsRunTheFirstValidActionForPlayerZero)
{
    CWorldObjectBase* hero = PlainPlayer();
    // Attached before the inventory, which is still missing while the bindings are read.
    auto* input = Attach(*hero, new CObjectComponent_PlayerInput(CIndexedString("input", CIndexedString::NoNumber)));
    CaptureStdoutOf(
        [&]
        {
            input->ReadFromXML(*Parse(
                "<c><UserAction control='EGameInputControl_Key_Space' action='CGameplayUserAction_Jump'/>"
                "<UserAction control='EGameInputControl_Key_Space' action='CGameplayUserAction_ShowInventory'/>"
                "<UserAction control='EGameInputControl_Key_Space' action='CGameplayUserAction_Attack' event='keyup'/>"
                "<UserAction control='EGameInputControl_Key_Nothing' action='CGameplayUserAction_Attack'/>"
                "<UserAction control='EGameInputControl_Key_Space' action='CWorldObject'/></c>"));
        });
    const int space = CGameInput::InputManager.GetControlMap().GetControlIndex("EGameInputControl_Key_Space");
    // Asserted because the index is cast to a control below, and a negative one would mean that
    // the name was not found.
    ASSERT_GE(space, 0);
    // The unknown control gets no entry at all, so only the space key is listed.
    ASSERT_EQ(input->GetControlActions().size(), 1u);
    // Five bindings were read and three stay: the one for the unknown control and the one whose
    // class is not a user action are dropped.
    ASSERT_EQ(input->GetControlActions().begin()->second.size(), 3u);
    // Added only now, which shows that validity is asked when the event arrives and not when the
    // binding is read.
    Attach(*hero, new CObjectComponent_Inventory(CIndexedString("bag", CIndexedString::NoNumber)));

    CInputControl_Key key("space");
    // The event points to the key, so this one object serves for all three calls: what it means
    // follows the key's state at the moment.
    const CInputEvent event(&key, static_cast<EGameInputControl>(space));
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    CUIScreen* before = ui->GetTopScreen();
    // Held: nothing runs, the event is consumed all the same.
    EXPECT_TRUE(input->OnInputEvent(event));
    EXPECT_EQ(ui->GetTopScreen(), before);
    // Pressed: the jump is not valid without a biped, so the inventory opens; the attack waits for the release.
    key.UpdateKeyState(true);
    CaptureStdoutOf([&] { EXPECT_TRUE(input->OnInputEvent(event)); });
    EXPECT_NE(dynamic_cast<CUITestScreen*>(ui->GetTopScreen()), nullptr);
    // Neither the skipped jump nor the attack bound to the release may have started anything.
    EXPECT_TRUE(Actions->GetQueue().empty());
    // One update with the key up makes it count as released, which is the state the keyup binding
    // waits for.
    key.UpdateKeyState(false);
    EXPECT_TRUE(input->OnInputEvent(event));
    EXPECT_NE(dynamic_cast<CWorldObjectAction_Shoot*>(Running()), nullptr);

    // Bindings read again replace the old ones; the control stays listed with none.
    CaptureStdoutOf([&] { input->ReadFromXML(*Parse("<c/>")); });
    ASSERT_EQ(input->GetControlActions().size(), 1u);
    EXPECT_TRUE(input->GetControlActions().begin()->second.empty());
    // An unknown control is refused with false, just as reading skipped it, so a caller can tell
    // that nothing was bound.
    EXPECT_FALSE(
        input->AddControlAction("EGameInputControl_Key_Nothing", "CGameplayUserAction_Jump", KeyEvent_KeyDown));
    EXPECT_TRUE(input->AddControlAction("EGameInputControl_Key_Space", "CGameplayUserAction_Jump", KeyEvent_KeyDown));
}
