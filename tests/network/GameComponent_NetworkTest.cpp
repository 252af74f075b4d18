// The network game component over real loopback sockets: a host with a remote player, a client of a remote host (both
// played by loopback peers), the handshake time-out, the game messages' layout, replication and variables.

#include "components/ComponentWorldSupport.h"

#include "framework/components/GameComponents/GameComponent_PlayerInformationSystem.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/io/File.h"
#include "framework/core/World.h"
#include "framework/core/WorldObject.h"
#include "framework/network/GameComponent_Network.h"
#include "framework/network/UDP.h"
#include "support/LoopbackPeer.h"
#include "network/NetworkNamespaceSupport.h"
#include "support/StdoutCapture.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>


#include <cstring>
#include <string>
#include <vector>

namespace
{
typedef std::vector<unsigned char> Bytes;
typedef CGameComponent_Network Net;
using namespace LoopbackMessages;

// Passes NoNumber so that each name in these tests is built in the same way.
CIndexedString VarName(const char* name)
{
    return CIndexedString(CString(name), CIndexedString::NoNumber);
}

// A create message is 136 bytes: an 8-byte header, then the template path in a 128-byte text
// field.
Bytes CreateObject(unsigned int handle, const std::string& path)
{
    Bytes data = Header(Net::NetworkMessage_CreateObject, handle, 1, Net::CreateObjectSize);
    PutText(data, 8, path);
    return data;
}

// The 52 bytes are an 8-byte header and 11 floats of 4 bytes. The first float is the X position
// that the client test reads back; the counter decides whether a receiver takes the state or drops
// it as outdated.
Bytes PhysicsState(unsigned int handle, unsigned int counter, float x)
{
    Bytes data = Header(Net::NetworkMessage_PhysicsState, handle, counter, 52);
    const float values[11] = {x, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < 11; ++i)
        NetworkBytes::PutFloat(&data[8 + 4 * i], values[i]);
    return data;
}

// Stands in for the player information system and records the text of each message box, so that a
// test can compare what the player would have been told.
class CRecordingInfo : public CGameComponent_PlayerInformationSystem
{
public:
    CRecordingInfo() : CGameComponent_PlayerInformationSystem(VarName("info")) {}
    void ShowPlayerOkBox(const CString& text) override { Boxes.push_back(text.c_str()); }
    std::vector<std::string> Boxes;
};

// Sets up a world with the framework's network component and a recording information system.
// Nothing updates the component in the background of a test: Frames has to be called for it to
// handle what arrived, whereas a plain WaitUntil only watches the peer.
class ThreadNetworkGame : public ComponentWorldTest
{
protected:
    void SetUp() override
    {
        ComponentWorldTest::SetUp();
        Network = CGameFramework::StaticGetNetworkSystem();
        ASSERT_NE(Network, nullptr);
        // Any free port: the fixed one is only taken inside a namespace of the test's own.
        Network->Port = 0;
        // Added to the game so that boxes raised by the network component end up in Boxes.
        Info = new CRecordingInfo;
        Game->AddGameComponent(*Info, CGameComponent::eScopeGame);
    }
    void TearDown() override
    {
        // Networking ends before the base class takes the world down, because the component still
        // refers to players and objects in it. This also cleans up after a test that an ASSERT
        // ended early.
        CaptureStdoutOf(
            [&]
            {
                Network->StopServer();
                Network->SetNetworkMode(Net::NetworkMode_None);
            });
        ComponentWorldTest::TearDown();
    }
    // Runs the component's frames until the condition holds (at most 10 s).
    template <typename Condition> bool Frames(Condition condition)
    {
        return WaitUntil(
            [&]
            {
                // Each round runs one update of 5 ms and only then asks the condition, so the
                // condition sees that update's effects. The output is collected in Out for later
                // checks.
                Out += CaptureStdoutOf([&] { Network->Update(0.005f); });
                return condition();
            },
            std::chrono::seconds(10));
    }
    CGameComponent_PlayerManager* Players() { return CGameFramework::StaticGetPlayerManager(); }
    std::string Property(const std::string& path)
    {
        CProperty* property = Game->GetGameProperties().GetProperty(CString(path.c_str()), PropertyType_String);
        // The marker text tells a missing property from one that exists but is empty.
        return property ? property->ToString().c_str() : std::string("<none>");
    }
    static bool Has(const std::vector<Bytes>& messages, unsigned char id, size_t size)
    {
        // The size is compared first, so with a nonzero size an empty message is never indexed.
        for (const Bytes& message : messages)
            if (message.size() == size && message[0] == id)
                return true;
        return false;
    }

