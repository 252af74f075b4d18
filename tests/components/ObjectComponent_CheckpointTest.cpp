// Checkpoints: only the first player's object records one, at every contact; the name a new one gets and the
// physics bodies it listens to.

#include "framework/components/ObjectComponent_Checkpoint.h"

#include "components/PhysicsBodySupport.h"
#include "framework/components/GameComponents/GameComponent_CheckpointManager.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/GameComponents/Player.h"
#include "framework/core/ClassManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Both posts and walkers use this cube. Posts are created at the origin and walkers at x = 5, so a
// post covers -1 to 1 and a walker 4 to 6 along x. They do not overlap, and a contact comes from
// Touch alone.
const C3DVector CubeMin(-1.0f, -1.0f, -1.0f);
const C3DVector CubeMax(1.0f, 1.0f, 1.0f);

class CheckpointTest : public PhysicsBodyTest
{
protected:
    // Returns the body rather than the checkpoint, because contacts are reported to the body. The
    // body is there before the checkpoint joins its owner, so the checkpoint has to find one that
    // already exists.
    CObjectComponent_Physics* Post(const char* name)
    {
        CObjectComponent_Physics* body = Body<CObjectComponent_Physics>(Solid(CubeMin, CubeMax), C3DVector(), name);
        body->GetOwner()->AddObjectComponent(*new CObjectComponent_Checkpoint, true);
        return body;
    }
    CObjectComponent_Physics* Walker(const char* name)
    {
        return Body<CObjectComponent_Physics>(Solid(CubeMin, CubeMax), C3DVector(5, 0, 0), name);
    }
    // Calls the post's collision handler directly, without a simulation step, and returns what was
    // printed meanwhile. An empty string means the contact was handled silently.
    static std::string Touch(CObjectComponent_Physics& post, CObjectComponent_Physics& toucher)
    {
        return CaptureStdoutOf([&] { post.OnCollision(toucher, C3DVector()); });
    }
    // Null means either that there is no manager or that the player has no checkpoint. A test that
    // expects null must call AddManager first, or the check passes without proving anything.
    CWorldObjectBase* Recorded(const CPlayer& player) const
    {
        auto* checkpoints = CGameFramework::StaticGetGameComponent<CGameComponent_CheckpointManager>(
            Class_CGameComponent_CheckpointManager);
        CCheckpointInfo* info = checkpoints ? checkpoints->GetCheckPoint(player) : nullptr;
        return info ? info->CheckpointObject.Get() : nullptr;
    }
    // Left to each test instead of the fixture's setup, so that a contact can also be tried while
    // no manager exists.
    void AddManager()
    {
        Game->AddGameComponent(*new CGameComponent_CheckpointManager(
                                   CIndexedString("Checkpoints", CIndexedString::NoNumber)),
                               CGameComponent::eScopeGame);
    }
};
} // namespace

TEST_F(CheckpointTest, OnlyTheFirstPlayersObjectRecordsItAtEveryContact)
{
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    CPlayer* first = players->GetPlayer(0);
    ASSERT_NE(first, nullptr);
    CPlayer* second = players->CreateNewPlayer("second", true);
    CObjectComponent_Physics* hero = Walker("hero");
    CObjectComponent_Physics* friendly = Walker("friend");
    // The link from player to world object has to be made before the contacts, since it is what
    // makes a touching body count as a player's.
    first->SetWorldObject(hero->GetOwner());
    second->SetWorldObject(friendly->GetOwner());
    CObjectComponent_Physics* gate = Post("gate");
    CObjectComponent_Physics* bridge = Post("bridge");

    // No checkpoint manager: nothing, silently.
    EXPECT_EQ(Touch(*gate, *hero), "");

    AddManager();
    // The second player's object touches first, while nothing is recorded yet, so a null
    // afterwards shows that this contact stored nothing for that player.
    EXPECT_EQ(Touch(*gate, *friendly), "");
    EXPECT_EQ(Recorded(*second), nullptr);
    EXPECT_EQ(Touch(*gate, *hero), "");
    EXPECT_EQ(Recorded(*first), gate->GetOwner());
    // A different post replaces the recorded one. The gate is then touched again below and must
    // win back its place, so a post does not remember that it was used.
    EXPECT_EQ(Touch(*bridge, *hero), "");
    EXPECT_EQ(Recorded(*first), bridge->GetOwner());
    // Still standing in the gate, the next contact records it again.
    EXPECT_EQ(Touch(*gate, *hero), "");
    EXPECT_EQ(Recorded(*first), gate->GetOwner());
}

TEST_F(CheckpointTest, IsNamedAsAnyObjectComponentListensToLaterBodiesAndLeavesThemWhenItGoes)
{
    // The class manager hands back a base pointer that the test owns. The cast to the concrete
    // type proves that the class name is registered for this type.
    std::unique_ptr<CObjectBase> made(CClass::GetClassManager()->CreateClassFromName("CObjectComponent_Checkpoint"));
    auto* byName = dynamic_cast<CObjectComponent_Checkpoint*>(made.get());
    ASSERT_NE(byName, nullptr);
    // The base string is that of the component base class, not of the checkpoint's own class. Code
    // that looks a checkpoint up by name must not expect its class name here.
    EXPECT_STREQ(byName->GetName().GetBaseString().c_str(), "CObjectComponentBase");
    const CObjectComponent_Checkpoint fresh;
    EXPECT_STREQ(fresh.GetName().GetBaseString().c_str(), "CObjectComponentBase");
    // Both names share one base string, so they can differ only in the rest of the indexed name.
    EXPECT_NE(fresh.GetName(), byName->GetName());

    AddManager();
    CObjectComponent_Physics* post = Post("post");
    auto* checkpoint =
        static_cast<CObjectComponent_Checkpoint*>(post->GetOwner()->GetObjectComponent(Class_CObjectComponent_Checkpoint));
    // This second body joins the owner after the checkpoint did, so the checkpoint has to start
    // listening when the body is added, not just when it is added itself.
    auto* later = new CObjectComponent_Physics(CIndexedString("later", CIndexedString::NoNumber));
    CaptureStdoutOf([&] { later->ReadFromXML(*Parse(Solid(CubeMin, CubeMax))); });
    post->GetOwner()->AddObjectComponent(*later, true);
    EXPECT_TRUE(post->HasEventListener(*checkpoint));
    EXPECT_TRUE(later->HasEventListener(*checkpoint));

    CObjectComponent_Physics* hero = Walker("hero");
    CPlayer* first = CGameFramework::StaticGetPlayerManager()->GetPlayer(0);
    first->SetWorldObject(hero->GetOwner());
    // The contact comes through the later body, yet the recorded object is the owner that both
    // bodies share.
    Touch(*later, *hero);
    EXPECT_EQ(Recorded(*first), post->GetOwner());

    // Gone, the checkpoint is heard by neither body.
    CaptureStdoutOf([&] { post->GetOwner()->RemoveObjectComponent(*checkpoint, true); });
    // The earlier contact left the post recorded. Without clearing it, the null check at the end
    // would fail even if the removed checkpoint did nothing.
    CGameFramework::StaticGetGameComponent<CGameComponent_CheckpointManager>(Class_CGameComponent_CheckpointManager)
        ->ClearCheckPoint(*first);
    Touch(*later, *hero);
    Touch(*post, *hero);
    EXPECT_EQ(Recorded(*first), nullptr);
}
