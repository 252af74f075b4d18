// Kill triggers send a player's object that touches them back to its last checkpoint; nothing else is moved.

#include "framework/components/ObjectComponent_KillTrigger.h"

#include "components/PhysicsBodySupport.h"
#include "framework/components/GameComponents/GameComponent_CheckpointManager.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/core/ClassManager.h"
#include "support/VectorNear.h"

#include <memory>
#include <string>

namespace
{
const C3DVector CubeMin(-1.0f, -1.0f, -1.0f);
const C3DVector CubeMax(1.0f, 1.0f, 1.0f);

// A pit with a physics body and a kill trigger on the same object. The trigger listens to the
// body's collisions, finds the player that owns the toucher and asks the checkpoint manager to
// send it back.
class KillTriggerTest : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        Checkpoints = new CGameComponent_CheckpointManager(CIndexedString("Checkpoints", CIndexedString::NoNumber));
        Game->AddGameComponent(*Checkpoints, CGameComponent::eScopeGame);
        Pit = Body<CObjectComponent_Physics>(Solid(CubeMin, CubeMax), C3DVector(0, 0, -100), "pit");
        Trigger = new CObjectComponent_KillTrigger(CIndexedString("trigger", CIndexedString::NoNumber));
        // Added after the body, so here the trigger has to hook itself to a body that already
        // exists. The opposite order is tested separately.
        Pit->GetOwner()->AddObjectComponent(*Trigger, true);
    }
    CObjectComponent_Physics* Walker(const char* name, const C3DVector& position)
    {
        return Body<CObjectComponent_Physics>(Solid(CubeMin, CubeMax), position, name);
    }
    // Reports the collision directly instead of simulating one, so the walkers' distance to the
    // pit plays no part. Just the listeners of the first body hear it. The returned text is empty
    // when nothing was logged.
    static std::string Touch(CObjectComponent_Physics& listened, CObjectComponent_Physics& toucher)
    {
        return CaptureStdoutOf([&] { listened.OnCollision(toucher, C3DVector()); });
    }

    CGameComponent_CheckpointManager* Checkpoints = nullptr;
    CObjectComponent_Physics* Pit = nullptr;
    CObjectComponent_KillTrigger* Trigger = nullptr;
};
} // namespace

TEST_F(KillTriggerTest, APlayerGoesBackToItsCheckpointAndOthersStay)
{
    ASSERT_TRUE(Pit->HasEventListener(*Trigger));
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    CPlayer* one = players->CreateNewPlayer("one", true);
    CPlayer* two = players->CreateNewPlayer("two", true);
    CObjectComponent_Physics* hero = Walker("hero", C3DVector(5, 0, -99));
    CObjectComponent_Physics* stranger = Walker("stranger", C3DVector(6, 0, -99));
    CObjectComponent_Physics* crate = Walker("crate", C3DVector(7, 0, -99));
    // This link is what makes a body a player's: the trigger gets a physics component, and its
    // owner has to match a player's world object. The crate is left without one.
    one->SetWorldObject(hero->GetOwner());
    two->SetWorldObject(stranger->GetOwner());
    CCheckpointInfo info;
    info.CheckpointObject = NewObject("checkpoint");
    info.CheckpointObject.Get()->SetPosition(C3DVector(500, 20, 3));
    // Player two gets no record, which sets up the case of a player with nowhere to go back to.
    Checkpoints->SetCheckPoint(*one, info);
    // A unit quaternion, as 0.6² + 0.8² = 1, clearly different from no rotation. After the move
    // the hero must still be turned this way, so the checkpoint gives a position but not its own
    // rotation.
    const CQuaternion turned(0.0f, 0.6f, 0.0f, 0.8f);
    hero->GetOwner()->SetRotation(turned);

    EXPECT_EQ(Touch(*Pit, *hero), "");
    ExpectNear(hero->GetOwner()->GetPosition(), C3DVector(500, 20, 3));
    EXPECT_NEAR(hero->GetOwner()->GetRotation().Y, 0.6f, 1e-6f);
    // A player without a checkpoint and an object that is no player stay where they are, without a word.
    EXPECT_EQ(Touch(*Pit, *stranger), "");
    ExpectNear(stranger->GetOwner()->GetPosition(), C3DVector(6, 0, -99));
    EXPECT_EQ(Touch(*Pit, *crate), "");
    ExpectNear(crate->GetOwner()->GetPosition(), C3DVector(7, 0, -99));
    // A record whose checkpoint is gone restores nothing.
    CaptureStdoutOf([&] { TheWorld->RemoveObject(*info.CheckpointObject.Get(), true, false); });
    // The hero stands at the checkpoint's old place after the first touch. It is moved away so
    // that a wrong restore would show.
    hero->GetOwner()->SetPosition(C3DVector(5, 0, -99));
    EXPECT_EQ(Touch(*Pit, *hero), "");
    ExpectNear(hero->GetOwner()->GetPosition(), C3DVector(5, 0, -99));
}

