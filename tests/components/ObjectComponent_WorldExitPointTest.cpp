// World exits carry the local player's object and its followers to an entry point of another level; entry points
// give the arrival position, turning with their owner.

#include "framework/components/ObjectComponent_WorldExitPoint.h"

#include "components/GameComponents/PlayerWorldSupport.h"
#include "framework/components/ObjectComponent_Followers.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"
#include "framework/math/Quaternion.h"
#include "support/VectorNear.h"
#include "support/XmlText.h"

#include <cmath>
#include <memory>

namespace
{
// A game in level "b" with a door whose exit leads to entry 1 of level "a", and a walker as the local player.
class WorldExitPoint : public PlayerWorldTest
{
protected:
    // Both level files must exist before the game starts in "b", and the door must have read its
    // XML before its components can be looked up. The walker comes last and is made player 0's
    // object, because the exit reacts to that object and ignores others.
    void SetUp() override
    {
        PlayerWorldTest::SetUp();
        // Entry 1 sits on an object at Y = 7, so an arrival there can be told from one at the
        // origin.
        Folder.WriteFile("levels/a.xml", "<world><object class='CWorldObject'><Position x='0' y='7' z='0'/>"
                                         "<object class='CObjectComponent_WorldEntryPoint'><EntryPoint Index='1'/>"
                                         "</object></object></world>");
        Folder.WriteFile("levels/b.xml", "<world/>");
        StartGameIn("levels/b.xml");
        CWorld* world = Game->GetCurrentWorld();
        Door = Add(*world);
        CaptureStdoutOf([&] {
            // The script turns the callback into printed text that the tests can search: the
            // toucher's name, then the target's name or "nobody" when there is no target.
            Door->ReadFromXML(*Parse(
                "<object class='CWorldObject'><object class='CObjectComponent_Physics'/>"
                "<object class='CObjectComponent_Script'>function OnTransitionRequested(who, target) "
                "print('requested by ' .. who:GetName() .. ' for ' .. (target and target:GetName() or "
                "'nobody')) end</object>"
                "<object class='CObjectComponent_WorldExitPoint' TransitionDelay='0.5'>"
                "<Destination Level='levels/a.xml' StartPoint='1'/></object></object>"));
            Door->Activate();
        });
        DoorBody = Door->GetPhysicsComponent();
        Exit = dynamic_cast<CObjectComponent_WorldExitPoint*>(
            Door->GetObjectComponent(Class_CObjectComponent_WorldExitPoint));
        Walker = Add(*world);
        // Named without a number, so the script prints exactly "walker".
        Walker->SetName(CIndexedString(CString("walker"), CIndexedString::NoNumber));
        WalkerBody = new CObjectComponent_Physics(Class_CObjectComponent_Physics.GetUniqueObjectName());
        Walker->AddObjectComponent(*WalkerBody, true);
        Players->SetPlayerWorldObject(0, Walker);
    }

    // Calls the door body's collision handler directly, with no simulation step, and returns what
    // was printed meanwhile. The toucher needs a physics component, since it is dereferenced here.
    std::string Touch(CWorldObject& who)
    {
        return CaptureStdoutOf([&] { DoorBody->OnCollision(*who.GetPhysicsComponent(), C3DVector()); });
    }

    CWorldObject* Door = nullptr;
    CObjectComponent_Physics* DoorBody = nullptr;
    // Comes from a dynamic_cast and is null if the door's XML gave no exit; the first test asserts
    // it.
    CObjectComponent_WorldExitPoint* Exit = nullptr;
    CWorldObject* Walker = nullptr;
    CObjectComponent_Physics* WalkerBody = nullptr;
};
} // namespace

