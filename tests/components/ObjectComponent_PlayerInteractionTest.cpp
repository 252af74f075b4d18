// Player interaction: the interactor placed at the target socket and turned to it, the order of what an interaction
// tells, message targets made only of message classes, and the message targets read and written.

#include "PhysicsBodySupport.h"

#include "AI/ActionProbe.h"
#include "framework/AI/WorldObjectAction_PlayAnimation.h"
#include "framework/components/ObjectComponent_ActionManager.h"
#include "framework/components/ObjectComponent_PlayerInteraction.h"
#include "framework/components/ObjectComponent_SkeletalMesh.h"
#include "framework/core/Message_PlayerInteraction.h"
#include "support/IndexedName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Four points and two parts of one triangle each. Faces count points from 1, so part b joins (0,
// 0, 0), (0, 1, 0) and (0, 0, 1). The first test binds its socket to that part by name.
const char* const TwoParts = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\ng a\nf 1 2 3\ng b\nf 1 3 4\n";

// Each axis is compared by itself, so the tolerance spans a box and not a distance. A difference
// equal to the tolerance still passes.
bool VectorNear(const C3DVector& a, const C3DVector& b, float tolerance)
{
    return std::fabs(a.X - b.X) <= tolerance && std::fabs(a.Y - b.Y) <= tolerance && std::fabs(a.Z - b.Z) <= tolerance;
}

// Writes what it is told into a shared log.
class CLoggingListener : public CObjectComponentBase, public CPlayerInteractionListener
{
public:
    CLoggingListener(const char* name, std::vector<std::string>& log) : CObjectComponentBase(Named(name)), Log(log) {}
    void OnBeginInteraction(CObjectComponent_PlayerInteraction*, CWorldObjectBase*) override
    {
        Log.push_back(std::string("begin ") + GetName().GetString().c_str());
    }
    void OnEndInteraction(CObjectComponent_PlayerInteraction*, CWorldObjectBase*) override
    {
        Log.push_back(std::string("end ") + GetName().GetString().c_str());
    }
    // Logs the class of the message and its sender, so a test can see both what arrived and from
    // whom. A message without a sender is logged as "none".
    bool HandleMessage(const CMessageBase& message) override
    {
        const CObjectBase* sender = message.Sender.Get();
        Log.push_back(std::string("message ") + message.GetClass().GetName().c_str() + " from " +
                      (sender ? sender->GetName().GetString().c_str() : "none"));
        return true;
    }
    // A reference to the test's own log. Listeners that share it write their entries in the order
    // they were called, and the log has to outlive them.
    std::vector<std::string>& Log;
};

class PlayerInteractionTest : public PhysicsBodyTest
{
protected:
    // The XML is read before the component is attached. Message targets are looked up by name
    // during the read, so a test has to make the objects it names before calling this.
    CObjectComponent_PlayerInteraction* Interaction(CWorldObjectBase& owner, const std::string& xml = "<c/>")
    {
        auto* interaction = new CObjectComponent_PlayerInteraction(Named("Interaction"));
        CaptureStdoutOf([&] { interaction->ReadFromXML(*Parse(xml)); });
        owner.AddObjectComponent(*interaction, true);
        return interaction;
    }
    std::vector<std::string> Log;
};
} // namespace