    CGameComponent_Network* Network = nullptr;
    CRecordingInfo* Info = nullptr;
    // What the frames printed.
    std::string Out;
};
} // namespace

// Follows one guest through a whole session on a host: join, variables in both directions, an
// object of its own, and leaving. The host's own client must stay player 0 throughout.
TEST_F(ThreadNetworkGame, AHostMapsItsOwnClientToPlayerZeroAndAJoiningUserToANewPlayerThatLeavesAgain)
{
    CaptureStdoutOf([&] { Network->StartServer(CString("host")); });
    ASSERT_EQ(Network->GetNetworkMode(), Net::NetworkMode_Host);
    EXPECT_TRUE(Network->UpdateWhenPaused());
    ASSERT_NE(Network->GetClient(), nullptr);
    // No frames are run first: StartServer itself waits until the host's client has been given its
    // id.
    EXPECT_NE(Network->GetClient()->GetOwnUserId(), CNetworkSystemBase::NoUser) << "returns once it has its id";
    ASSERT_EQ(Players()->GetNumPlayers(), 1u);
    // Kept to check at the end that the guest's leaving did not disturb the host's own mapping.
    const unsigned int hostUser = Network->GetPlayerID(*Players()->GetPlayer(0));
    EXPECT_NE(hostUser, Net::NoUser);
    // Set before the guest exists, so the guest can only learn of it from what the join sends.
    CaptureStdoutOf([&] { Network->SetNetworkVariable(VarName("MultiplayerGo"), true); });

    // Port is 0 in this fixture, so the real port number has to be asked for after the start.
    auto guest = CLoopbackPeer::Player(static_cast<unsigned short>(Network->GetLocalGamePort()), "guest");
    ASSERT_TRUE(guest);
    ASSERT_TRUE(Frames([&] { return Players()->GetNumPlayers() == 2; }));
    CPlayer* remote = Players()->GetPlayer(1);
    EXPECT_FALSE(remote->IsLocal());
    EXPECT_EQ(remote->GetDisplayName(), CString("guest"));
    // The join sent every variable: the host's flag reaches the new player as a server variable (user id 0).
    ASSERT_TRUE(WaitUntil([&] { return Has(guest->Messages(), Net::NetworkMessage_BoolVariable, 144); },
                          std::chrono::seconds(10)));
    // Layout of the 144 bytes: the value at byte 8, the user id at 12 and the name in a 128-byte
    // field from 16.
    for (const Bytes& message : guest->Messages())
        if (message[0] == Net::NetworkMessage_BoolVariable)
        {
            EXPECT_EQ(message[1], 0);
            // Bytes 2 and 3 carry the handle in object messages; a variable belongs to no object
            // and has 0xFFFF there.
            EXPECT_EQ(NetworkBytes::GetU32(&message[2]) & 0xFFFF, 0xFFFFu);
            EXPECT_EQ(message[8], 1);
            EXPECT_EQ(NetworkBytes::GetU32(&message[12]), 0u);
            EXPECT_EQ(TextAt(message, 16), "MultiplayerGo");
        }

    // A player's string variable becomes its property, kept inert, and goes back out under the sender's id.
    guest->Send(StringVariable(0, "deviceinfo", "@(settings.secret)[c]"), true);
    // Sent after the string and, like it, reliably: once this flag has arrived, the string has
    // been handled as well, so the property can be checked without another wait.
    guest->Send(BoolVariable(0, "levelloaded", true), true);
    ASSERT_TRUE(Frames([&] { return Network->GetNetworkClientBoolVariable(1, VarName("levelloaded")); }));
    // The characters @, [ and ] are removed, while the parentheses and the dot stay.
    EXPECT_EQ(Property("players.1.network.deviceinfo"), "(settings.secret)c");
    // The guest is the only remote player, so its flag alone makes the variable synced.
    EXPECT_TRUE(Network->GetNetworkClientVariableSynced(VarName("levelloaded"), true));
    const unsigned int guestUser = guest->OwnUserId();
    // The guest sent user id 0, and the host puts the sender's real id into the copy it passes on.
    // In a string message the user id is at byte 8, the name at 12 and the value at 140.
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            for (const Bytes& message : guest->Messages())
                if (message[0] == Net::NetworkMessage_StringVariable && NetworkBytes::GetU32(&message[8]) == guestUser)
                    return TextAt(message, 140) == "(settings.secret)c";
            return false;
        },
        std::chrono::seconds(10)));

    // The guest's object goes when it leaves; the host's player stays.
    CWorldObject* body = NewObject("guestbody");
    // Making the object a player's also registers it with the network, which is why it has a
    // handle on the next line.
    Players()->SetPlayerWorldObject(1, body);
    const int handle = body->GetNetworkHandle();
    ASSERT_GE(handle, 0);
    // Its player's object reaches the clients: built from its template, then named as that player's.
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            const std::vector<Bytes> messages = guest->Messages();
            bool created = false;
            for (const Bytes& message : messages)
            {
                // The first four bytes read as one number hold the message id in the low byte and
                // the handle in the upper 16 bits.
                const bool ours = (NetworkBytes::GetU32(&message[0]) >> 16) == static_cast<unsigned int>(handle);
                created = created || (ours && message[0] == Net::NetworkMessage_CreateObject && message.size() == 136);
                // Counts only after the create message was seen: a client could not assign an
                // object that it has not built yet.
                if (created && ours && message[0] == Net::NetworkMessage_SetPlayerObject && message.size() == 12)
                    return NetworkBytes::GetU32(&message[8]) == guestUser;
            }
            return false;
        },
        std::chrono::seconds(10)));
    // Destroying the peer ends its connection, which the host notices during the frames that
    // follow.
    guest.reset();
    ASSERT_TRUE(Frames([&] { return Players()->GetNumPlayers() == 1; }));
    EXPECT_EQ(Players()->GetPlayer(0)->IsLocal(), true);
    // Only the handle number is used from here on, as the object behind body went with its player.
    EXPECT_EQ(Network->GetReplicatedObject(static_cast<unsigned int>(handle)), nullptr);
    EXPECT_EQ(Network->GetPlayerIndexOfUser(hostUser), 0);

    // An unknown user id is reported and otherwise ignored.
    EXPECT_NE(CaptureStdoutOf([&] { Network->OnServerUserDisconnected(77); })
                  .find("OnServerUserDisconnected : Trying to disconnect user (77) who is not regisetered - "
                             "probable coding error\n"),
              std::string::npos);
    CaptureStdoutOf([&] { Network->StopServer(); });
    EXPECT_EQ(Network->GetNetworkMode(), Net::NetworkMode_None);
    EXPECT_EQ(Network->GetServer(), nullptr);
    // Stopping the server also forgets the server variables, so the next game does not start with
    // the old flag.
    EXPECT_FALSE(Network->GetNetworkServerBoolVariable(VarName("MultiplayerGo")));
}