TEST_F(WorldExitPoint, APlayerCarriesItsLiveFollowerToTheStartPoint)
{
    ASSERT_NE(Exit, nullptr);
    ASSERT_NE(DoorBody, nullptr);
    // The door's body was there when the exit activated, so the exit listens to it without any
    // special name.
    EXPECT_TRUE(DoorBody->HasEventListener(*Exit));
    auto* followers = new CObjectComponent_Followers(Class_CObjectComponent_Followers.GetUniqueObjectName());
    Walker->AddObjectComponent(*followers, true);
    CWorldObject* dog = Add(*Game->GetCurrentWorld());
    {
        // The smart pointer goes at the end of this scope, leaving the list with an entry for an
        // object that is gone.
        CSmartPointer<CWorldObject> gone(new CWorldObject(Class_CWorldObject.GetUniqueObjectName()));
        followers->AddFollower(gone.Get());
    }
    followers->AddFollower(dog);
    // The dead follower still counts here, so the transition itself has to pass over it.
    ASSERT_EQ(followers->GetNumFollowers(), 2u);

    // Another object in the door does nothing.
    CWorldObject* stranger = Add(*Game->GetCurrentWorld());
    stranger->AddObjectComponent(*new CObjectComponent_Physics(Class_CObjectComponent_Physics.GetUniqueObjectName()),
                                 true);
    // "request" is also the start of "requested by", so this rules out both the transition's log
    // line and the script's call.
    EXPECT_EQ(Touch(*stranger).find("request"), std::string::npos);
    EXPECT_FALSE(Worlds->IsTransitionPending());

    const std::string log = Touch(*Walker);
    // The 0.5 is the TransitionDelay from the door's XML.
    EXPECT_NE(log.find("request levels/a.xml 0.5"), std::string::npos) << log;
    EXPECT_NE(log.find("requested by walker for nobody"), std::string::npos) << log;
    // 0.6 seconds is past the delay of 0.5, so the change of level has happened after this step.
    Step(0.6f);
    ASSERT_EQ(Current(), CString("levels/a.xml"));
    CWorld* arrived = Game->GetCurrentWorld();
    // The same object has moved to the new world; it was not made again there, so the old pointer
    // still serves.
    EXPECT_EQ(Walker->GetOwner(), arrived);
    EXPECT_EQ(dog->GetOwner(), arrived);
    // Both stand at entry 1, spread one step apart along Y.
    EXPECT_NEAR(Walker->GetPosition().X, 0.0f, 1e-4f);
    EXPECT_NEAR(Walker->GetPosition().Y, 7.0f, 1e-4f);
    EXPECT_NEAR(dog->GetPosition().X, 0.0f, 1e-4f);
    // One step of 100 from the walker: 7 + 100. The dead follower takes no place in the row, or
    // the dog would stand further out.
    EXPECT_NEAR(dog->GetPosition().Y, 107.0f, 1e-4f);
}

// The touches come at 0 and 0.3 seconds and the check at 0.6. With a delay of 0.5 counted from the
// first touch the level has changed by then; counted from the second, just 0.3 would have passed
// and "b" would still be current.
TEST_F(WorldExitPoint, ARepeatedContactTellsTheScriptAgainWithoutRestartingTheDelay)
{
    CWorldObject* sign = Add(*Game->GetCurrentWorld());
    sign->SetName(CIndexedString(CString("sign"), CIndexedString::NoNumber));
    Exit->ExitTargetObject = sign;
    const std::string first = Touch(*Walker);
    Step(0.3f);
    const std::string second = Touch(*Walker);
    const std::string expected = "requested by walker for sign";
    EXPECT_NE(first.find(expected), std::string::npos) << first;
    EXPECT_NE(second.find(expected), std::string::npos) << second;
    // "request levels" matches the transition's log line but not the script's "requested by",
    // which is expected in this text.
    EXPECT_EQ(second.find("request levels"), std::string::npos) << second;
    EXPECT_EQ(Current(), CString("levels/b.xml"));
    Step(0.3f);
    EXPECT_EQ(Current(), CString("levels/a.xml"));
}

TEST_F(WorldExitPoint, TheNonExistentLevelDoesNothing)
{
    Exit->Destination = CFile::NonExistant;
    const std::string log = Touch(*Walker);
    // Neither a transition nor a script call: the shorter word "request" would match both.
    EXPECT_EQ(log.find("request"), std::string::npos) << log;
    EXPECT_FALSE(Worlds->IsTransitionPending());
}