TEST_F(PlayerInteractionTest, TheInteractorStandsAtTheDistanceFromTheSocketAndKeepsItsHeight)
{
    Folder.WriteFile("parts.obj", TwoParts);
    CWorldObject* door = NewObject("Door");
    // The mesh sits 100 above the door, and that is what lifts the socket to (0, 0, 100).
    auto* mesh = new CObjectComponent_SkeletalMesh(Named("Mesh"));
    CaptureStdoutOf([&] {
        mesh->ReadFromXML(*Parse("<object><Mesh Resource='parts.obj'/><Sockets><Socket name='interactiontarget' "
                                 "bone='b'/></Sockets><RelativeTranslation x='0' y='0' z='100'/></object>"));
    });
    Attach(*door, mesh);
    CObjectComponent_PlayerInteraction* interaction = Interaction(
        *door, "<c><Interactor RepositionInteractor='true' RepositionDistance='150'/></c>");
    // The socket is checked on its own first, so that a wrong socket is not taken for a wrong
    // placement.
    CMatrix4 socket;
    ASSERT_TRUE(mesh->GetSocketWorldMatrix(Named("interactiontarget"), socket));
    ASSERT_TRUE(VectorNear(socket.GetTranslation(), C3DVector(0, 0, 100), 1e-3f));

    struct Case
    {
        C3DVector From;
        // The point at the distance from the socket towards From, with the height of From put
        // back. For the second case the offset (300, 0, -100) has length 316.228; scaled to 150
        // and added to the socket it gives (142.302, 0, 52.566), and the old height makes that
        // (142.302, 0, 0). The final distance can thus be less than 150.
        C3DVector To;
        // False where there is no direction to check.
        bool Turned;
        // Along the line from where it was placed (before keeping its height) to the socket.
        C3DVector Facing;
    } const cases[] = {{C3DVector(300, 0, 100), C3DVector(150, 0, 100), true, C3DVector(-1, 0, 0)},
                       {C3DVector(300, 0, 0), C3DVector(142.302f, 0, 0), true, C3DVector(-0.948683f, 0, 0.316228f)},
                       // On the point itself: no direction, so it stays there.
                       {C3DVector(0, 0, 100), C3DVector(0, 0, 100), false, C3DVector()}};
    for (const Case& c : cases)
    {
        // A new body for each case, so a target rotation left by an earlier case cannot pass for
        // this one.
        auto* body = Body<CObjectComponent_Physics>(BoxXml(C3DVector(10, 10, 10)), c.From, "Player");
        CWorldObjectBase* player = body->GetOwner();
        interaction->BeginInteraction(player);
        EXPECT_TRUE(VectorNear(player->GetPosition(), c.To, 1e-2f)) << player->GetPosition().GetAsString().c_str();
        // A target rotation is expected even in the case without a direction; only its value goes
        // unchecked there.
        ASSERT_TRUE(body->GetHasTargetRotation());
        if (c.Turned)
        {
            // Comparing forward vectors leaves roll out of the check. In the second case the
            // vector points upwards, because it is taken before the old height is put back.
            const C3DVector facing = body->GetTargetRotation().ToEuler().ForwardVector();
            EXPECT_TRUE(VectorNear(facing, c.Facing, 1e-4f)) << facing.GetAsString().c_str();
        }
    }
}

TEST_F(PlayerInteractionTest, BeginTellsMessagesThenListenersThenTheInteractorsOwnListeners)
{
    CWorldObject* chest = NewObject("Chest");
    CWorldObject* lamp = NewObject("Lamp");
    CWorldObject* player = NewObject("Player");
    auto* lampLog = Attach(*lamp, new CLoggingListener("LampListener", Log));
    auto* carried = Attach(*player, new CLoggingListener("Carried", Log));
    // Counted after the test has made its own objects, so a later rise could only come from the
    // interaction making one.
    const int madeBefore = Class_CWorldObject.GetInstanceCounter();
    CObjectComponent_PlayerInteraction* interaction = Interaction(
        *chest, "<c description='Open' interactable='false'><Messages>"
                "<Target reference_name='Lamp' message='CMessage_PlayerInteraction'/>"
                "<Target reference_name='Lamp' message='CWorldObject'/>"
                "<Target reference_name='Lamp' message='NoSuchClass'/></Messages></c>");
    // A target is kept even if its message class cannot be used; the last two simply send nothing.
    ASSERT_EQ(interaction->GetMessageTargets().size(), 3u);
    interaction->RegisterInteractionListener(lampLog);
    // Registering the same listener again has no effect, as the single "LampListener" entry at
    // each stage shows.
    interaction->RegisterInteractionListener(lampLog);
    interaction->RegisterInteractionListener(carried);

    // Not interactable, yet a direct call (as scripts make) runs the whole interaction.
    EXPECT_FALSE(interaction->IsInteractable(player));
    EXPECT_EQ(interaction->GetInteractionDescription(player), "Open");
    // One call runs both halves, the beginning and then the end.
    interaction->DoInteraction(player);
    // "Carried" appears twice at each stage: once as a registered listener and once because it is
    // a component of the interactor. The lamp's listener is only registered. Messages go out at
    // the beginning and not at the end.
    const std::vector<std::string> expected = {
        "message CMessage_PlayerInteraction from Chest", "begin LampListener", "begin Carried", "begin Carried",
        "end LampListener", "end Carried", "end Carried"};
    EXPECT_EQ(Log, expected);
    // A class from the data that is no message is never made.
    EXPECT_EQ(Class_CWorldObject.GetInstanceCounter(), madeBefore);

    Log.clear();
    interaction->UnregisterInteractionListener(carried);
    interaction->EndInteraction(player);
    // With its registration gone, "Carried" is still told once, as a component of the player.
    EXPECT_EQ(Log, (std::vector<std::string>{"end LampListener", "end Carried"}));
}