// The component is the client here and a loopback peer plays the host, so the test decides exactly
// which messages arrive and in which order.
TEST_F(ThreadNetworkGame, AClientJoinsTakesServerVariablesBuildsReplicatedObjectsAndHearsTheServerGo)
{
    // The template must be on disk before the create message arrives, since the client builds the
    // object from its own files.
    Folder.WriteFile("resources/crate.obx", "<object class='CWorldObject'/>");
    auto host = CLoopbackPeer::Host();
    ASSERT_TRUE(host);
    bool joined = false;
    const std::string out = CaptureStdoutOf([&] { joined = Network->StartClient(CString("127.0.0.1"), host->Port()); });
    ASSERT_TRUE(joined);
    EXPECT_NE(out.find("StartClient: connect to 127.0.0.1:" + std::to_string(host->Port()) + "\n"), std::string::npos);
    EXPECT_EQ(Network->GetNetworkMode(), Net::NetworkMode_Client);
    const unsigned int me = Network->GetClient()->GetOwnUserId();
    // The client's own user takes player 0, just as the host's own client does.
    EXPECT_EQ(Network->GetPlayerIndexOfUser(me), 0);

    host->Send(BoolVariable(0, "MultiplayerGo", true), true);
    host->Send(StringVariable(0, "MultiplayerLevelName", "levels/next.xml"), true);
    // Handle 5 while no slot exists grows the table to 6; paths other than relative ones under resources/ load
    // nothing.
    host->Send(CreateObject(3, "/etc/crate.obx"), true);
    host->Send(CreateObject(4, "resources/../crate.obx"), true);
    host->Send(CreateObject(2, "http://127.0.0.1:1/crate.obx"), true);
    // The valid path goes last: when object 5 exists, the three refused messages before it have
    // been handled too, so their empty slots are a real result and not just a delay.
    host->Send(CreateObject(5, "resources/crate.obx"), true);
    ASSERT_TRUE(Frames([&] { return Network->GetReplicatedObject(5) != nullptr; }));
    // Handle 5 needs slots 0 to 5, hence 6, although a single object was built.
    EXPECT_EQ(Network->GetNetworkObjectCount(), 6u);
    EXPECT_EQ(Network->GetReplicatedObject(3), nullptr);
    EXPECT_EQ(Network->GetReplicatedObject(4), nullptr);
    EXPECT_EQ(Network->GetReplicatedObject(2), nullptr);
    EXPECT_NE(Out.find("refused the object template path \"resources/../crate.obx\""), std::string::npos);
    CWorldObjectBase* crate = Network->GetReplicatedObject(5);
    EXPECT_EQ(crate->GetWorld(), TheWorld);
    EXPECT_EQ(crate->GetNetworkHandle(), 5);
    EXPECT_TRUE(Network->GetNetworkServerBoolVariable(VarName("MultiplayerGo")));
    EXPECT_EQ(Network->GetNetworkServerStringVariable(VarName("MultiplayerLevelName")), CString("levels/next.xml"));

    // A newer physics state sticks; an older one is dropped, an equal one applied.
    Bytes setPlayer = Header(Net::NetworkMessage_SetPlayerObject, 5, 1, Net::SetPlayerObjectSize);
    // The user id follows the 8-byte header and ties object 5 to this client's own player.
    NetworkBytes::PutU32(&setPlayer[8], me);
    host->Send(setPlayer, true);
    host->Send(PhysicsState(5, 20, 3.0f), true);
    host->Send(PhysicsState(5, 19, 7.0f), true);
    // Acts as an end mark: when it shows up, both physics states have been handled. The X position
    // is then 3, as counter 19 came after 20 and was dropped.
    host->Send(BoolVariable(0, "marker", true), true);
    ASSERT_TRUE(Frames([&] { return Network->GetNetworkServerBoolVariable(VarName("marker")); }));
    EXPECT_EQ(Players()->GetPlayer(0)->GetWorldObject(), crate);
    EXPECT_FLOAT_EQ(crate->GetPosition().X, 3.0f);
    // The same counter again is not older, so this state is applied and X becomes 4.
    host->Send(PhysicsState(5, 20, 4.0f), true);
    ASSERT_TRUE(Frames([&] { return crate->GetPosition().X == 4.0f; }));

    host->Send(Header(Net::NetworkMessage_RemoveObject, 5, 1, Net::RemoveObjectSize), true);
    ASSERT_TRUE(Frames([&] { return Network->GetReplicatedObject(5) == nullptr; }));
    // Removing the object also clears the player's pointer to it, which would otherwise dangle.
    EXPECT_EQ(Players()->GetPlayer(0)->GetWorldObject(), nullptr);

    host.reset();
    ASSERT_TRUE(Frames([&] { return !Info->Boxes.empty(); }));
    EXPECT_EQ(Info->Boxes, std::vector<std::string>{"Server disconnected"});
    CaptureStdoutOf([&] { Network->StopClient(); });
    EXPECT_EQ(Network->GetNetworkMode(), Net::NetworkMode_None);
}

