// [SECTION] Construction and the message header
// [SECTION] Hosting and joining
// [SECTION] Frame updates
// [SECTION] Sending
// [SECTION] Replication
// [SECTION] Received game messages
// [SECTION] Users and players
// [SECTION] Match-maker
// [SECTION] Network variables

#include "framework/network/GameComponent_Network.h"
#include "framework/network/Message_Network.h"
#include "framework/network/NetworkText.h"

#include "Platform/Platform_Blackberry/PlatformNetworking.h"
#include "framework/UI/UIManager.h"
#include "framework/UI/UIScreen.h"
#include "framework/components/GameComponents/GameComponent_PlayerInformationSystem.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/LogOutput.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ResourceObject_ObjectTemplate.h"
#include "framework/core/World.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"
#include "framework/io/File.h"

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <string>
#include <thread>

IMPLEMENT_OBJECT_CLASS(CGameComponent_Network, &Class_CGameComponent)

// [SECTION] Construction and the message header

unsigned int CGameComponent_Network::MessageCounter = 0;

namespace
{
const unsigned int LoopbackAddress = 0x7F000001;

// The handle lies low byte first in bytes 2 and 3 of the header, so 0x34 0x12 reads as 0x1234.
// Callers check that the message holds a whole header first.
unsigned int HandleOf(const unsigned char* data)
{
    return static_cast<unsigned int>(data[2]) | (static_cast<unsigned int>(data[3]) << 8);
}

// A text field: read up to its first NUL within the field and the bytes there are, at most 127 characters.
CString ReadText(const unsigned char* data, unsigned int offset, unsigned int size)
{
    // Also keeps the subtraction below from wrapping around to a huge limit when the field starts
    // past the end of the message.
    if (offset >= size)
        return CString();
    unsigned int limit = size - offset;
    if (limit > CGameComponent_Network::TextFieldSize - 1)
        limit = CGameComponent_Network::TextFieldSize - 1;
    const char* text = reinterpret_cast<const char*>(data + offset);
    unsigned int length = 0;
    while (length < limit && text[length] != 0)
        ++length;
    // The field may lack a NUL, so the counted bytes go through a std::string, which supplies one.
    return CString(std::string(text, length).c_str());
}

// A text field of 128 bytes, NUL-padded, the text cut to 127 characters.
void WriteText(unsigned char* to, const CString& text)
{
    // Clearing the whole field first keeps leftover stack bytes out of the message and leaves at
    // least one NUL at the end, as the copy stops at 127 characters.
    std::memset(to, 0, CGameComponent_Network::TextFieldSize);
    const size_t length = std::min<size_t>(text.length(), CGameComponent_Network::TextFieldSize - 1);
    std::memcpy(to, text.c_str(), length);
}

// The host only sends "resources/" + a template name: anything else (an absolute path, a web address, a way out of
// the resources folder) is refused.
bool IsSafeTemplatePath(const CString& path)
{
    // The prefix is compared without regard to case and something must follow it:
    // "Resources/cars/red" passes, while "resources/" alone and "resources/../save" do not.
    const std::string text(path.c_str());
    static const std::string Prefix = "resources/";
    if (text.size() <= Prefix.size())
        return false;
    for (size_t i = 0; i < Prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != Prefix[i])
            return false;
    return text.find("..") == std::string::npos && text.find(':') == std::string::npos &&
           text.find('\\') == std::string::npos && text.find("//") == std::string::npos;
}

CResourceObject_ObjectTemplate* LoadTemplate(const CString& path)
{
    if (!IsSafeTemplatePath(path))
    {
        CLogOutput::Printf("WARNING: Network: refused the object template path \"%s\": only relative paths under "
                           "resources/ are loaded\n",
                           NetworkText::Shown(path).c_str());
        return nullptr;
    }
    // A resource of another type makes the cast give null, which callers treat like a template
    // that could not be loaded.
    return dynamic_cast<CResourceObject_ObjectTemplate*>(
        CResourceObject::ResourceManager.GetResource(CFile(path), Class_CResourceObject_ObjectTemplate, true));
}

// A variable name from a peer becomes one word of a property path.
CIndexedString VariableName(const CString& text)
{
    // A name of which LevelKey leaves nothing becomes an empty indexed string;
    // StoreVariableMessage refuses the message on that.
    const CString word = NetworkText::LevelKey(text);
    return word.empty() ? CIndexedString() : CIndexedString(word, CIndexedString::NoNumber);
}

CGameComponent_PlayerManager* Players()
{
    return CGameFramework::StaticGetPlayerManager();
}

CString GameName()
{
    return CGameFramework::Game ? CGameFramework::Game->GameName : CString("unknown_game");
}

CString LocalPlayerName()
{
    CGameComponent_PlayerManager* players = Players();
    CPlayer* player = players ? players->GetPlayer(0) : nullptr;
    return player ? player->GetDisplayName() : CString();
}
} // namespace

// Byte 0 is the id, bytes 2 and 3 the low 16 bits of the handle, and bytes 4 to 7 a counter shared
// by every message this process builds. HandlePhysicsMessage at the other end compares that
// counter to drop messages that arrive late, so a header should be built when its message is sent
// and not kept for reuse.
CGameComponent_Network::CNetworkMessageHeader::CNetworkMessageHeader(ENetworkMessageID id, const unsigned& handle)
{
    Bytes[0] = static_cast<unsigned char>(id);
    Bytes[1] = 0;
    Bytes[2] = static_cast<unsigned char>(handle & 0xFF);
    Bytes[3] = static_cast<unsigned char>((handle >> 8) & 0xFF);
    NetworkBytes::PutU32(Bytes + 4, MessageCounter++);
}

// The counters go back to 0 along with the object. Otherwise the next object in this slot would
// have its messages refused until their counters passed the last one seen for the old object.
void CGameComponent_Network::CNetworkObjectInfo::Reset()
{
    Object = nullptr;
    for (unsigned int& counter : LastCounter)
        counter = 0;
}

CGameComponent_Network::CGameComponent_Network(const CIndexedString& name)
    : CGameComponent(name), CPlayerEventListener(false),
      MatchMaker(
          [this]
          {
              const ENetworkMode mode = NetworkMode.load();
              return mode == NetworkMode_Host || mode == NetworkMode_ClientServer;
          })
{
}

CGameComponent_Network::~CGameComponent_Network()
{
    // A game still running is ended first, so its peers hear the goodbye and no thread outlives the component.
    if (Server)
        StopServer();
    else if (Client)
        StopClient();
    if (CGameComponent_PlayerManager* players = ListenedPlayers.Get())
        players->UnregisterPlayerEventListener(*this);
    // Comes last, after StopServer or StopClient has sent its goodbyes and let go of the systems
    // that use the sockets.
    CPlatformNetworking::Cleanup();
}

// [SECTION] Hosting and joining

CNetworkClient* CGameComponent_Network::NewClient(unsigned int ip, unsigned short port) const
{
    // Takes the address in host byte order and gives null when no socket can be opened. A null
    // client needs no handling of its own at the call sites: WaitForHandshake finds none, skips
    // its loop and goes straight to the failure path.
    auto* client = new CNetworkClient;
    client->SetJoinTexts(GameName(), LocalPlayerName(), CString("1"));
    client->SetResendInterval(20.0f);
    if (!client->OpenSocket(0))
    {
        delete client;
        return nullptr;
    }
    client->SetServer(ip, port);
    return client;
}

void CGameComponent_Network::DeleteSystems()
{
    // Cleared before they go: their destructors wait for their threads, and nothing may reach them meanwhile.
    CSmartPointer<CNetworkServer> server(Server);
    // These two locals take over the references, so the destructors run at the closing brace, when
    // both members are already null. The client goes before the server, in reverse order of
    // declaration. A caller that still holds a system, as the wait loops do, delays its
    // destruction until it lets go.
    CSmartPointer<CNetworkClient> client(Client);
    Server = nullptr;
    Client = nullptr;
}