TEST_F(PlayerInteractionTest, TargetsReplaceByPositionAndTheWrittenBlankReadsAsNone)
{
    NewObject("A");
    NewObject("B");
    NewObject("C");
    CObjectComponent_PlayerInteraction* interaction = Interaction(
        *NewObject("Board"), "<c><Messages><Target reference_name='A' message='CMessage_PlayerInteraction'/>"
                             "<Target reference_name='B' message='CMessageBase'/>"
                             "<Target reference_name='C' message='Nothing'/></Messages></c>");
    // A reference to the component's own list, so the checks after the second read see the changed
    // targets.
    const auto& targets = interaction->GetMessageTargets();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].MessageClass, &Class_CMessage_PlayerInteraction);
    // The message base class itself is accepted as a message class.
    EXPECT_EQ(targets[1].MessageClass, &Class_CMessageBase);
    // A class name that is not known leaves the class null but keeps the target and its place.
    EXPECT_EQ(targets[2].MessageClass, nullptr);
    EXPECT_STREQ(targets[2].Target.Get()->GetName().GetString().c_str(), "C");

    // A level giving one target replaces the first and keeps the template's others; a name no object has is
    // skipped.
    CaptureStdoutOf([&] {
        interaction->ReadFromXML(*Parse("<c><Messages><Target reference_name='Nobody' message='CMessageBase'/>"
                                        "<Target reference_name='C' message='CMessageBase'/></Messages></c>"));
    });
    // The skipped name takes up no position. "C" is therefore the first target that counts and
    // replaces "A", while "B" and the old "C" stay where they were.
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_STREQ(targets[0].Target.Get()->GetName().GetString().c_str(), "C");
    EXPECT_STREQ(targets[1].Target.Get()->GetName().GetString().c_str(), "B");

    CXmlElement written(CString("object"));
    interaction->WriteToXML(written, true);
    const std::string text = ToText(written);
    // The XML gave no description, so this is the component's default.
    EXPECT_NE(text.find("description=\"Interact\""), std::string::npos) << text;
    auto* copy = new CObjectComponent_PlayerInteraction(Named("Copy"));
    Attach(*NewObject("Other"), copy);
    CaptureStdoutOf([&] { copy->ReadFromXML(written); });
    // The last target has no message class, and it has to survive the writing and reading just as
    // the others do.
    ASSERT_EQ(copy->GetMessageTargets().size(), 3u) << text;
    EXPECT_EQ(copy->GetMessageTargets()[0].MessageClass, &Class_CMessageBase);
}

TEST_F(PlayerInteractionTest, TheInteractorPlaysTheAnimationOnceAndARefusalChangesNothingElse)
{
    CWorldObject* lever = NewObject("Lever");
    CWorldObject* player = NewObject("Player");
    auto* actions = Attach(*player, new CObjectComponent_ActionManager(Named("Actions")));
    CObjectComponent_PlayerInteraction* interaction =
        Interaction(*lever, "<c><Interactor AnimationName='pull'/></c>");
    Attach(*player, new CLoggingListener("Hand", Log));
    interaction->BeginInteraction(player);
    ASSERT_EQ(actions->GetQueue().size(), 1u);
    auto* pull = dynamic_cast<CWorldObjectAction_PlayAnimation*>(actions->GetQueue().front().Get());
    ASSERT_NE(pull, nullptr);
    // The XML gives only the name of the animation; the settings checked below are chosen by the
    // interaction.
    EXPECT_EQ(pull->GetAnimation(), "pull");
    EXPECT_FALSE(pull->IsLooping());
    EXPECT_EQ(pull->GetBlendTime(), 0.1f);
    EXPECT_EQ(pull->GetBlendOutTime(), -1.0f);
    EXPECT_TRUE(pull->GetCancelWhenUnplayable());
    EXPECT_TRUE(pull->GetStopMotion());

    // A running action that outranks it refuses the animation; the rest of the interaction still happens.
    std::vector<std::string> busyLog;
    auto* busy = new CActionProbe(*player, "busy", 500, busyLog);
    // A result of 0 would mean that the action was not started, and then there would be nothing to
    // refuse the animation.
    ASSERT_NE(actions->StartAction(*busy), 0u);
    Log.clear();
    interaction->BeginInteraction(player);
    // The refused animation has not displaced the running action at the front of the queue.
    EXPECT_EQ(actions->GetQueue().front().Get(), busy);
    EXPECT_EQ(Log, (std::vector<std::string>{"begin Hand"}));
    // Ended while its log is still there.
    actions->ClearQueue();
}