TEST_F(ThreadNetworkGame, AServerThatDoesNotAnswerEndsTheJoinAfterTheTimeOut)
{
    unsigned short port = 0;
    const int silent = UDP::openPort(0, 0x7F000001, false, port);
    ASSERT_GT(silent, 0);
    // Shortened so that the test does not sit through the normal waiting time.
    Network->HandshakeTimeout = 0.3f;
    // Starts as true, so the false checked below must come from StartClient.
    bool joined = true;
    const std::string out = CaptureStdoutOf([&] { joined = Network->StartClient(CString("127.0.0.1"), port); });
    EXPECT_FALSE(joined);
    EXPECT_NE(out.find("StartClient: no answer from 127.0.0.1:" + std::to_string(port) + "\n"), std::string::npos);
    EXPECT_EQ(Network->GetNetworkMode(), Net::NetworkMode_None);
    EXPECT_EQ(Network->GetClient(), nullptr);
    EXPECT_EQ(Info->Boxes, std::vector<std::string>{"Could not connect to server"});
    // A game port that is taken ends hosting at once, without a client.
    Network->Port = port;
    // The silent socket still holds this port, which is why it is closed only at the end.
    CaptureStdoutOf([&] { Network->StartServer(CString("host")); });
    EXPECT_EQ(Network->GetNetworkMode(), Net::NetworkMode_None);
    EXPECT_EQ(Network->GetClient(), nullptr);
    closesocket(silent);
}