unsigned int CGameComponent_Network::GetLocalGamePort() const
{
    return Server ? Server->GetLocalPort() : Port;
}

// Starting and stopping run on the main thread and take no component lock: the systems' events, which take it, come
// under the systems' receive locks, and holding it around them would order the two locks both ways.
void CGameComponent_Network::StartServer(const CString& serverName)
{
    // Whatever game was running is cleared away before the new mode is set: its systems first, so
    // that no more events arrive, then the players and variables those events had filled in.
    CPlatformNetworking::Init();
    ListenToPlayers();
    DeleteSystems();
    RemoveRemotePlayers();
    ClearNetworkVariables();
    NetworkMode = NetworkMode_Host;
    ServerName = serverName;
    HostAddress = CString("127.0.0.1");
    // Any word but the local network's means internet play: find how the game port is seen from outside.
    if (NetworkType != 1)
        ExternallyVisible = GetVisibleIPAndPort();

    CSmartPointer<CNetworkServer> server(new CNetworkServer);
    server->SetJoinTexts(GameName(), serverName, CString("1"));
    server->SetResendInterval(20.0f);
    // The range is tested before the cast, which would otherwise turn port 65537 into port 1. On
    // failure the mode goes back to none, and Server and Client are still null from DeleteSystems.
    if (Port > 0xFFFF || !server->OpenSocket(static_cast<unsigned short>(Port)))
    {
        CLogOutput::Printf("ERROR: StartServer: could not open the game port %u\n", Port);
        NetworkMode = NetworkMode_None;
        return;
    }
    server->Start();
    Server = server;
    // The host joins its own game as an ordinary client over loopback. It asks the server for the
    // port it really opened rather than using Port. The server must be started before this, since
    // the handshake below needs an answer from it.
    Client = NewClient(LoopbackAddress, server->GetLocalPort());
    if (Client)
        Client->Start();
    // The result is not passed on. After a failure the wait itself has deleted both systems and
    // set the mode to none, and StartClientServer reads the outcome from that mode.
    WaitForHandshake(CString("127.0.0.1"), server->GetLocalPort());
}

bool CGameComponent_Network::StartClient(const CString& address, unsigned int port)
{
    CLogOutput::Printf("StartClient: connect to %s:%d\n", address.c_str(), static_cast<int>(port));
    CPlatformNetworking::Init();
    ListenToPlayers();
    Port = port;
    HostAddress = address;
    DeleteSystems();
    RemoveRemotePlayers();
    ClearNetworkVariables();
    NetworkMode = NetworkMode_Client;
    in_addr parsed{};
    if (port != 0 && port <= 0xFFFF && inet_pton(AF_INET, address.c_str(), &parsed) == 1)
    {
        Client = NewClient(ntohl(parsed.s_addr), static_cast<unsigned short>(port));
        if (Client)
            Client->Start();
    }
    return WaitForHandshake(address, port);
}

void CGameComponent_Network::StartClientServer(const CString& serverName)
{
    // StartServer returns with the mode at none when the port could not be opened or the handshake
    // failed. The test below keeps such a failure from being turned into a running mode.
    StartServer(serverName);
    if (NetworkMode == NetworkMode_Host)
        NetworkMode = NetworkMode_ClientServer;
}

// Blocks the calling thread until the client has its user id, handling received events itself
// because no frame update runs meanwhile. The timeout is in seconds, so 2.5 gives a deadline 2500
// ms away. The loop also ends when an event clears Client. On failure the whole start is undone,
// and the player is told.
bool CGameComponent_Network::WaitForHandshake(const CString& address, unsigned int port)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(HandshakeTimeout * 1000.0f));
    while (Client)
    {
        // Held: an event may stop the game and let go of the systems.
        CSmartPointer<CNetworkServer> server(Server);
        CSmartPointer<CNetworkClient> client(Client);
        if (server)
            server->ProcessReceivedMessages(this);
        // With a server present the client gets no listener. Both sides report the same users, and
        // the host has already taken them in through the server's events.
        client->ProcessReceivedMessages(server ? nullptr : this);
        // A host also waits until its server has announced the loopback user, which makes it player 0.
        const unsigned int own = client->GetOwnUserId();
        if (own != CNetworkSystemBase::NoUser && (!server || PlayersByUser.count(own)))
            return true;
        // Tested after the messages were handled, so an answer that has already arrived still
        // counts, even with a timeout of 0.
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    CLogOutput::Printf("StartClient: no answer from %s:%d\n", address.c_str(), static_cast<int>(port));
    // The systems go first, so that no event can add a player or a variable while the rest is
    // being cleared.
    DeleteSystems();
    NetworkMode = NetworkMode_None;
    ClearNetworkVariables();
    RemoveRemotePlayers();
    ShowOkBox(CString("Could not connect to server"));
    return false;
}

