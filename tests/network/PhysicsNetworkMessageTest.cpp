/*
 * Checks, byte by byte, the messages that physics bodies exchange over the network and what a body
 * does on receiving one. Outgoing tests set a host or client mode, let the network component or
 * the body itself send, then take the queued message and read its fields at fixed offsets.
 * Incoming tests build messages by hand, pass them to the client or server handler and look at the
 * body's state afterwards. The fixture shares one network component among its helpers, so the
 * mode, the replicated-object table and the queue carry over from step to step within a test.
 */
#include "components/PhysicsBodySupport.h"

#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_BipedPhysics.h"
#include "framework/core/WorldObject.h"
#include "framework/math/EulerRotation.h"
#include "framework/math/MathDefines.h"
#include "framework/network/GameComponent_Network.h"
#include "framework/network/Message_Network.h"
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

// Reads twelve bytes, three consecutive floats, starting at byte offset `at`. The indexing is
// unchecked, so the message must reach at least to at + 12.
C3DVector VectorAt(const Bytes& data, size_t at)
{
    return C3DVector(NetworkBytes::GetFloat(&data[at]), NetworkBytes::GetFloat(&data[at + 4]),
                     NetworkBytes::GetFloat(&data[at + 8]));
}

// Sixteen bytes in the order X, Y, Z, W, the same order in which the tests below write rotations
// into a message body.
CQuaternion QuaternionAt(const Bytes& data, size_t at)
{
    return CQuaternion(NetworkBytes::GetFloat(&data[at]), NetworkBytes::GetFloat(&data[at + 4]),
                       NetworkBytes::GetFloat(&data[at + 8]), NetworkBytes::GetFloat(&data[at + 12]));
}

// A message as a peer would send it: the id, the handle, the counter and the floats that follow the header.
Bytes Message(unsigned char id, unsigned int handle, unsigned int counter, const std::vector<float>& body)
{
    // The header takes 8 bytes and each float 4, so eleven floats give the 52 bytes of message 10,
    // four the 24 of message 11 and seven the 36 of message 12. The vector starts zeroed, which
    // leaves byte 1 at 0.
    Bytes data(8 + 4 * body.size());
    data[0] = id;
    // The handle is stored low byte first in two bytes, so only values up to 65535 survive the
    // trip.
    data[2] = static_cast<unsigned char>(handle & 0xFF);
    data[3] = static_cast<unsigned char>(handle >> 8);
    NetworkBytes::PutU32(&data[4], counter);
    for (size_t i = 0; i < body.size(); ++i)
        NetworkBytes::PutFloat(&data[8 + 4 * i], body[i]);
    return data;
}

class PhysicsNetwork : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        Network = CGameFramework::StaticGetNetworkSystem();
        ASSERT_NE(Network, nullptr);
    }
    void TearDown() override
    {
        // The mode is put back before the base fixture tears down, while the network component can
        // still be used.
        Network->SetNetworkMode(CGameComponent_Network::NetworkMode_None);
        PhysicsBodyTest::TearDown();
    }
    // The one message queued since the last call.
    Bytes TakeOne()
    {
        // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that
        // returns a value. Execution therefore goes on with an empty queue, and the two lines
        // below must test for that before they index it.
        EXPECT_EQ(Network->GetOutgoingMessages().size(), 1u);
        Bytes data = Network->GetOutgoingMessages().empty() ? Bytes() : Network->GetOutgoingMessages()[0].Data;
        Target = Network->GetOutgoingMessages().empty() ? 0 : Network->GetOutgoingMessages()[0].Target;
        // Data and target are copied out first, since clearing the queue destroys the message they
        // come from. Clearing also makes the next call see only what was sent after this one.
        Network->ClearOutgoingMessages();
        return data;
    }
    // A replicated body bound to a local player 0 on a client.
    CObjectComponent_Physics* ClientPlayerBody()
    {
        Network->SetNetworkMode(CGameComponent_Network::NetworkMode_Client);
        auto* body = Body<CObjectComponent_Physics>("<c/>", C3DVector(), "player");
        Network->AddReplicatedObject(*body->GetOwner());
        CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
        // A player 0 that already exists is reused; creating another one would give the body to a
        // player with a different index.
        CPlayer* player = players->GetNumPlayers() ? players->GetPlayer(0) : players->CreateNewPlayer("local", true);
        player->SetWorldObject(body->GetOwner());
        return body;
    }

    CGameComponent_Network* Network = nullptr;
    unsigned int Target = 0;
};
} // namespace