// Runs in a copy of the test program inside the namespace, which the thread checker does not follow.
class NetworkGameInNamespace : public ThreadNetworkGame
{
};

// Uses the fixed default port, which could already be taken on the machine; a network namespace
// has its own set of ports.
TEST_F(NetworkGameInNamespace, TheHostListensOnPort5678InANamespaceOfItsOwn)
{
    Network->Port = Net::DefaultGamePort;
    const int result = NetworkNamespace::Run(
        "host-on-5678", [&]
        {
            Network->StartServer(CString("host"));
            // The checks are gathered into one result because they run in another process, where a
            // failed EXPECT would not reach this test. Only the return value comes back.
            const bool ok = Network->GetNetworkMode() == Net::NetworkMode_Host && Network->GetLocalGamePort() == 5678 &&
                            Network->GetClient() && Network->GetClient()->GetOwnUserId() != CNetworkSystemBase::NoUser;
            Network->StopServer();
            return ok ? 0 : 1;
        });
    // A negative result means that the namespace could not be made, which is different from the 1
    // that a failed check returns.
    if (result < 0)
        GTEST_SKIP() << "network namespaces are refused here";
    EXPECT_EQ(result, 0);
}

// Works on the outgoing queue alone: no server is started, so messages stay in the list and can be
// examined byte by byte.
TEST_F(ThreadNetworkGame, MessagesHaveTheirSizesAndReplicationReusesTheFirstFreeSlot)
{
    Folder.WriteFile("resources/crate.obx", "<object class='CWorldObject'/>");
    Network->SetNetworkMode(Net::NetworkMode_Host);
    CWorldObject* first = NewObject("first");
    CWorldObject* second = NewObject("second");
    EXPECT_EQ(Network->RegisterObject(*first), 0u);
    EXPECT_EQ(Network->RegisterObject(*second), 1u);
    // Frees slot 0 while slot 1 stays in use, leaving a gap for the next object to fill.
    TheWorld->RemoveObject(*first, true, false);
    CWorldObjectBase* crate = nullptr;
    CaptureStdoutOf(
        [&]
        {
            crate = CWorldObjectBase::CreateWorldObjectFromTemplate(dynamic_cast<CResourceObject_ObjectTemplate*>(
                CResourceObject::ResourceManager.GetResource(CFile(CString("resources/crate.obx")),
                                                             Class_CResourceObject_ObjectTemplate, true)));
        });
    ASSERT_NE(crate, nullptr);
    TheWorld->AddObject(*crate, true);
    // Drops what the set-up queued, so the list below holds only the messages of the calls that
    // follow.
    Network->ClearOutgoingMessages();
    // The crate gets the freed slot 0 rather than a new slot 2.
    EXPECT_EQ(Network->ReplicateWorldObject(*crate), 0u);
    Players()->SetPlayerWorldObject(0, second);
    Network->RemoveNetworkObject(1);
    Network->SetNetworkVariable(VarName("flag"), true);
    // Too long on purpose: the value field has 128 bytes, so 127 characters and a closing zero
    // remain.
    Network->SetNetworkVariable(VarName("long"), CString(std::string(300, 'x').c_str()));
    const std::vector<Net::COutgoingMessage>& sent = Network->GetOutgoingMessages();
    ASSERT_EQ(sent.size(), 5u);
    // In call order: the crate's creation, the creation of the player's object, the removal, the
    // bool and the string. The sizes add up as 8 + 128, 8 + 128, 8, 16 + 128 and 12 + 128 + 128.
    const struct
    {
        unsigned char Id;
        size_t Size;
    } expected[] = {{0, 136}, {0, 136}, {1, 8}, {31, 144}, {30, 268}};
    for (size_t i = 0; i < sent.size(); ++i)
    {
        EXPECT_EQ(sent[i].Data[0], expected[i].Id) << i;
        EXPECT_EQ(sent[i].Data.size(), expected[i].Size) << i;
        EXPECT_TRUE(sent[i].Reliable) << i;
        EXPECT_EQ(sent[i].Target, 0xFFFFu) << i;
    }
    EXPECT_EQ(TextAt(sent[0].Data, 8), "resources/crate.obx");
    // The player's object is replicated; its SetPlayerObject needs a mapped user, which a mode without a server lacks.
    EXPECT_EQ(NetworkBytes::GetU32(&sent[1].Data[0]) >> 16, 1u);
    EXPECT_EQ(TextAt(sent[4].Data, 140), std::string(127, 'x'));
    EXPECT_EQ(sent[4].Data[267], 0);
    EXPECT_EQ(Network->GetReplicatedObject(1), nullptr);
    // With only the local player every client counts as synced.
    EXPECT_TRUE(Network->GetNetworkClientVariableSynced(VarName("levelloaded"), true));
}

