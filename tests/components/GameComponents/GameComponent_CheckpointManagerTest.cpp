// Checkpoints per player: replacing, clearing, and restoring a player's position from a script.

#include "framework/components/GameComponents/GameComponent_CheckpointManager.h"

#include "components/GameComponents/LuaOfComponents.h"
#include "components/GameComponents/PlayerWorldSupport.h"
#include "framework/math/Quaternion.h"
#include "support/VectorNear.h"

namespace
{
// Drives the checkpoint component through direct calls and through the script function
// RestorePlayerToCheckPoint, and judges the outcome by where the player's world object stands. The
// fixture adds the component to the game built by the base class and makes one world for the
// bodies and checkpoint objects. In each restore a player leads to its checkpoint, the checkpoint
// to an object, and that object's position goes to the player's body. The last test leaves the
// fixture out because it needs a process without a game.
class CheckpointManagerTest : public PlayerWorldTest
{
protected:
    // The base SetUp has to run first, since Game is used right after it to take the component.
    void SetUp() override
    {
        PlayerWorldTest::SetUp();
        Checkpoints = new CGameComponent_CheckpointManager(CIndexedString("Checkpoints", CIndexedString::NoNumber));
        Game->AddGameComponent(*Checkpoints, CGameComponent::eScopeGame);
        World = new CWorld;
    }
    // The world goes before the base class takes down the game; whatever its deletion prints is
    // captured and dropped.
    void TearDown() override
    {
        CaptureStdoutOf([&] { delete World; });
        PlayerWorldTest::TearDown();
    }
    // Only the object is filled in; the other fields of the info keep what its constructor gives
    // them.
    static CCheckpointInfo At(CWorldObjectBase* object)
    {
        CCheckpointInfo info;
        info.CheckpointObject = object;
        return info;
    }

    CGameComponent_CheckpointManager* Checkpoints = nullptr;
    CWorld* World = nullptr;
};
} // namespace

TEST_F(CheckpointManagerTest, ANewerCheckpointReplacesTheOlderPerPlayerAndARestoreMovesOnlyThePosition)
{
    CPlayer* one = Players->CreateNewPlayer("one", true);
    CPlayer* two = Players->CreateNewPlayer("two", true);
    CWorldObject* first = Add(*World, C3DVector(1, 2, 3));
    CWorldObject* second = Add(*World, C3DVector(4, 5, 6));
    CWorldObject* third = Add(*World, C3DVector(7, 8, 9));
    CWorldObject* body = Add(*World, C3DVector(0, 0, 0));
    CWorldObject* otherBody = Add(*World, C3DVector(0, 0, 0));
    // A unit quaternion, 0.36 + 0.64 = 1, that differs from no rotation, so a restore that also
    // reset the rotation would show.
    const CQuaternion turned(0.0f, 0.6f, 0.0f, 0.8f);
    body->SetRotation(turned);
    one->SetWorldObject(body);
    two->SetWorldObject(otherBody);

    Checkpoints->SetCheckPoint(*one, At(first));
    Checkpoints->SetCheckPoint(*one, At(second));
    Checkpoints->SetCheckPoint(*two, At(third));
    ASSERT_NE(Checkpoints->GetCheckPoint(*one), nullptr);
    EXPECT_EQ(Checkpoints->GetCheckPoint(*one)->CheckpointObject.Get(), second);

    const std::string oneIndex = std::to_string(Players->GetPlayerIndex(one));
    const std::string twoIndex = std::to_string(Players->GetPlayerIndex(two));
    // The player indices are pasted into the script text, so both players must exist before this
    // line. Index 70 belongs to neither of them.
    CLuaOfComponents lua({Checkpoints}, "function First() RestorePlayerToCheckPoint(" + oneIndex + ") end\n"
                                        "function Second() RestorePlayerToCheckPoint(" + twoIndex + ") end\n"
                                        "function Nobody() RestorePlayerToCheckPoint(70) end\n");
    lua.Call("First");
    ExpectNear(body->GetPosition(), C3DVector(4, 5, 6));
    EXPECT_NEAR(body->GetRotation().W, turned.W, 1e-6f);
    EXPECT_NEAR(body->GetRotation().Y, turned.Y, 1e-6f);
    ExpectNear(otherBody->GetPosition(), C3DVector(0, 0, 0));
    lua.Call("Second");
    ExpectNear(otherBody->GetPosition(), C3DVector(7, 8, 9));
    EXPECT_EQ(lua.Call("Nobody"), "");

    Checkpoints->ClearCheckPoint(*one);
    // Clearing a player that has no checkpoint left is allowed and changes nothing.
    Checkpoints->ClearCheckPoint(*one);
    EXPECT_EQ(Checkpoints->GetCheckPoint(*one), nullptr);
    // The body is moved away from (4, 5, 6) first; otherwise a restore that still worked would go
    // unnoticed.
    body->SetPosition(C3DVector(0, 0, 0));
    lua.Call("First");
    ExpectNear(body->GetPosition(), C3DVector(0, 0, 0));
}

TEST_F(CheckpointManagerTest, ACheckpointWhoseObjectIsGoneRestoresNothing)
{
    CPlayer* one = Players->CreateNewPlayer("one", true);
    CWorldObject* body = Add(*World, C3DVector(1, 1, 1));
    one->SetWorldObject(body);
    // Made outside World, so the test itself can delete it while the checkpoint still names it.
    auto* loose = new CWorldObject(Class_CWorldObject.GetUniqueObjectName());
    loose->SetPosition(C3DVector(5, 5, 5));
    Checkpoints->SetCheckPoint(*one, At(loose));
    CaptureStdoutOf([&] { delete loose; });
    // The record outlives its object: GetCheckPoint still answers, and RestorePlayer has to cope
    // with the missing object by leaving the body at (1, 1, 1).
    ASSERT_NE(Checkpoints->GetCheckPoint(*one), nullptr);
    Checkpoints->RestorePlayer(*one);
    ExpectNear(body->GetPosition(), C3DVector(1, 1, 1));
}

TEST(CheckpointManagerAlone, RestoringWithoutAPlayerManagerReportsIt)
{
    // A game left over from another test could supply a player manager and make the check below
    // meaningless.
    ASSERT_EQ(CGameFramework::Game.Get(), nullptr);
    CGameComponent_CheckpointManager checkpoints(CIndexedString("Checkpoints", CIndexedString::NoNumber));
    CLuaOfComponents lua({&checkpoints}, "function Restore() RestorePlayerToCheckPoint(0) end\n");
    EXPECT_NE(lua.Call("Restore").find("player_manager"), std::string::npos);
}