TEST_F(PhysicsNetwork, AHostSendsEachReplicatedBodysStateToEveryClientThirtyTimesASecond)
{
    Network->SetNetworkMode(CGameComponent_Network::NetworkMode_Host);
    const CQuaternion turned(C3DVector(0, 0, 1), 0.5f);
    auto* body = Body<CObjectComponent_Physics>("<c><Velocity x='7' y='8' z='9'/></c>", C3DVector(1, 2, 3), "crate",
                                                turned);
    Body<CObjectComponent_Physics>("<c/>", C3DVector(), "unreplicated");
    CSmartPointer<CWorldObjectBase> filler(NewObject("filler", false));
    // The filler takes handle 0, so the crate's handle is not zero and a message whose handle
    // bytes were left unset would fail the comparison below.
    Network->AddReplicatedObject(*filler); // handle 0 belongs to another object
    const unsigned int handle = Network->AddReplicatedObject(*body->GetOwner());
    body->SetSteering(0.7f);
    // Read before the update, because the message carries the counter's present value and the one
    // after it carries one more. Comparing with this value keeps the test independent of what was
    // sent earlier.
    const unsigned int counter = CGameComponent_Network::GetMessageCounter();

    Network->PostWorldUpdate(0.01f);
    // Exactly one message is expected although three objects exist: neither the filler nor the
    // body without a handle may add one.
    const Bytes sent = TakeOne();
    ASSERT_EQ(sent.size(), 52u);
    EXPECT_EQ(Target, 0xFFFFu);
    EXPECT_EQ(sent[0], 10);
    EXPECT_EQ(sent[1], 0);
    // Puts the handle together again from its low byte at 2 and its high byte at 3.
    EXPECT_EQ(sent[2] | (sent[3] << 8), static_cast<int>(handle));
    EXPECT_EQ(NetworkBytes::GetU32(&sent[4]), counter);
    EXPECT_EQ(VectorAt(sent, 8), C3DVector(1, 2, 3));
    EXPECT_EQ(QuaternionAt(sent, 20), turned);
    EXPECT_EQ(VectorAt(sent, 36), C3DVector(7, 8, 9));
    // The last float is the steering. It goes out as 0 here even though the body was given 0.7.
    EXPECT_EQ(NetworkBytes::GetFloat(&sent[48]), 0.0f);

    // Within the same thirtieth of a second nothing more goes out; then the next state does.
    Network->PostWorldUpdate(0.01f);
    EXPECT_TRUE(Network->GetOutgoingMessages().empty());
    // Since the first send 0.01 + 0.03 = 0.04 s have passed, more than a thirtieth (about 0.033
    // s), whereas the 0.01 s before was less.
    Network->PostWorldUpdate(0.03f);
    EXPECT_EQ(NetworkBytes::GetU32(&TakeOne()[4]), counter + 1);
}