// While a level loads, object messages are put aside and played back later. Three ways out of the
// hold are tried: a release, reaching the cap, and the end of the game.
TEST_F(ThreadNetworkGame, HeldObjectMessagesAreHandledInTheirOrderOnReleaseAndABoundedNumberIsKept)
{
    Folder.WriteFile("resources/crate.obx", "<object class='CWorldObject'/>");
    Network->SetNetworkMode(Net::NetworkMode_Client);
    // Maps user 1 to the local player, which the assignment message below needs to find its
    // player.
    Network->OnNewUserMe(1);
    // Hands a message straight to the client's handler without any socket and returns what was
    // printed, so the warning at the cap can be checked.
    auto receive = [&](const Bytes& message)
    {
        return CaptureStdoutOf(
            [&] { Network->ClientHandleUserMessage(message.data(), static_cast<unsigned>(message.size())); });
    };
    Bytes assign = Header(Net::NetworkMessage_SetPlayerObject, 3, 1, Net::SetPlayerObjectSize);
    NetworkBytes::PutU32(&assign[8], 1);

    Network->HoldWorldMessages();
    receive(CreateObject(2, "resources/crate.obx"));
    receive(CreateObject(3, "resources/crate.obx"));
    receive(assign);
    receive(Header(Net::NetworkMessage_RemoveObject, 2, 1, Net::RemoveObjectSize));
    // Variables are not the level's: they are taken at once.
    receive(BoolVariable(0, "go", true));
    EXPECT_TRUE(Network->GetNetworkServerBoolVariable(VarName("go")));
    // Two creations, one assignment and one removal; the variable is not among them.
    EXPECT_EQ(Network->GetHeldWorldMessageCount(), 4u);
    EXPECT_EQ(Network->GetReplicatedObject(3), nullptr);
    CaptureStdoutOf([&] { Network->ReleaseWorldMessages(); });
    // Built, assigned and the first removed again, as sent.
    EXPECT_EQ(Network->GetReplicatedObject(2), nullptr);
    // Shows that the order was kept: the assignment finds its object only if object 3 was built
    // before it, and object 2 is gone only if its removal came after its creation.
    CWorldObjectBase* crate = Network->GetReplicatedObject(3);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetWorld(), TheWorld);
    EXPECT_EQ(Players()->GetPlayer(0)->GetWorldObject(), crate);
    EXPECT_FALSE(Network->IsHoldingWorldMessages());

    // A host that never lets the level start: at the cap everything held is handled, in order, and the hold ends.
    Network->HoldWorldMessages();
    const Bytes remove = Header(Net::NetworkMessage_RemoveObject, 3, 1, Net::RemoveObjectSize);
    for (size_t i = 0; i < Net::MaxHeldWorldMessages; ++i)
        receive(remove);
    // The loop has filled the hold exactly to its cap, and still nothing was handled. The next
    // message is the one that ends it.
    EXPECT_NE(Network->GetReplicatedObject(3), nullptr);
    EXPECT_NE(receive(remove).find("WARNING: Network: 4096 object messages held while the level loads"),
              std::string::npos);
    EXPECT_FALSE(Network->IsHoldingWorldMessages());
    EXPECT_EQ(Network->GetHeldWorldMessageCount(), 0u);
    // The first removal takes the object away, and the repeats find an empty slot and do nothing.
    EXPECT_EQ(Network->GetReplicatedObject(3), nullptr);

    // A game that ends drops what it was holding.
    Network->HoldWorldMessages();
    receive(CreateObject(4, "resources/crate.obx"));
    // No release comes before this, so the creation of object 4 is discarded rather than played
    // back.
    CaptureStdoutOf([&] { Network->StopClient(); });
    EXPECT_FALSE(Network->IsHoldingWorldMessages());
    EXPECT_EQ(Network->GetHeldWorldMessageCount(), 0u);
}