TEST_F(KillTriggerTest, APhysicsBodyAddedLaterIsHeardAndEveryBodyIsLeftWhenTheTriggerGoes)
{
    auto* later = new CObjectComponent_Physics(CIndexedString("later", CIndexedString::NoNumber));
    CaptureStdoutOf([&] { later->ReadFromXML(*Parse(Solid(CubeMin, CubeMax))); });
    // This body joins an object whose trigger is already there, so the trigger must pick up
    // components added after it and keep the first body as well.
    Pit->GetOwner()->AddObjectComponent(*later, true);
    EXPECT_TRUE(later->HasEventListener(*Trigger));
    EXPECT_TRUE(Pit->HasEventListener(*Trigger));

    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    CObjectComponent_Physics* hero = Walker("hero", C3DVector(5, 0, -99));
    CPlayer* one = players->CreateNewPlayer("one", true);
    one->SetWorldObject(hero->GetOwner());
    CCheckpointInfo info;
    info.CheckpointObject = NewObject("checkpoint");
    // The checkpoint object was never moved, so the expected place after the touch is the origin.
    Checkpoints->SetCheckPoint(*one, info);
    // Touches the new body, not the pit's first one, which proves that the late registration
    // really delivers collisions.
    Touch(*later, *hero);
    ExpectNear(hero->GetOwner()->GetPosition(), C3DVector(0, 0, 0));

    // Gone, the trigger leaves both bodies: a later touch reaches no dead listener.
    CaptureStdoutOf([&] { Pit->GetOwner()->RemoveObjectComponent(*Trigger, true); });
    // The component was removed for good, so the fixture's pointer is cleared and cannot be used
    // by mistake.
    Trigger = nullptr;
    // Away from the origin again, because a hero still at the checkpoint would look the same
    // whether or not the trigger had fired.
    hero->GetOwner()->SetPosition(C3DVector(5, 0, -99));
    Touch(*later, *hero);
    ExpectNear(hero->GetOwner()->GetPosition(), C3DVector(5, 0, -99));
}

// There is no fixture here, so no game supplies a player manager. The handler is called directly
// with two loose bodies that belong to no object.
TEST(KillTrigger, WithoutAPlayerManagerItWarnsAndDoesNothing)
{
    std::unique_ptr<CObjectComponent_Physics> own;
    std::unique_ptr<CObjectComponent_Physics> other;
    CaptureStdoutOf([&] {
        own.reset(new CObjectComponent_Physics(CIndexedString("own", CIndexedString::NoNumber)));
        other.reset(new CObjectComponent_Physics(CIndexedString("other", CIndexedString::NoNumber)));
    });
    // Made by name through the class manager, which also shows that the class is registered there.
    // The caller owns the result.
    std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName("CObjectComponent_KillTrigger"));
    auto* trigger = dynamic_cast<CObjectComponent_KillTrigger*>(made.get());
    ASSERT_NE(trigger, nullptr);
    EXPECT_STREQ(trigger->GetName().GetBaseString().c_str(), "CObjectComponentBase");
    // The failed check prints one line and the handler returns, so a missing manager does not end
    // the program.
    EXPECT_EQ(CaptureStdoutOf([&] { trigger->OnPhysicsCollision(*own, *other); }), "Assert! player_manager\n");
}