TEST_F(PhysicsNetwork, AClientSendsItsCommandWithSteeringOrWithTheRotation)
{
    CObjectComponent_Physics* body = ClientPlayerBody();
    // Moving along +y without a target rotation: the heading of the velocity.
    body->SetVelocity(C3DVector(0, 5, 0));
    Network->PostWorldUpdate(0.1f);
    Bytes sent = TakeOne();
    ASSERT_EQ(sent.size(), 36u);
    EXPECT_EQ(Target, 0xFFFEu);
    EXPECT_EQ(sent[0], 12);
    const CEulerRotation heading = QuaternionAt(sent, 8).ToEuler();
    // The velocity (0, 5, 0) points along +y, a quarter turn from +x, hence a yaw of PI / 2 and no
    // pitch. A tolerance is needed because the angle goes through a quaternion and back.
    EXPECT_NEAR(heading.Yaw, PI * 0.5f, 1e-5f);
    EXPECT_NEAR(heading.Pitch, 0.0f, 1e-5f);
    EXPECT_EQ(VectorAt(sent, 24), C3DVector(0, 5, 0));

    const CQuaternion target(C3DVector(0, 0, 1), 1.0f);
    // The velocity still points along +y, so the sent rotation now shows that a target rotation
    // wins over the heading: yaw 1.0 instead of about 1.57.
    body->TurnTowardRotation(target);
    body->NetworkUpdate(0.1f);
    EXPECT_EQ(QuaternionAt(TakeOne(), 8), target);

    // Reset goes through SetSteering: from then on the client sends steering.
    body->ResetPhysics();
    EXPECT_TRUE(body->GetHasSteering());
    body->SetVelocity(C3DVector(1, 2, 3));
    body->NetworkUpdate(0.1f);
    sent = TakeOne();
    // The steering form has no rotation: 8 header bytes, 12 of velocity and 4 of steering, against
    // 36 bytes for the form with a rotation.
    ASSERT_EQ(sent.size(), 24u);
    EXPECT_EQ(sent[0], 11);
    EXPECT_EQ(sent[1], 0);
    EXPECT_EQ(VectorAt(sent, 8), C3DVector(1, 2, 3));
    EXPECT_EQ(NetworkBytes::GetFloat(&sent[20]), 0.0f);
}

TEST_F(PhysicsNetwork, NothingIsSentWithoutAHandleOrOutsideANetworkGame)
{
    auto* body = Body<CObjectComponent_Physics>("<c/>");
    // In this loop the mode is right but the object has no handle; after it the object has a
    // handle but the mode is none. The object must therefore not be registered before the loop
    // ends.
    for (auto mode : {CGameComponent_Network::NetworkMode_Host, CGameComponent_Network::NetworkMode_Client})
    {
        Network->SetNetworkMode(mode);
        body->NetworkUpdate(0.1f);
        EXPECT_TRUE(Network->GetOutgoingMessages().empty());
    }
    Network->AddReplicatedObject(*body->GetOwner());
    Network->SetNetworkMode(CGameComponent_Network::NetworkMode_None);
    body->NetworkUpdate(0.1f);
    EXPECT_TRUE(Network->GetOutgoingMessages().empty());
}

TEST_F(PhysicsNetwork, ReceiversDropUnknownHandlesOldCountersAndShortMessages)
{
    Network->SetNetworkMode(CGameComponent_Network::NetworkMode_Host);
    auto* body = Body<CObjectComponent_Physics>("<c/>");
    const unsigned int handle = Network->AddReplicatedObject(*body->GetOwner());
    // The cases run in order against one body, so each expected velocity is what remains after all
    // messages so far. A dropped message repeats the velocity of the row above it, and moving a
    // row changes what the later ones should expect.
    struct Case
    {
        Bytes Data;
        C3DVector Velocity; // after the message
    } const cases[] = {
        {Message(11, handle, 5, {1, 1, 1, 0.5f}), C3DVector(1, 1, 1)},
        {Message(11, handle + 1, 6, {2, 2, 2, 0}), C3DVector(1, 1, 1)},   // outside the table
        {Message(11, handle, 4, {3, 3, 3, 0}), C3DVector(1, 1, 1)},       // older than the last 11
        {Message(12, handle, 1, {0, 0, 0, 1, 4, 4, 4}), C3DVector(4, 4, 4)}, // 12 keeps its own counter
        {Message(11, handle, 5, {5, 5, 5, 0}), C3DVector(5, 5, 5)},       // an equal counter is not older
        {Message(11, handle, 9, {6, 6, 6}), C3DVector(5, 5, 5)},          // 20 bytes of a 24-byte message
        {Message(12, handle, 9, {0, 0, 0, 1, 7, 7}), C3DVector(5, 5, 5)}, // 32 of 36
        {Message(77, handle, 9, {8, 8, 8, 0}), C3DVector(5, 5, 5)},       // not a physics message
        {Bytes{11, 0, 0}, C3DVector(5, 5, 5)},                            // not even a header
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        Network->ServerHandleUserMessage(cases[i].Data.data(), static_cast<unsigned>(cases[i].Data.size()));
        // The index is printed on failure, as several rows expect the same velocity.
        EXPECT_EQ(body->GetDesiredVelocity(), cases[i].Velocity) << i;
    }
    // The first case carried steering 0.5, but the last message 11 that was accepted, the repeated
    // counter 5, carries 0.
    EXPECT_EQ(body->GetSteering(), 0.0f);
}