TEST_F(WorldExitPoint, OnlyAPhysicsComponentNamedExitPhysicsAddedLaterIsHeard)
{
    CWorldObject* gate = Add(*Game->GetCurrentWorld());
    auto* exit = new CObjectComponent_WorldExitPoint(Class_CObjectComponent_WorldExitPoint.GetUniqueObjectName());
    gate->AddObjectComponent(*exit, true);
    // Activated while the gate has no body, so the exit has nothing to listen to yet and must pick
    // its body from those added later.
    CaptureStdoutOf([&] { gate->Activate(); });
    auto* other = new CObjectComponent_Physics(CIndexedString(CString("Body"), CIndexedString::NoNumber));
    auto* wrongCase = new CObjectComponent_Physics(CIndexedString(CString("exitphysics"), CIndexedString::NoNumber));
    auto* named = new CObjectComponent_Physics(CIndexedString(CString("ExitPhysics"), CIndexedString::NoNumber));
    // The named body goes in last, so at removal the exit cannot find it by taking the owner's
    // first physics component.
    for (CObjectComponent_Physics* physics : {other, wrongCase, named})
        gate->AddObjectComponent(*physics, true);
    EXPECT_FALSE(other->HasEventListener(*exit));
    EXPECT_FALSE(wrongCase->HasEventListener(*exit));
    EXPECT_TRUE(named->HasEventListener(*exit));
    // The exit leaves the body it listens to, though that body is not the owner's first.
    CSmartPointer<CObjectComponent_Physics> keep(named);
    CaptureStdoutOf([&] { gate->RemoveObjectComponent(*exit, true); });
    EXPECT_FALSE(named->HasEventListener(*exit));
}

TEST_F(WorldExitPoint, WrittenSettingsReadBackWithTheLevelAsARelativePath)
{
    CWorldObject* sign = Add(*Game->GetCurrentWorld());
    Exit->ExitTargetObject = sign;
    Exit->EntryIndex = 3;
    // An absolute path inside the test folder, so that the relative path expected below has to be
    // worked out when writing.
    Exit->Destination = CFile(CString(Folder.Path().c_str()) + "/levels/c.xml");
    CXmlElement written(CString("object"));
    Exit->WriteToXML(written, true);
    const CXmlElement* destination = written.getChildByName(CString("Destination"));
    ASSERT_NE(destination, nullptr);
    // The default "?" keeps a missing attribute from passing as a path.
    EXPECT_EQ(destination->getStringAttribute("Level", CString("?")), CString("levels/c.xml"));

    auto* copy = new CObjectComponent_WorldExitPoint(Class_CObjectComponent_WorldExitPoint.GetUniqueObjectName());
    Add(*Game->GetCurrentWorld())->AddObjectComponent(*copy, true);
    CaptureStdoutOf([&] { copy->ReadFromXML(written); });
    EXPECT_EQ(copy->Destination.GetRelativePathName(false), CString("levels/c.xml"));
    EXPECT_EQ(copy->EntryIndex, 3u);
    EXPECT_FLOAT_EQ(copy->Delay, 0.5f);
    // The target comes back as the very same object, not just one of equal name. The copy was put
    // into the sign's world before it read the XML.
    EXPECT_EQ(copy->ExitTargetObject.Get(), sign);

    // Missing parts keep what is there.
    CaptureStdoutOf([&] { copy->ReadFromXML(*Parse("<object><Destination/></object>")); });
    // A Destination without attributes overwrites neither the level nor the index with defaults.
    EXPECT_EQ(copy->Destination.GetRelativePathName(false), CString("levels/c.xml"));
    EXPECT_EQ(copy->EntryIndex, 3u);
}

TEST_F(WorldExitPoint, EntryPositionTurnsWithItsOwner)
{
    CObjectComponent_WorldEntryPoint* entry =
        AddEntry(*Game->GetCurrentWorld(), 0, C3DVector(10, 20, 30), C3DVector(100, 0, 0));
    // A quarter turn about Z carries the offset (100, 0, 0) to (0, 100, 0); added to the owner's
    // (10, 20, 30) that gives (10, 120, 30).
    entry->GetOwner()->SetRotation(CQuaternion(C3DVector(0, 0, 1), static_cast<float>(M_PI / 2)));
    ExpectNear(entry->GetEntryPosition(), C3DVector(10, 120, 30), 1e-3f);

    std::unique_ptr<CObjectComponent_WorldEntryPoint> unattached(
        new CObjectComponent_WorldEntryPoint(Class_CObjectComponent_WorldEntryPoint.GetUniqueObjectName()));
    unattached->RelativeTranslation = C3DVector(100, 0, 0);
    // Without an owner the result is the origin, and the offset of 100 is not applied.
    ExpectNear(unattached->GetEntryPosition(), C3DVector());
}