TEST_F(ThreadNetworkGame, ShortMessagesAndUsersWithoutAPlayerAreIgnoredAndALeavingUserTakesItsPlayer)
{
    Network->SetNetworkMode(Net::NetworkMode_Client);
    Network->OnNewUserMe(1);
    // The leading @ is dropped from the display name, as it is from variable values.
    Network->OnNewUser(5, CString("@peer"));
    ASSERT_EQ(Network->GetPlayerIndexOfUser(5), 1);
    EXPECT_EQ(Players()->GetPlayer(1)->GetDisplayName(), CString("peer"));
    // The size is passed separately from the message, so a test can claim fewer bytes than the
    // message has.
    auto receive = [&](const Bytes& message, size_t size)
    { CaptureStdoutOf([&] { Network->ClientHandleUserMessage(message.data(), static_cast<unsigned>(size)); }); };

    const Bytes go = BoolVariable(0, "go", true);
    // One byte short of the full size is enough for the message to be ignored.
    receive(go, go.size() - 1);
    EXPECT_FALSE(Network->GetNetworkServerBoolVariable(VarName("go")));
    receive(go, go.size());
    EXPECT_TRUE(Network->GetNetworkServerBoolVariable(VarName("go")));
    receive(StringVariable(42, "deviceinfo", "x"), Net::StringVariableSize);
    // A dot in the name would reach a nested property below the player's network node, so such a
    // name is refused even from a user who has a player.
    receive(StringVariable(5, "a.b", "x"), Net::StringVariableSize);
    EXPECT_EQ(Property("players.1.network.a.b"), "<none>");
    // The same user with a plain name is accepted, so the refusal above was due to the name alone.
    receive(StringVariable(5, "deviceinfo", "phone"), Net::StringVariableSize);
    EXPECT_EQ(Property("players.1.network.deviceinfo"), "phone");

    Network->OnUserDisconnected(5);
    EXPECT_EQ(Players()->GetNumPlayers(), 1u);
    EXPECT_EQ(Network->GetPlayerIndexOfUser(1), 0);
    // The second call finds no mapping left: it reports the user and removes no other player.
    EXPECT_NE(CaptureStdoutOf([&] { Network->OnUserDisconnected(5); })
                  .find("OnUserDisconnected : Trying to disconnect user (5) who is not regisetered - probable coding "
                        "error\n"),
              std::string::npos);

    // On a host, a sender without a player changes nothing.
    Network->RemoveRemotePlayers();
    // Switches the role without opening a socket, so the host's handler can be called directly
    // with a made-up sender.
    Network->SetNetworkMode(Net::NetworkMode_Host);
    const Bytes flag = BoolVariable(0, "levelloaded", true);
    // The last argument is the sender. User 42 has no player, so the flag is neither stored nor
    // passed on to others.
    Network->ServerHandleUserMessage(flag.data(), static_cast<unsigned>(flag.size()), 42);
    EXPECT_FALSE(Network->GetNetworkClientBoolVariable(0, VarName("levelloaded")));
    EXPECT_TRUE(Network->GetOutgoingMessages().empty());
}