TEST_F(PhysicsNetwork, ReceivedMessagesGoThroughTheBodysOwnRules)
{
    Network->SetNetworkMode(CGameComponent_Network::NetworkMode_Client);
    auto* biped = Body<CObjectComponent_BipedPhysics>("<c/>", C3DVector(), "remote");
    const unsigned int bipedHandle = Network->AddReplicatedObject(*biped->GetOwner());
    // The second argument is false here, unlike for the client's own player above, so the biped
    // belongs to a remote player.
    CPlayer* remote = CGameFramework::StaticGetPlayerManager()->CreateNewPlayer(CString("remote"), false);
    remote->SetWorldObject(biped->GetOwner());
    CWorldObject* bare = NewObject("bare");
    const unsigned int bareHandle = Network->AddReplicatedObject(*bare);

    const CQuaternion turn(C3DVector(0, 0, 1), 1.0f);
    // The eleven floats are position, rotation, velocity and steering, in that order.
    const Bytes state = Message(10, bipedHandle, 1, {1, 2, 3, turn.X, turn.Y, turn.Z, turn.W, 4, 5, 6, 0.25f});
    Network->ClientHandleUserMessage(state.data(), static_cast<unsigned>(state.size()));
    EXPECT_TRUE(biped->GetHasNetworkPosition());
    EXPECT_EQ(biped->GetNetworkPosition(), C3DVector(1, 2, 3));
    EXPECT_EQ(biped->GetOwner()->GetPosition(), C3DVector()); // the body's own movers correct toward it
    EXPECT_NEAR(biped->GetTargetRotation().ToEuler().Yaw, 1.0f, 1e-5f);
    EXPECT_EQ(biped->GetDesiredVelocity(), C3DVector(4, 5, 6)); // a client biped replaces the whole velocity
    EXPECT_EQ(biped->GetSteering(), 0.25f);                      // a remote player's steering is taken

    // An object without physics is moved directly.
    const Bytes moved = Message(10, bareHandle, 2, {7, 8, 9, turn.X, turn.Y, turn.Z, turn.W, 0, 0, 0, 0});
    Network->ClientHandleUserMessage(moved.data(), static_cast<unsigned>(moved.size()));
    EXPECT_EQ(bare->GetPosition(), C3DVector(7, 8, 9));
    EXPECT_EQ(bare->GetRotation(), turn);

    // On the host a biped under gravity adds the vertical part; steering and rotation arrive too.
    Network->SetNetworkMode(CGameComponent_Network::NetworkMode_Host);
    const Bytes steer = Message(11, bipedHandle, 3, {0, 0, 500, -0.5f});
    Network->ServerHandleUserMessage(steer.data(), static_cast<unsigned>(steer.size()));
    // The horizontal part is replaced by 0, 0 while the vertical part is added to the 6 left from
    // the client message: 6 + 500 = 506.
    EXPECT_EQ(biped->GetDesiredVelocity(), C3DVector(0, 0, 506));
    EXPECT_EQ(biped->GetSteering(), -0.5f);
    // Counter 3 was just used by message 11, which does not matter because message 12 keeps its
    // own count.
    const Bytes rotate = Message(12, bipedHandle, 3, {turn.X, turn.Y, turn.Z, turn.W, 1, 0, 0});
    Network->ServerHandleUserMessage(rotate.data(), static_cast<unsigned>(rotate.size()));
    // X and Y are replaced again, and the vertical 0 is added to 506, which leaves it as it was.
    EXPECT_EQ(biped->GetDesiredVelocity(), C3DVector(1, 0, 506));
}