// Keeps handling events until the server has closed its socket and the client has lost its user
// id, or until the timeout. The disconnects must be asked for before this is called, since it only
// waits for them to finish.
void CGameComponent_Network::WaitForDisconnect()
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(DisconnectTimeout * 1000.0f));
    for (;;)
    {
        // Fetched anew on each pass, because an event handled here may clear or replace the
        // members; the locals keep the systems alive for the length of the pass.
        CSmartPointer<CNetworkServer> server(Server);
        CSmartPointer<CNetworkClient> client(Client);
        bool pending = false;
        if (server)
        {
            server->ProcessReceivedMessages(this);
            pending = server->GetSocket() != 0;
        }
        if (client)
        {
            client->ProcessReceivedMessages(server ? nullptr : this);
            pending = pending || client->GetOwnUserId() != CNetworkSystemBase::NoUser;
        }
        if (!pending || std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void CGameComponent_Network::StopServer()
{
    // The client is asked to leave before the server shuts down. Both are only asked here;
    // WaitForDisconnect gives them time to finish, and deleting them before that would cut the
    // goodbyes short.
    if (Client)
        Client->Disconnect();
    if (Server)
        Server->Disconnect();
    WaitForDisconnect();
    DeleteSystems();
    NetworkMode = NetworkMode_None;
    ClearNetworkVariables();
    // What a level that never started was sent goes with the game.
    HoldingWorldMessages = false;
    HeldWorldMessages.clear();
    // Runs after the systems are deleted, so no late event can map a user again once the players
    // have been removed.
    RemoveRemotePlayers();
}

void CGameComponent_Network::StopClient()
{
    if (Client)
        Client->Disconnect();
    WaitForDisconnect();
    // A host's loopback client goes with its server.
    if (!Server)
        DeleteSystems();
    if (!Server)
        NetworkMode = NetworkMode_None;
    ClearNetworkVariables();
    // What a level that never started was sent goes with the game.
    HoldingWorldMessages = false;
    HeldWorldMessages.clear();
    RemoveRemotePlayers();
}

void CGameComponent_Network::ShowOkBox(const CString& text)
{
    // Without a player information component the text is dropped without a trace.
    if (auto* info = CGameFramework::StaticGetGameComponent<CGameComponent_PlayerInformationSystem>(
            Class_CGameComponent_PlayerInformationSystem))
        info->ShowPlayerOkBox(text);
}

// [SECTION] Frame updates

void CGameComponent_Network::Update(float dt)
{
    // Held for the whole update, since the events handled in it may stop the game and clear the
    // members.
    CSmartPointer<CNetworkServer> server(Server);
    CSmartPointer<CNetworkClient> client(Client);
    if (server)
    {
        // The server goes first. Its events may stop the game or start another, so the client is
        // updated afterwards only if it is still the component's own.
        server->Update(dt, this);
        // The host never hears its own loopback client's side of the game.
        if (client && Client == client.Get())
            client->Update(dt, nullptr);
    }
    else if (client)
        client->Update(dt, this);
}

void CGameComponent_Network::PostGmlSerialize()
{
    CGameComponent::PostGmlSerialize();
    ListenToPlayers();
}

void CGameComponent_Network::ListenToPlayers()
{
    // Remembered, so the component leaves the very manager it joined even when another game is current by then.
    CGameComponent_PlayerManager* players = Players();
    // Staying with the same manager must not register the component twice, or each player event
    // would reach it twice. The start methods, SetNetworkMode and PostGmlSerialize all come
    // through here, so repeated calls are normal.
    if (!players || players == ListenedPlayers.Get())
        return;
    if (ListenedPlayers)
        ListenedPlayers->UnregisterPlayerEventListener(*this);
    players->RegisterPlayerEventListener(*this);
    ListenedPlayers = players;
}

// Changes the mode without making a server or a client. In the host and client modes Send then
// captures that side's messages in Outgoing, as there is no system to hand them to.
void CGameComponent_Network::SetNetworkMode(ENetworkMode mode)
{
    NetworkMode = mode;
    if (mode != NetworkMode_None)
        ListenToPlayers();
}

void CGameComponent_Network::PostWorldUpdate(float dt)
{
    // Limits the object updates to about 30 a second.
    UpdateTimer -= dt;
    if (UpdateTimer > 0.0f)
        return;
    // Adding the interval instead of setting it carries the remainder over: with 0.010 s left and
    // a frame of 0.016 s the timer falls to -0.006 and restarts at about 0.027. After a long frame
    // it can stay below zero, and the following frames then each send until it has caught up.
    UpdateTimer += 1.0f / 30.0f;
    if (NetworkMode == NetworkMode_Host)
    {
        // By index with the length read again: an update may replicate or drop objects.
        for (size_t i = 0; i < NetworkObjects.size(); ++i)
        {
            // Keeps the object alive during its own update, which may drop it from the list.
            CSmartPointer<CObjectBase> object(NetworkObjects[i].Object.Get());
            if (object && object->GetClass().IsA(Class_CWorldObjectBase))
                static_cast<CWorldObjectBase*>(object.Get())->NetworkUpdate(dt);
        }
    }
    else if (NetworkMode == NetworkMode_Client)
    {
        // A client sends updates for the object of player 0 alone, the player its own user is
        // mapped to; the other objects are the host's to report.
        CGameComponent_PlayerManager* players = Players();
        CPlayer* local = players ? players->GetPlayer(0) : nullptr;
        CSmartPointer<CWorldObjectBase> object(local ? local->GetWorldObject() : nullptr);
        if (object)
            object->NetworkUpdate(dt);
    }
}

// [SECTION] Sending

void CGameComponent_Network::QueueMessage(const unsigned char* data, unsigned size, unsigned target, bool fromHost,
                                          bool reliable)
{
    // Once the capture is full, new messages are dropped and the ones already there are kept.
    if (!data || size == 0 || Outgoing.size() >= MaxCapturedMessages)
        return;
    COutgoingMessage message;
    // The bytes are copied because the senders in this component build their messages in arrays on
    // the stack.
    message.Data.assign(data, data + size);
    message.Target = target;
    message.FromHost = fromHost;
    message.Reliable = reliable;
    Outgoing.push_back(std::move(message));
}

void CGameComponent_Network::Send(unsigned char* data, unsigned size, unsigned target, bool fromHost, bool reliable)
{
    // The host has no one to reach under the host target, so such a message is dropped before a
    // side is chosen.
    if (!data || size == 0 || (fromHost && target == TargetHost))
        return;
    // The message goes through the system of the side that sends it. If that system does not
    // exist, it is captured only when the mode names the same side: in host mode without a server
    // the host's messages are queued and a client's are dropped.
    if (fromHost && Server)
        reliable ? Server->QueueReliable(target, NetworkSystemMessage_UserMessage, data, size)
                 : Server->QueueMessage(target, NetworkSystemMessage_UserMessage, data, size);
    else if (!fromHost && Client)
        reliable ? Client->QueueReliable(target, NetworkSystemMessage_UserMessage, data, size)
                 : Client->QueueMessage(target, NetworkSystemMessage_UserMessage, data, size);
    else if (NetworkMode == (fromHost ? NetworkMode_Host : NetworkMode_Client))
        QueueMessage(data, size, target, fromHost, reliable);
}

// This and the three methods below choose the sending side and whether the message is queued as
// reliable. Replication and variables use the reliable way, since a lost create or remove message
// would leave a client's objects out of step.
void CGameComponent_Network::ServerSendMessage(unsigned char* data, unsigned size, unsigned target)
{
    Send(data, size, target, true, false);
}

void CGameComponent_Network::ServerReliableSendMessage(unsigned char* data, unsigned size, unsigned target)
{
    Send(data, size, target, true, true);
}

void CGameComponent_Network::ClientSendMessage(unsigned char* data, unsigned size, unsigned target)
{
    Send(data, size, target, false, false);
}

void CGameComponent_Network::ClientReliableSendMessage(unsigned char* data, unsigned size, unsigned target)
{
    Send(data, size, target, false, true);
}

// [SECTION] Replication

unsigned int CGameComponent_Network::RegisterObject(CObjectBase& object)
{
    // Takes the first slot without an object, so handles are used again: with slots 0 and 2 taken
    // the next object gets 1. This keeps the table short but means that a handle names an object
    // only for as long as the slot holds it.
    unsigned int handle = 0;
    while (handle < NetworkObjects.size() && NetworkObjects[handle].Object)
        ++handle;
    if (handle == NetworkObjects.size())
    {
        // Handles travel in 16 bits, and 0xFFFF names no object.
        if (handle >= NoHandle)
        {
            CLogOutput::Printf("ERROR: Network: no free object handle\n");
            return NoHandle;
        }
        NetworkObjects.emplace_back();
    }
    NetworkObjects[handle].Object = &object;
    object.GetNetworkHandle() = static_cast<int>(handle);
    return handle;
}

// Gives null for a handle past the table, for an empty slot and for an object that is not a world
// object, so callers can pass a handle straight from a message.
CWorldObjectBase* CGameComponent_Network::GetReplicatedObject(unsigned int handle) const
{
    if (handle >= NetworkObjects.size())
        return nullptr;
    CObjectBase* object = NetworkObjects[handle].Object.Get();
    return object && object->GetClass().IsA(Class_CWorldObjectBase) ? static_cast<CWorldObjectBase*>(object)
                                                                      : nullptr;
}

unsigned int CGameComponent_Network::ReplicateWorldObject(CWorldObjectBase& object)
{
    // The stored handle is trusted only while its slot still holds this very object. A negative
    // handle, or one left from an earlier game whose slot now holds something else, leads to a new
    // registration.
    const int current = object.GetNetworkHandle();
    unsigned int handle = static_cast<unsigned int>(current);
    if (current < 0 || handle >= NetworkObjects.size() || NetworkObjects[handle].Object.Get() != &object)
        handle = RegisterObject(object);
    if (handle == NoHandle)
        return handle;
    unsigned char message[CreateObjectSize];
    const CNetworkMessageHeader header(NetworkMessage_CreateObject, handle);
    std::memcpy(message, header.Bytes, HeaderSize);
    // The prefix is what LoadTemplate on the client demands. It takes 10 of the 127 characters a
    // text field holds, so a template name longer than 117 characters arrives cut.
    WriteText(message + HeaderSize, CString("resources/") + object.GetTemplateName());
    ServerReliableSendMessage(message, CreateObjectSize, TargetAllClients);
    return handle;
}

void CGameComponent_Network::RemoveNetworkObject(const unsigned int& handle)
{
    if (handle >= NetworkObjects.size())
        return;
    // Copied before Reset because the parameter is a reference, and what it refers to may change
    // as the slot lets go of its object.
    const unsigned int sent = handle;
    NetworkObjects[handle].Reset();
    const CNetworkMessageHeader header(NetworkMessage_RemoveObject, sent);
    unsigned char message[RemoveObjectSize];
    std::memcpy(message, header.Bytes, HeaderSize);
    ServerReliableSendMessage(message, RemoveObjectSize, TargetAllClients);
}

void CGameComponent_Network::OnPlayerAddedToWorld(CPlayer& player)
{
    if (NetworkMode != NetworkMode_Host)
        return;
    CWorldObjectBase* object = player.GetWorldObject();
    CGameComponent_PlayerManager* players = Players();
    if (!object || !players)
        return;
    // The create message has to go out before the one that gives the object to its player, because
    // the client looks the handle up in its own table. Both are sent as reliable.
    const unsigned int handle = ReplicateWorldObject(*object);
    const int index = players->GetPlayerIndex(&player);
    // A player without a mapped user still has its object replicated, but no owner is announced.
    auto user = index < 0 ? UserByPlayerIndex.end() : UserByPlayerIndex.find(static_cast<unsigned int>(index));
    if (handle == NoHandle || user == UserByPlayerIndex.end())
        return;
    unsigned char message[SetPlayerObjectSize];
    const CNetworkMessageHeader header(NetworkMessage_SetPlayerObject, handle);
    std::memcpy(message, header.Bytes, HeaderSize);
    NetworkBytes::PutU32(message + HeaderSize, user->second);
    ServerReliableSendMessage(message, SetPlayerObjectSize, TargetAllClients);
}

// [SECTION] Received game messages

void CGameComponent_Network::OnUserMessage(unsigned int, unsigned char* data, unsigned int length)
{
    // The sending user is not needed here: a client hears only its host, and messages about a
    // particular user carry that user's id in their own bytes.
    ClientHandleUserMessage(data, length);
}

void CGameComponent_Network::OnServerUserMessage(unsigned int user, unsigned char* data, unsigned int length)
{
    ServerHandleUserMessage(data, length, user);
}

void CGameComponent_Network::HoldWorldMessages()
{
    // From now until ReleaseWorldMessages, messages that create, remove, assign or address objects
    // are kept in order of arrival. Variables, screens and physics states are still handled at
    // once.
    HoldingWorldMessages = true;
}

void CGameComponent_Network::ReleaseWorldMessages()
{
    HoldingWorldMessages = false;
    // Taken first: building an object runs its scripts, which may hold again (later ones queue behind it) or end the
    // game (the rest belong to no game).
    std::vector<std::vector<unsigned char>> held;
    held.swap(HeldWorldMessages);
    for (const std::vector<unsigned char>& message : held)
    {
        if (NetworkMode.load() == NetworkMode_None)
            break;
        ClientHandleUserMessage(message.data(), static_cast<unsigned>(message.size()));
    }
}

void CGameComponent_Network::ClientHandleUserMessage(const unsigned char* data, unsigned size)
{
    // The id, handle and counter are read without further tests, so anything shorter than a header
    // is dropped first.
    if (!data || size < HeaderSize)
        return;
    const unsigned int handle = HandleOf(data);
    const unsigned char id = data[0];
    if (HoldingWorldMessages && (id == NetworkMessage_CreateObject || id == NetworkMessage_RemoveObject ||
                                 id == NetworkMessage_SetPlayerObject || id == NetworkMessage_ObjectMessage))
    {
        if (HeldWorldMessages.size() < MaxHeldWorldMessages)
        {
            HeldWorldMessages.emplace_back(data, data + size);
            return;
        }
        // A host that never lets the level start cannot grow the list without end; the order still holds.
        CLogOutput::Printf("WARNING: Network: %u object messages held while the level loads; they are handled now, "
                           "and later ones at once\n",
                           static_cast<unsigned int>(MaxHeldWorldMessages));
        // The held messages are handled first, and then the present one goes on into the switch
        // below, so it still comes after everything that arrived before it.
        ReleaseWorldMessages();
    }
    switch (data[0])
    {
    case NetworkMessage_CreateObject:
        // The create layout has a fixed size, and ClientCreateObject reads the text field as if
        // all of it were there. A shorter message is dropped here.
        if (size >= CreateObjectSize)
            ClientCreateObject(data);
        break;
    case NetworkMessage_RemoveObject:
        ClientRemoveObject(handle);
        break;
    case NetworkMessage_SetPlayerObject:
        if (size >= SetPlayerObjectSize)
            ClientSetPlayerObject(data, handle);
        break;
    case NetworkMessage_PlayerVariable:
        if (size >= PlayerVariableSize)
            SetPlayerVariableProperty(NetworkBytes::GetU32(data + 8), data, size);
        break;
    case NetworkMessage_ShowScreen:
        ClientShowScreen(data, size);
        break;
    case NetworkMessage_ObjectMessage:
        DeliverObjectMessage(data, size);
        break;
    case NetworkMessage_PhysicsState:
    case NetworkMessage_VelocitySteering:
    case NetworkMessage_VelocityRotation:
        HandlePhysicsMessage(data, size, true);
        break;
    case NetworkMessage_StringVariable:
    case NetworkMessage_BoolVariable:
    {
        CIndexedString name;
        CString text;
        bool flag = false;
        const bool isString = data[0] == NetworkMessage_StringVariable;
        // Tested before the user id is read, because that id lies behind the header and a short
        // message may not reach it.
        if (size < (isString ? StringVariableSize : BoolVariableSize))
            break;
        // The two layouts differ: a string message has the user at byte 8, while a bool message
        // has its value there and the user at byte 12. User 0 marks a variable of the server
        // itself; any other id names the player whose variable it is. An id without a player gives
        // index -1, which StoreVariableMessage refuses.
        const unsigned int user = NetworkBytes::GetU32(data + (isString ? 8 : 12));
        if (user == 0)
            StoreVariableMessage(data, size, -1, true, name, text, flag);
        else
            StoreVariableMessage(data, size, GetPlayerIndexOfUser(user), false, name, text, flag);
        break;
    }
    default:
        // 4 (a world file) and the unused ids: nothing.
        break;
    }
}

void CGameComponent_Network::ServerHandleUserMessage(const unsigned char* data, unsigned size, unsigned int sender)
{
    if (!data || size < HeaderSize)
        return;
    // A user without a player is not in the game (yet, or any more).
    int senderIndex = 0;
    // NoUser stands for a message from the host itself, which counts as player 0.
    if (sender != NoUser)
    {
        senderIndex = GetPlayerIndexOfUser(sender);
        if (senderIndex < 0)
            return;
    }
    switch (data[0])
    {
    case NetworkMessage_PlayerVariable:
    {
        if (size < PlayerVariableSize)
            break;
        auto own = UserByPlayerIndex.find(0);
        // The user is taken from the connection and not from the message, so a client can set
        // variables for its own player only. For the host's own message it is the user mapped to
        // player 0, or 0 when there is none.
        const unsigned int user = sender != NoUser ? sender : own != UserByPlayerIndex.end() ? own->second : 0;
        SetPlayerVariableProperty(user, data, size);
        // The message is built anew rather than passed on: it gets the host's own counter and the
        // real sender's id. The user lies at byte 8, the name at 12 and the value at 140.
        unsigned char message[PlayerVariableSize];
        const CNetworkMessageHeader header(NetworkMessage_PlayerVariable, NoHandle);
        std::memcpy(message, header.Bytes, HeaderSize);
        NetworkBytes::PutU32(message + 8, user);
        WriteText(message + 12, ReadText(data, 12, size));
        WriteText(message + 140, ReadText(data, 140, size));
        ServerSendMessage(message, PlayerVariableSize, TargetAllClients);
        break;
    }
    case NetworkMessage_PhysicsState:
    case NetworkMessage_VelocitySteering:
    case NetworkMessage_VelocityRotation:
    case NetworkMessage_ThrottleSteering:
        HandlePhysicsMessage(data, size, false, sender);
        break;
    case NetworkMessage_StringVariable:
    case NetworkMessage_BoolVariable:
    {
        CIndexedString name;
        CString text;
        bool flag = false;
        // Only a message that was stored is passed on. The name and value sent to the clients are
        // the cleaned ones returned here, so host and clients file the same words.
        if (!StoreVariableMessage(data, size, senderIndex, false, name, text, flag))
            break;
        const unsigned int user = sender != NoUser ? sender : 0;
        if (data[0] == NetworkMessage_StringVariable)
            SendNetworkClientVariable(name, text, user);
        else
            SendNetworkClientVariable(name, flag, user);
        break;
    }
    default:
        break;
    }
}

bool CGameComponent_Network::StoreVariableMessage(const unsigned char* data, unsigned size, int playerIndex,
                                                  bool asServerVariable, CIndexedString& name, CString& text,
                                                  bool& flag)
{
    const bool isString = data[0] == NetworkMessage_StringVariable;
    // The size is tested before any field is read. An index below 0 means the user has no player,
    // which matters only when the variable is not the server's.
    if (size < (isString ? StringVariableSize : BoolVariableSize) || (!asServerVariable && playerIndex < 0))
        return false;
    // The name follows the user id, so it starts at byte 12 in a string message and at 16 in a
    // bool message. One that cleans down to nothing is refused, as it could not be looked up
    // again.
    name = VariableName(ReadText(data, isString ? 12 : 16, size));
    if (name.GetString().empty())
        return false;
    if (isString)
        text = NetworkText::Shown(ReadText(data, 140, size));
    else
        flag = data[8] != 0;
    // SetNetworkClientVariable takes the same lock again, so it must stay one that a thread can
    // take while already holding it.
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    if (asServerVariable)
    {
        if (isString)
            ServerVariables.Strings[name] = text;
        else
            ServerVariables.Bools[name] = flag;
    }
    else if (isString)
        SetNetworkClientVariable(static_cast<unsigned int>(playerIndex), name, text);
    else
        SetNetworkClientVariable(static_cast<unsigned int>(playerIndex), name, flag);
    return true;
}

void CGameComponent_Network::SetPlayerVariableProperty(unsigned int user, const unsigned char* data, unsigned size)
{
    const int index = GetPlayerIndexOfUser(user);
    CGameComponent_PlayerManager* players = Players();
    CPlayer* player = index >= 0 && players ? players->GetPlayer(static_cast<unsigned int>(index)) : nullptr;
    // The name is reduced to one word before it joins the path, so a peer can write only directly
    // below its own player: "colour" for index 2 becomes "players.2.colour". An unknown user or an
    // empty name changes nothing.
    const CString name = NetworkText::LevelKey(ReadText(data, 12, size));
    if (!player || name.empty() || !CGameFramework::Game)
        return;
    CGameFramework::Game->GetGameProperties().SetProperty(CString::Printf("players.%d.", index) + name,
                                                          CProperty_String(NetworkText::Shown(ReadText(data, 140, size))));
    players->NotifyPlayerModified(*player);
}

void CGameComponent_Network::ClientCreateObject(const unsigned char* data)
{
    const unsigned int handle = HandleOf(data);
    CWorld* world = CGameFramework::Game ? CGameFramework::Game->GetCurrentWorld() : nullptr;
    // Without a current world there is nowhere to put the object, and the message is dropped. This
    // is why world messages are held while a level loads.
    if (handle == NoHandle || !world)
        return;
    CResourceObject_ObjectTemplate* objectTemplate = LoadTemplate(ReadText(data, HeaderSize, CreateObjectSize));
    if (!objectTemplate)
        return;
    CWorldObjectBase* object = CWorldObjectBase::CreateWorldObjectFromTemplate(objectTemplate);
    if (!object)
        return;
    // The client uses the host's numbering, so the table grows to fit: handle 5 in an empty table
    // makes six slots and leaves 0 to 4 empty. Handles are below 0xFFFF here, which bounds the
    // growth.
    if (NetworkObjects.size() < handle + 1)
        NetworkObjects.resize(handle + 1);
    // Clears the counters as well, so the new object does not inherit those of the slot's former
    // one.
    NetworkObjects[handle].Reset();
    NetworkObjects[handle].Object = object;
    object->GetNetworkHandle() = static_cast<int>(handle);
    // Added last, when the slot and the object's handle already agree, so that code run by the
    // adding can use both.
    world->AddObject(*object, true);
}

void CGameComponent_Network::ClientRemoveObject(unsigned int handle)
{
    if (handle >= NetworkObjects.size())
        return;
    // The last owner letting go destroys it.
    CSmartPointer<CObjectBase> object(NetworkObjects[handle].Object.Get());
    if (!object)
        return;
    // The slot is emptied before the player and the world let go, so a message handled later finds
    // no object under this handle.
    NetworkObjects[handle].Reset();
    if (!object->GetClass().IsA(Class_CWorldObjectBase))
        return;
    auto* worldObject = static_cast<CWorldObjectBase*>(object.Get());
    // A player's object: the player lets go of it, so that it really goes.
    if (CGameComponent_PlayerManager* players = Players())
        if (CPlayer* player = players->GetPlayerFromWorldObject(*worldObject))
        {
            // The player manager works by index, and a player it does not know gives an index
            // below 0.
            const int index = players->GetPlayerIndex(player);
            if (index >= 0)
                players->SetPlayerWorldObject(static_cast<unsigned int>(index), nullptr);
        }
    if (CWorld* world = worldObject->GetWorld())
        world->RemoveObject(*worldObject, true, false);
}

void CGameComponent_Network::ClientSetPlayerObject(const unsigned char* data, unsigned int handle)
{
    const int index = GetPlayerIndexOfUser(NetworkBytes::GetU32(data + 8));
    CGameComponent_PlayerManager* players = Players();
    if (handle >= NetworkObjects.size() || index < 0 || !players)
        return;
    // A handle within the table whose slot holds no world object passes null, which takes the
    // player's present object away.
    players->SetPlayerWorldObject(static_cast<unsigned int>(index), GetReplicatedObject(handle));
}

void CGameComponent_Network::ClientShowScreen(const unsigned char* data, unsigned size)
{
    CUIManager* ui = CGameFramework::StaticGetUIManager();
    if (!ui)
        return;
    const CSmartPointer<CResourceObject_ObjectTemplate> screenTemplate = LoadTemplate(ReadText(data, HeaderSize, size));
    // The template's own object is tested before anything is built, so a path to some other kind
    // of template creates nothing.
    if (!screenTemplate || !screenTemplate->TemplateObject ||
        !screenTemplate->TemplateObject->GetClass().IsA(Class_CUIScreen))
        return;
    // The screen current before this one is the one that gives way; the new one is current once shown.
    CWeakPointer<CUIScreen> before(ui->GetCurrentScreen());
    CUIScreen* screen = CUIManager::NewScreenFromTemplate(screenTemplate.Get(), Class_CUIScreen);
    if (!screen)
        return;
    // Both screens are watched through weak pointers, as showing the new one may close or destroy
    // either. The old one is closed only if it still exists and is not the screen just shown.
    CWeakPointer<CUIScreen> shown(screen);
    ui->ShowScreen(*screen, CString(), -1, false);
    if (before && before.Get() != shown.Get())
        ui->CloseScreen(*before.Get());
}

void CGameComponent_Network::HandlePhysicsMessage(const unsigned char* data, unsigned size, bool asClient,
                                                  unsigned int sender)
{
    const unsigned char id = data[0];
    // A size of 0 means the id is not one handled as physics. Passing this test is also what makes
    // the id fit to index LastCounter below.
    const unsigned int needed = AppliedMessageSize(id);
    // A datagram shorter than its id's layout would be read past its end.
    if (needed == 0 || size < needed)
        return;
    // Only the host drives a car from a client's controls.
    if (id == NetworkMessage_ThrottleSteering && asClient)
        return;
    const unsigned int handle = HandleOf(data);
    if (handle >= NetworkObjects.size())
        return;
    // Refused before its counter is taken, so a poisoned message cannot also hold back the good ones after it.
    if (!IsMessageFinite(data, size))
    {
        if (NonFiniteDropped++ == 0)
            CLogOutput::Printf("WARNING: Network: dropped a physics message (id %u, object %u) holding a value that is "
                               "not a finite number; later ones are dropped and counted without a line\n",
                               static_cast<unsigned int>(id), handle);
        return;
    }
    CSmartPointer<CWorldObjectBase> object(GetReplicatedObject(handle));
    // A player drives only its own car; checked before the counter too, so another's message holds nothing back.
    if (sender != NoUser)
    {
        // The sender must have a player, and that player's world object must be the one the handle
        // names. On the client side the sender is left at NoUser and this test is skipped, because
        // the host may move any object.
        auto player = PlayersByUser.find(sender);
        if (!object || player == PlayersByUser.end() || !player->second || player->second->GetWorldObject() != object)
        {
            if (NotOwnedDropped++ == 0)
                CLogOutput::Printf("WARNING: Network: dropped a physics message (id %u, object %u) from user %u, "
                                   "whose player does not own that object; later ones are dropped and counted "
                                   "without a line\n",
                                   static_cast<unsigned int>(id), handle, sender);
            return;
        }
    }
    CNetworkObjectInfo& record = NetworkObjects[handle];
    const unsigned int counter = NetworkBytes::GetU32(data + 4);
    unsigned int& last = record.LastCounter[id];
    // Datagrams can overtake each other, so one older than the last applied is dropped: after 40,
    // a 38 is refused while 40 and 43 pass. Each id has its own counter, so a steering message
    // does not make a slightly older physics state count as late.
    if (counter < last)
        return;
    last = counter;
    if (!object)
        return;
    if (id == NetworkMessage_ThrottleSteering)
    {
        // Controls beyond full would drive the car to positions that are no number at all.
        if (CObjectComponent_Physics* physics = object->GetPhysicsComponent())
        {
            // Limits each control to -1 to 1: 1.7 becomes 1 and -3 becomes -1. The earlier finite
            // test is still needed, because std::min(1.0f, x) gives 1 for a NaN, which would be
            // full throttle.
            physics->SetThrottle(std::max(-1.0f, std::min(1.0f, NetworkBytes::GetFloat(data + 8))));
            physics->SetSteering(std::max(-1.0f, std::min(1.0f, NetworkBytes::GetFloat(data + 12))));
        }
        return;
    }
    // Set when the object belongs to a registered player who is not local. It is passed on so that
    // the physics code can tell such an object from the rest.
    bool remotePlayerObject = false;
    if (CGameComponent_PlayerManager* players = Players())
        for (unsigned int i = 0; i < players->GetNumPlayers(); ++i)
            if (CPlayer* player = players->GetPlayer(i))
                if (player->GetWorldObject() == object.Get() && !player->IsLocal())
                    remotePlayerObject = true;
    CObjectComponent_Physics::ApplyNetworkMessage(*object, data, size, asClient, remotePlayerObject);
}

unsigned int CGameComponent_Network::AppliedMessageSize(unsigned char id)
{
    // Throttle and steering are applied in this component rather than by ApplyNetworkMessage, so
    // their size is known here; the physics component answers for the other ids.
    return id == NetworkMessage_ThrottleSteering ? ThrottleSteeringSize
                                                 : CObjectComponent_Physics::GetNetworkMessageSize(id);
}

bool CGameComponent_Network::IsMessageFinite(const unsigned char* data, unsigned size)
{
    if (data[0] != NetworkMessage_ThrottleSteering)
        return CObjectComponent_Physics::IsNetworkMessageFinite(data, size);
    // Reads bytes 8 to 15 without a test of its own, so the size must have been checked against
    // AppliedMessageSize before the call.
    return std::isfinite(NetworkBytes::GetFloat(data + 8)) && std::isfinite(NetworkBytes::GetFloat(data + 12));
}

void CGameComponent_Network::DeliverObjectMessage(const unsigned char* data, unsigned size)
{
    const unsigned int handle = HandleOf(data);
    if (handle >= NetworkObjects.size())
        return;
    // Held across the call: a receiver may remove the object or drop its replication.
    CSmartPointer<CObjectBase> object(NetworkObjects[handle].Object.Get());
    // An empty slot is no error: the message may concern an object that has since been removed.
    if (!object)
        return;
    CSmartPointer<CMessage_Network> message(new CMessage_Network(Class_CMessage_Network.GetUniqueObjectName()));
    message->Data = data;
    message->Size = size;
    object->HandleMessage(*message);
}

// [SECTION] Users and players

int CGameComponent_Network::GetPlayerIndexOfUser(unsigned int user) const
{
    // -1 stands for a user without a player; callers test for it before they use the index as
    // unsigned.
    auto found = PlayerIndexByUser.find(user);
    return found == PlayerIndexByUser.end() ? -1 : static_cast<int>(found->second);
}

// Searches the map by value, so the cost grows with the number of users. A player no user is
// mapped to gives NoUser.
unsigned int CGameComponent_Network::GetPlayerID(const CPlayer& player) const
{
    for (const auto& entry : PlayersByUser)
        if (entry.second.Get() == &player)
            return entry.first;
    return NoUser;
}

void CGameComponent_Network::MapUser(unsigned int user, CPlayer& player, unsigned int index)
{
    // The three maps describe one relation and must change together. PlayersByUser is the one the
    // other two can be rebuilt from, since a player stays the same object while its index can
    // move.
    PlayersByUser[user] = &player;
    PlayerIndexByUser[user] = index;
    UserByPlayerIndex[index] = user;
    CGameComponent_PlayerManager* players = Players();
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    // Gives each registered player a slot for its variables, so that reading or erasing by index
    // meets the right player. The list only grows here; UserLeft takes slots out.
    if (players && ClientVariables.size() < players->GetNumPlayers())
        ClientVariables.resize(players->GetNumPlayers());
}

void CGameComponent_Network::UnmapUser(unsigned int user)
{
    // The index has to be looked up before the user is erased, as it is the key into the reverse
    // map.
    auto index = PlayerIndexByUser.find(user);
    if (index != PlayerIndexByUser.end())
        UserByPlayerIndex.erase(index->second);
    PlayerIndexByUser.erase(user);
    PlayersByUser.erase(user);
}

void CGameComponent_Network::RebuildIndexMaps()
{
    // Needed after a player was unregistered, because the players behind it move down: when index
    // 1 leaves, the user at index 2 must be found at 1. Users whose player is no longer registered
    // are dropped from all three maps.
    PlayerIndexByUser.clear();
    UserByPlayerIndex.clear();
    CGameComponent_PlayerManager* players = Players();
    for (auto entry = PlayersByUser.begin(); entry != PlayersByUser.end();)
    {
        const int index = players ? players->GetPlayerIndex(entry->second.Get()) : -1;
        if (index < 0)
        {
            // erase returns the next entry, so the loop goes on without touching the iterator that
            // has just become invalid.
            entry = PlayersByUser.erase(entry);
            continue;
        }
        PlayerIndexByUser[entry->first] = static_cast<unsigned int>(index);
        UserByPlayerIndex[static_cast<unsigned int>(index)] = entry->first;
        ++entry;
    }
}

void CGameComponent_Network::OnServerNewUser(unsigned int user, const CString& name)
{
    CGameComponent_PlayerManager* players = Players();
    if (!players)
        return;
    CPlayer* player = nullptr;
    // The first user while none is mapped is the host's own loopback client: the host's player.
    if (PlayersByUser.empty())
        player = players->GetPlayer(0);
    // Later users get a new player that is not local. So does the first one if no player 0 exists
    // yet.
    if (!player)
        player = players->CreateNewPlayer(NetworkText::Shown(name), false);
    if (!player)
        return;
    const int index = players->GetPlayerIndex(player);
    if (index < 0)
        return;
    MapUser(user, *player, static_cast<unsigned int>(index));
    // Brings the newcomer up to date. The values go to all clients, so those already in the game
    // receive them once more and store the same values again.
    SendAllNetworkVariables(TargetAllClients);
}

void CGameComponent_Network::OnNewUser(unsigned int user, const CString& name)
{
    CGameComponent_PlayerManager* players = Players();
    // On a host OnServerNewUser has already made the player. A user already mapped, which includes
    // the client's own, must not get a second one.
    if (Server || !players || PlayersByUser.count(user))
        return;
    CPlayer* player = players->CreateNewPlayer(CString("newplayer"), false);
    if (!player)
        return;
    const int index = players->GetPlayerIndex(player);
    if (index < 0)
        return;
    players->SetPlayerName(index, NetworkText::Shown(name));
    MapUser(user, *player, static_cast<unsigned int>(index));
}

void CGameComponent_Network::OnNewUserMe(unsigned int user)
{
    CGameComponent_PlayerManager* players = Players();
    CPlayer* player = players ? players->GetPlayer(0) : nullptr;
    // The client's own user takes over the existing player 0 instead of a new one. A host's is
    // mapped by OnServerNewUser.
    if (Server || !player)
        return;
    MapUser(user, *player, 0);
}

void CGameComponent_Network::OnSetUserName(unsigned int user, const CString& name)
{
    auto found = PlayersByUser.find(user);
    CPlayer* player = found == PlayersByUser.end() ? nullptr : found->second.Get();
    // A name for a user not yet mapped is ignored; the player gets its name from the event that
    // creates it.
    if (!player)
        return;
    player->SetDisplayName(NetworkText::Shown(name));
    if (CGameComponent_PlayerManager* players = Players())
        players->NotifyPlayerModified(*player);
}

void CGameComponent_Network::OnUserDisconnected(unsigned int user)
{
    UserLeft(user, false);
}

void CGameComponent_Network::OnServerUserDisconnected(unsigned int user)
{
    UserLeft(user, true);
}

void CGameComponent_Network::UserLeft(unsigned int user, bool asServer)
{
    auto found = PlayersByUser.find(user);
    if (found == PlayersByUser.end())
    {
        CLogOutput::Printf("%s : Trying to disconnect user (%d) who is not regisetered - probable coding error\n",
                           asServer ? "OnServerUserDisconnected" : "OnUserDisconnected", static_cast<int>(user));
        return;
    }
    // Held because unregistering may let go of the last other reference, and the player is still
    // used below. The index is likewise read before UnmapUser erases it.
    const CSmartPointer<CPlayer> player(found->second.Get());
    const int index = GetPlayerIndexOfUser(user);
    UnmapUser(user);
    CGameComponent_PlayerManager* players = Players();
    // The host's own player stays whoever leaves.
    const bool remove = player && players && (!asServer || index > 0);
    // Only the server takes the object out of the world. A client leaves it in place until the
    // host's remove message arrives. The object is fetched before the player is unregistered,
    // while the player still knows it.
    const CSmartPointer<CWorldObjectBase> object(remove && asServer ? player->GetWorldObject() : nullptr);
    if (remove)
    {
        players->UnregisterPlayer(*player);
        // The variables of later players move down with them.
        CThreadCriticalSection::CScopedLock hold(NetworkLock);
        // For example, with variables for the host, A and B, the departure of A moves B's from
        // slot 2 to slot 1, just as its player index moves.
        if (index >= 0 && static_cast<size_t>(index) < ClientVariables.size())
            ClientVariables.erase(ClientVariables.begin() + index);
    }
    // Must follow the unregistering, since it reads the new indices from the player manager.
    RebuildIndexMaps();
    if (!object)
        return;
    // Read before the object leaves the world, in case leaving changes it. A negative handle means
    // the object was not replicated, so the clients have nothing to remove.
    const int handle = object->GetNetworkHandle();
    if (CWorld* world = object->GetWorld())
        world->RemoveObject(*object, true, false);
    if (handle >= 0)
        RemoveNetworkObject(static_cast<unsigned int>(handle));
}

void CGameComponent_Network::RemoveRemotePlayers()
{
    CGameComponent_PlayerManager* players = Players();
    // The players are gathered and held first, because clearing the maps below would lose track of
    // them. By the time they are unregistered the maps are empty, so anything that reacts finds no
    // stale user. Local players stay registered and only lose their mapping.
    std::vector<CSmartPointer<CPlayer>> leaving;
    for (const auto& entry : PlayersByUser)
        if (CPlayer* player = entry.second.Get())
            if (!player->IsLocal())
                leaving.emplace_back(player);
    PlayersByUser.clear();
    PlayerIndexByUser.clear();
    UserByPlayerIndex.clear();
    if (players)
        for (const CSmartPointer<CPlayer>& player : leaving)
            if (player && players->IsPlayerRegistered(*player))
                players->UnregisterPlayer(*player);
}

void CGameComponent_Network::OnServerDisconnected()
{
    RemoveRemotePlayers();
    ShowOkBox(CString("Server disconnected"));
}

// [SECTION] Match-maker

void CGameComponent_Network::RegisterServer(const CString& text)
{
    // ExternallyVisible is found out in StartServer, so a server registered before it was started
    // would be announced with an old value.
    MatchMaker.Register(MatchMakerAddress, CGameFramework::Game ? CGameFramework::Game->GameName : CString(),
                        GetServerName(), text, ExternallyVisible);
}

void CGameComponent_Network::UpdateRegisteredServer()
{
    MatchMaker.UpdateRegistered();
}

void CGameComponent_Network::UnregisterServer()
{
    MatchMaker.Unregister();
}

CString CGameComponent_Network::GetIPAddress()
{
    return MatchMaker.GetIPAddress();
}

bool CGameComponent_Network::GetVisibleIPAndPort()
{
    // A missing setting is passed on as an empty server name.
    CProperty* server = CGameFramework::Game ? CGameFramework::Game->GetGameProperties().GetProperty(
                                                   CString("settings.network.stunserver"), PropertyType_Null)
                                             : nullptr;
    return MatchMaker.FindVisibleAddress(server ? server->ToString() : CString(), static_cast<unsigned short>(Port));
}

CString CGameComponent_Network::StaticGetDiscoveryMultiCastGroup()
{
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    // The default group is used when the game has no network component to ask.
    return network ? network->GetDiscoveryMultiCastGroup() : CString("226.123.87.21");
}

// [SECTION] Network variables

void CGameComponent_Network::ClearNetworkVariables()
{
    // The tables are emptied, but the list keeps its length, so each player still has its slot
    // afterwards.
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    ServerVariables = CNetworkVariables();
    for (CNetworkVariables& variables : ClientVariables)
        variables = CNetworkVariables();
}

void CGameComponent_Network::MirrorClientVariable(unsigned int player, const CIndexedString& name, bool value)
{
    // Copies the value into the game's properties, for instance as "players.1.network.ready",
    // where code that reads properties can find it without asking this component.
    if (CGameFramework::Game)
        CGameFramework::Game->GetGameProperties().SetProperty(
            CString::Printf("players.%u.network.", player) + name.GetString(), CProperty_Bool(value));
}

void CGameComponent_Network::MirrorClientVariable(unsigned int player, const CIndexedString& name,
                                                  const CString& value)
{
    if (CGameFramework::Game)
        CGameFramework::Game->GetGameProperties().SetProperty(
            CString::Printf("players.%u.network.", player) + name.GetString(), CProperty_String(value));
}

template <class Value>
void CGameComponent_Network::SetNetworkVariableIn(std::map<CIndexedString, Value>& serverTable,
                                                  const CIndexedString& name, const Value& value)
{
    // The mode decides whose variable this is: while hosting it goes into the server's table, and
    // on a client it becomes a variable of its own player 0. With no game nothing is stored, and
    // SendVariableMessage sends nothing either.
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    if (NetworkMode == NetworkMode_Host || NetworkMode == NetworkMode_ClientServer)
        serverTable[name] = value;
    else if (NetworkMode == NetworkMode_Client)
        SetNetworkClientVariable(0, name, value);
    SendNetworkVariable(name, value);
}

void CGameComponent_Network::SetNetworkVariable(const CIndexedString& name, bool value)
{
    SetNetworkVariableIn(ServerVariables.Bools, name, value);
}

void CGameComponent_Network::SetNetworkVariable(const CIndexedString& name, const CString& value)
{
    SetNetworkVariableIn(ServerVariables.Strings, name, value);
}

template <class Value> void CGameComponent_Network::SetOwnClientVariable(const CIndexedString& name, const Value& value)
{
    // Stores the value under player 0, the local player, and then sends it. From a client the id
    // sent is 0 and has no effect, since the host files the variable under the connection it came
    // from.
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    SetNetworkClientVariable(0, name, value);
    // From the host it goes out under the host's own user id, so clients file it under the host's player rather than
    // among the server's variables.
    auto own = UserByPlayerIndex.find(0);
    SendNetworkClientVariable(name, value, Server && own != UserByPlayerIndex.end() ? own->second : 0);
}

void CGameComponent_Network::SetNetworkClientVariable(const CIndexedString& name, const CString& value)
{
    SetOwnClientVariable(name, value);
}

void CGameComponent_Network::SetNetworkClientVariable(const CIndexedString& name, bool value)
{
    SetOwnClientVariable(name, value);
}

template <class Value>
void CGameComponent_Network::SetClientVariableIn(std::map<CIndexedString, Value> CNetworkVariables::*table,
                                                 unsigned int player, const CIndexedString& name, const Value& value)
{
    // The member pointer picks the bool or the string table, so both kinds share this code. The
    // lock stays held while listeners are told, so a listener on this thread that reads a variable
    // takes it a second time.
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    // An index beyond the list makes room for itself: player 3 with one slot present extends the
    // list to four.
    if (ClientVariables.size() < player + 1)
        ClientVariables.resize(player + 1);
    (ClientVariables[player].*table)[name] = value;
    MirrorClientVariable(player, name, value);
    CGameComponent_PlayerManager* players = Players();
    if (CPlayer* found = players ? players->GetPlayer(player) : nullptr)
        players->NotifyPlayerModified(*found);
}

// With a player index the value is stored and mirrored on this machine only. The overloads without
// an index also send it, which is why handlers of received messages use this one and do not echo
// what they were sent.
void CGameComponent_Network::SetNetworkClientVariable(unsigned int player, const CIndexedString& name, bool value)
{
    SetClientVariableIn(&CNetworkVariables::Bools, player, name, value);
}

void CGameComponent_Network::SetNetworkClientVariable(unsigned int player, const CIndexedString& name,
                                                      const CString& value)
{
    SetClientVariableIn(&CNetworkVariables::Strings, player, name, value);
}

void CGameComponent_Network::SendVariableMessage(unsigned char* data, unsigned size)
{
    // A host sends to all clients and a client to its host alone, which then passes the value on.
    // In any other mode nothing is sent.
    if (NetworkMode == NetworkMode_Host || NetworkMode == NetworkMode_ClientServer)
        ServerReliableSendMessage(data, size, TargetAllClients);
    else if (NetworkMode == NetworkMode_Client)
        ClientReliableSendMessage(data, size, TargetHost);
}

void CGameComponent_Network::SendNetworkVariable(const CIndexedString& name, bool value)
{
    // User 0 tells the receiving client to file the value among the server's variables.
    SendNetworkClientVariable(name, value, 0);
}

void CGameComponent_Network::SendNetworkVariable(const CIndexedString& name, const CString& value)
{
    SendNetworkClientVariable(name, value, 0);
}

void CGameComponent_Network::SendNetworkClientVariable(const CIndexedString& name, bool value, unsigned int user)
{
    // Zeroed because bytes 9 to 11, between the flag and the user id, are not written below and
    // would otherwise carry stack contents.
    unsigned char message[BoolVariableSize] = {};
    const CNetworkMessageHeader header(NetworkMessage_BoolVariable, NoHandle);
    std::memcpy(message, header.Bytes, HeaderSize);
    message[8] = value ? 1 : 0;
    NetworkBytes::PutU32(message + 12, user);
    WriteText(message + 16, name.GetString());
    SendVariableMessage(message, BoolVariableSize);
}

void CGameComponent_Network::SendNetworkClientVariable(const CIndexedString& name, const CString& value,
                                                       unsigned int user)
{
    // Needs no clearing: the header, the user at byte 8, the name at 12 and the value at 140
    // follow each other without a gap, and WriteText fills its whole field. The offsets must match
    // those in StoreVariableMessage.
    unsigned char message[StringVariableSize];
    const CNetworkMessageHeader header(NetworkMessage_StringVariable, NoHandle);
    std::memcpy(message, header.Bytes, HeaderSize);
    NetworkBytes::PutU32(message + 8, user);
    WriteText(message + 12, name.GetString());
    WriteText(message + 140, value);
    SendVariableMessage(message, StringVariableSize);
}

void CGameComponent_Network::SendAllNetworkVariables(unsigned int)
{
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    // Copies: sending may not change the tables, but a walk over a copy cannot be broken by it either.
    const CNetworkVariables server = ServerVariables;
    for (const auto& entry : server.Bools)
        SendNetworkVariable(entry.first, entry.second);
    for (const auto& entry : server.Strings)
        SendNetworkVariable(entry.first, entry.second);
    const std::vector<CNetworkVariables> clients = ClientVariables;
    for (size_t i = 0; i < clients.size(); ++i)
    {
        // Variables travel under a user id, so a player slot without a user is skipped. The host's
        // own player is sent under its loopback user.
        auto user = UserByPlayerIndex.find(static_cast<unsigned int>(i));
        if (user == UserByPlayerIndex.end())
            continue;
        for (const auto& entry : clients[i].Bools)
            SendNetworkClientVariable(entry.first, entry.second, user->second);
        for (const auto& entry : clients[i].Strings)
            SendNetworkClientVariable(entry.first, entry.second, user->second);
    }
}

bool CGameComponent_Network::GetNetworkServerBoolVariable(const CIndexedString& name) const
{
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    auto found = ServerVariables.Bools.find(name);
    // A variable that was not set reads as false, so callers cannot tell it from one set to false.
    return found != ServerVariables.Bools.end() && found->second;
}

CString CGameComponent_Network::GetNetworkServerStringVariable(const CIndexedString& name) const
{
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    auto found = ServerVariables.Strings.find(name);
    return found != ServerVariables.Strings.end() ? found->second : CString();
}

bool CGameComponent_Network::GetNetworkClientBoolVariable(unsigned int player, const CIndexedString& name) const
{
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    // A player may exist before its slot does, so an index past the list reads as not set instead
    // of failing.
    if (player >= ClientVariables.size())
        return false;
    auto found = ClientVariables[player].Bools.find(name);
    return found != ClientVariables[player].Bools.end() && found->second;
}

CString CGameComponent_Network::GetNetworkClientStringVariable(unsigned int player, const CIndexedString& name) const
{
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    if (player >= ClientVariables.size())
        return CString();
    auto found = ClientVariables[player].Strings.find(name);
    return found != ClientVariables[player].Strings.end() ? found->second : CString();
}

bool CGameComponent_Network::GetNetworkClientVariableSynced(const CIndexedString& name, bool value) const
{
    CGameComponent_PlayerManager* players = Players();
    // With no players there is nobody to disagree, so the answer is true; the same holds when all
    // players are local.
    if (!players)
        return true;
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    for (unsigned int i = 0; i < players->GetNumPlayers(); ++i)
    {
        CPlayer* player = players->GetPlayer(i);
        if (!player || player->IsLocal())
            continue;
        // A remote player who has not set the variable counts as false. Waiting for true therefore
        // needs a value from each remote player, while asking for false succeeds even if none has
        // sent one. The getter takes the lock again, under the one held here so that the values
        // cannot change between players.
        if (GetNetworkClientBoolVariable(i, name) != value)
            return false;
    }
    return true;
}