TEST_F(PhysicsNetwork, MessagesHoldingNaNOrInfinityAreDroppedCountedAndLoggedOnce)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto* biped = Body<CObjectComponent_BipedPhysics>("<c/>", C3DVector(1, 2, 3), "remote");
    const unsigned int bipedHandle = Network->AddReplicatedObject(*biped->GetOwner());
    CWorldObject* bare = NewObject("bare");
    bare->SetPosition(C3DVector(4, 5, 6));
    const unsigned int bareHandle = Network->AddReplicatedObject(*bare);
    // Each case spoils a single float and leaves the others finite, so every row tests one field
    // by itself. AsClient picks both the mode and the handler, since message 10 is received by
    // clients and 11 and 12 by the host.
    struct Case
    {
        bool AsClient;
        Bytes Data;
    } const cases[] = {
        {true, Message(10, bipedHandle, 7, {nan, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0})},  // position
        {true, Message(10, bipedHandle, 7, {0, 0, 0, 0, 0, 0, inf, 0, 0, 0, 0})},  // rotation
        {true, Message(10, bipedHandle, 7, {0, 0, 0, 0, 0, 0, 1, 0, -inf, 0, 0})}, // velocity
        {true, Message(10, bipedHandle, 7, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, nan})},  // steering
        {true, Message(10, bareHandle, 7, {0, nan, 0, 0, 0, 0, 1, 0, 0, 0, 0})},   // moved directly
        {false, Message(11, bipedHandle, 7, {0, 0, inf, 0})},
        {false, Message(11, bipedHandle, 7, {1, 1, 1, -nan})},
        {false, Message(12, bipedHandle, 7, {nan, 0, 0, 1, 1, 1, 1})},
        {false, Message(12, bipedHandle, 7, {0, 0, 0, 1, 1, inf, 1})},
    };
    const std::string log = CaptureStdoutOf(
        [&]
        {
            for (const Case& c : cases)
            {
                const unsigned size = static_cast<unsigned>(c.Data.size());
                // The mode must change per case, before the handler is called, because the list
                // mixes messages for both sides.
                Network->SetNetworkMode(c.AsClient ? CGameComponent_Network::NetworkMode_Client
                                                   : CGameComponent_Network::NetworkMode_Host);
                if (c.AsClient)
                    Network->ClientHandleUserMessage(c.Data.data(), size);
                else
                    Network->ServerHandleUserMessage(c.Data.data(), size);
            }
            // Applied directly too, past the network component's check.
            for (const Case& c : cases)
                CObjectComponent_Physics::ApplyNetworkMessage(c.Data[2] == bareHandle ? *bare : *biped->GetOwner(),
                                                              c.Data.data(), static_cast<unsigned>(c.Data.size()),
                                                              c.AsClient, true);
        });
    EXPECT_FALSE(biped->GetHasNetworkPosition());
    EXPECT_EQ(biped->GetDesiredVelocity(), C3DVector());
    EXPECT_EQ(biped->GetSteering(), 0.0f);
    EXPECT_EQ(biped->GetOwner()->GetPosition(), C3DVector(1, 2, 3));
    EXPECT_EQ(bare->GetPosition(), C3DVector(4, 5, 6));
    // Equal to the number of cases, although each was applied twice: only the pass through the
    // network component counts, and the direct calls add nothing.
    EXPECT_EQ(Network->GetNonFiniteDroppedCount(), sizeof(cases) / sizeof(cases[0]));
    // The one warning names the first case, id 10 for the biped. The wider count below makes sure
    // that no other refusal logged a warning in different words.
    EXPECT_EQ(CountOccurrences(log, "WARNING: Network: dropped a physics message (id 10, object " +
                                        std::to_string(bipedHandle) + ") holding a value that is not a finite number"),
              1u)
        << log;
    EXPECT_EQ(CountOccurrences(log, "WARNING: Network:"), 1u) << log;

    // The refused messages took no counter: a sound one with the same counter is applied.
    const Bytes sound = Message(11, bipedHandle, 7, {1, 2, 0, 0});
    Network->ServerHandleUserMessage(sound.data(), static_cast<unsigned>(sound.size()));
    // The last case left the network in host mode, so the server handler accepts this one. On the
    // host a biped's X and Y are replaced by the message, while its vertical part is added to.
    EXPECT_EQ(biped->GetDesiredVelocity().X, 1.0f);
    EXPECT_EQ(biped->GetDesiredVelocity().Y, 2.0f);
}

namespace
{
// Writes down the object messages its owner receives: the bytes and their count.
class CMessageRecorder : public CObjectComponentBase
{
public:
    CMessageRecorder() : CObjectComponentBase(CIndexedString(CString("recorder"), CIndexedString::NoNumber)) {}
    bool HandleMessage(const CMessageBase& message) override
    {
        // The class test has to come before the cast, which is unchecked. Any other message is
        // reported as not handled.
        if (!message.GetClass().IsA(Class_CMessage_Network))
            return false;
        const auto& received = static_cast<const CMessage_Network&>(message);
        // The bytes are copied, so they can be compared after the sender's buffer is gone. Taking
        // exactly Size of them makes a wrong byte count show up as a vector of different length.
        Heard.emplace_back(received.Data, received.Data + received.Size);
        return true;
    }
    // One entry per message, in order of arrival.
    std::vector<Bytes> Heard;
};
} // namespace

TEST_F(PhysicsNetwork, AClientHandsObjectMessagesWithTheirByteCountToTheLiveObjectOfTheirHandle)
{
    Network->SetNetworkMode(CGameComponent_Network::NetworkMode_Client);
    auto* recorder = new CMessageRecorder;
    CWorldObject* object = NewObject("receiver", false);
    object->AddObjectComponent(*recorder, true);
    // Whatever adding the object prints is captured and discarded.
    CaptureStdoutOf([&] { TheWorld->AddObject(*object, true); });
    const unsigned int handle = Network->AddReplicatedObject(*object);
    CSmartPointer<CWorldObjectBase> gone(NewObject("gone", false));
    const unsigned int goneHandle = Network->AddReplicatedObject(*gone);
    // Releases the test's reference, so that goneHandle now names an object that no longer lives.
    // The handle had to be taken before that.
    gone = nullptr;

    // Any length from the header on, and the counter is not checked.
    const Bytes header = Message(6, handle, 5, {});
    // Its counter, 1, is lower than the 5 of the message before it; a physics message would be
    // dropped for that.
    const Bytes longer = Message(6, handle, 1, {1.0f, 2.0f});
    Network->ClientHandleUserMessage(header.data(), static_cast<unsigned>(header.size()));
    Network->ClientHandleUserMessage(longer.data(), static_cast<unsigned>(longer.size()));
    ASSERT_EQ(recorder->Heard.size(), 2u);
    EXPECT_EQ(recorder->Heard[0], header);
    EXPECT_EQ(recorder->Heard[1], longer);

    // Short, for no object, for a dead one, or on the host: nobody hears it.
    Network->ClientHandleUserMessage(header.data(), 7);
    // Five past the receiver's handle, beyond the two objects registered here.
    const Bytes elsewhere = Message(6, handle + 5, 6, {});
    Network->ClientHandleUserMessage(elsewhere.data(), 8);
    const Bytes toTheDead = Message(6, goneHandle, 6, {});
    Network->ClientHandleUserMessage(toTheDead.data(), 8);
    Network->SetNetworkMode(CGameComponent_Network::NetworkMode_Host);
    // The same bytes that the client accepted above, now through the host's handler, so only the
    // receiving side differs.
    Network->ServerHandleUserMessage(header.data(), 8);
    EXPECT_EQ(recorder->Heard.size(), 2u);
}
