#pragma once
// The network game component: hosts a game (a server plus a loopback client for the host's own player) or joins one,
// maps network users to players, replicates world objects from the host to the clients, carries the game messages of
// physics, vehicles and racing, and keeps the network variables the lobby screens agree on.
//
// Received messages are claims: one shorter than its id's layout, one naming a user without a player, a physics value
// that is not finite, a client's physics message for an object other than its own player's, a template path outside
// "resources/" or an out-of-order physics counter are dropped. A client's throttle and steering are held to -1..1.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"
#include "framework/math/Vector.h"
#include "framework/math/Quaternion.h"
#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/network/MatchMaker.h"
#include "framework/network/NetworkClient.h"
#include "framework/network/NetworkServer.h"

#include <atomic>
#include <cstring>
#include <map>
#include <vector>

class CWorldObjectBase;
class CObjectBase;
class CGameComponent_PlayerManager;
class CNetworkServer;
class CNetworkClient;

// Little-endian fields of game messages, written and read byte by byte.
namespace NetworkBytes
{
inline void PutU32(unsigned char* data, unsigned int value)
{
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<unsigned char>(value >> (8 * i));
}
inline unsigned int GetU32(const unsigned char* data)
{
    return static_cast<unsigned int>(data[0]) | (static_cast<unsigned int>(data[1]) << 8) |
           (static_cast<unsigned int>(data[2]) << 16) | (static_cast<unsigned int>(data[3]) << 24);
}
inline void PutFloat(unsigned char* data, float value)
{
    unsigned int bits = 0;
    std::memcpy(&bits, &value, 4);
    PutU32(data, bits);
}
inline float GetFloat(const unsigned char* data)
{
    const unsigned int bits = GetU32(data);
    float value = 0.0f;
    std::memcpy(&value, &bits, 4);
    return value;
}
inline void PutVector(unsigned char* data, const C3DVector& v)
{
    PutFloat(data, v.X);
    PutFloat(data + 4, v.Y);
    PutFloat(data + 8, v.Z);
}
inline C3DVector GetVector(const unsigned char* data)
{
    return C3DVector(GetFloat(data), GetFloat(data + 4), GetFloat(data + 8));
}
inline void PutQuaternion(unsigned char* data, const CQuaternion& q)
{
    PutFloat(data, q.X);
    PutFloat(data + 4, q.Y);
    PutFloat(data + 8, q.Z);
    PutFloat(data + 12, q.W);
}
inline CQuaternion GetQuaternion(const unsigned char* data)
{
    return CQuaternion(GetFloat(data), GetFloat(data + 4), GetFloat(data + 8), GetFloat(data + 12));
}
} // namespace NetworkBytes

class CGameComponent_Network : public CGameComponent,
                               public CPlayerEventListener,
                               public CNetworkSystemEventListener
{
public:
    DECLARE_OBJECT_CLASS()

    // [SECTION] Modes, messages and their layout
    enum ENetworkMode
    {
        NetworkMode_None = 0,
        NetworkMode_Client = 1,
        NetworkMode_Host = 2,
        NetworkMode_ClientServer = 3
    };

    // The NetworkMessageID_* names are the older spellings of the same ids, kept for the physics and racing senders.
    enum ENetworkMessageID
    {
        NetworkMessage_CreateObject = 0,
        NetworkMessage_RemoveObject = 1,
        NetworkMessage_SetPlayerObject = 2,
        NetworkMessage_PlayerVariable = 3,
        NetworkMessage_WorldFile = 4,
        NetworkMessage_ShowScreen = 5,
        NetworkMessage_ObjectMessage = 6,
        NetworkMessage_PhysicsState = 10,
        NetworkMessage_VelocitySteering = 11,
        NetworkMessage_VelocityRotation = 12,
        NetworkMessage_ThrottleSteering = 13,
        NetworkMessage_StringVariable = 30,
        NetworkMessage_BoolVariable = 31,

        NetworkMessageID_ObjectMessage = NetworkMessage_ObjectMessage,
        NetworkMessageID_PhysicsState = NetworkMessage_PhysicsState,
        NetworkMessageID_VelocitySteering = NetworkMessage_VelocitySteering,
        NetworkMessageID_VelocityRotation = NetworkMessage_VelocityRotation,
        NetworkMessageID_ThrottleSteering = NetworkMessage_ThrottleSteering
    };
    static constexpr unsigned int MessageIdCount = 34;

    static constexpr unsigned int HeaderSize = 8;
    // Text fields: NUL-terminated, at most 127 characters.
    static constexpr unsigned int TextFieldSize = 128;
    static constexpr unsigned int CreateObjectSize = 136;
    static constexpr unsigned int RemoveObjectSize = 8;
    static constexpr unsigned int SetPlayerObjectSize = 12;
    static constexpr unsigned int PlayerVariableSize = 268;
    static constexpr unsigned int StringVariableSize = 268;
    static constexpr unsigned int BoolVariableSize = 144;
    // Header, throttle, steering.
    static constexpr unsigned int ThrottleSteeringSize = 16;

    static constexpr unsigned int TargetAllClients = 0xFFFF;
    static constexpr unsigned int TargetHost = 0xFFFE;
    static constexpr unsigned int NoHandle = 0xFFFF;
    static constexpr unsigned int NoUser = 0xFFFFFFFF;
    static constexpr unsigned int DefaultGamePort = 5678;

    // The 8-byte header of a game message: the id, a zero byte, the handle's low 16 bits and the next value of the
    // running message counter.
    struct CNetworkMessageHeader
    {
        CNetworkMessageHeader(ENetworkMessageID id, const unsigned& handle);
        unsigned char Bytes[HeaderSize];
    };

    // One replicated object and the last counter accepted per message id.
    struct CNetworkObjectInfo
    {
        CNetworkObjectInfo() { Reset(); }
        void Reset();
        CWeakPointer<CObjectBase> Object;
        unsigned int LastCounter[MessageIdCount];
    };

    struct CNetworkVariables
    {
        std::map<CIndexedString, CString> Strings;
        std::map<CIndexedString, bool> Bools;
    };

    // A send made while no network system is attached (tests set the mode directly): kept for the test to read.
    struct COutgoingMessage
    {
        std::vector<unsigned char> Data;
        unsigned int Target = 0;
        bool FromHost = false;
        bool Reliable = false;
    };
    static constexpr size_t MaxCapturedMessages = 4096;

    explicit CGameComponent_Network(const CIndexedString& name);
    ~CGameComponent_Network() override;

    ENetworkMode GetNetworkMode() const { return NetworkMode; }
    // Sets the mode without a network system: sends are captured instead (tests).
    void SetNetworkMode(ENetworkMode mode);

    // [SECTION] Hosting and joining
    // Opens the game port, joins the host's own loopback client and returns once that has its id (or after the
    // handshake time-out, with the game stopped).
    void StartServer(const CString& serverName);
    void StopServer();
    // Returns true once the server has told this client its id; false when it did not answer in time.
    bool StartClient(const CString& address, unsigned int port);
    void StopClient();
    // Nothing calls it: a server that is also a client.
    void StartClientServer(const CString& serverName);
    const CString& GetServerName() const { return ServerName; }
    const CString& GetHostAddress() const { return HostAddress; }
    // The port the server listens on (the game port, or the one the system picked when that is 0).
    unsigned int GetLocalGamePort() const;
    CNetworkServer* GetServer() const { return Server.Get(); }
    CNetworkClient* GetClient() const { return Client.Get(); }

    void Update(float dt) override;
    // Every 1/30 s: the host's replicated world objects, or the local player's object on a client, send their state.
    void PostWorldUpdate(float dt) override;
    void PostGmlSerialize() override;
    bool UpdateWhenPaused() const override { return true; }

    // [SECTION] Sending
    // Unreliable from the server (0xFFFF every client, else a user id; 0xFFFE nothing) or from the client (0xFFFE the
    // server); the reliable forms take the same targets.
    void ServerSendMessage(unsigned char* data, unsigned size, unsigned target);
    void ClientSendMessage(unsigned char* data, unsigned size, unsigned target);
    void ServerReliableSendMessage(unsigned char* data, unsigned size, unsigned target);
    void ClientReliableSendMessage(unsigned char* data, unsigned size, unsigned target);
    const std::vector<COutgoingMessage>& GetOutgoingMessages() const { return Outgoing; }
    void ClearOutgoingMessages() { Outgoing.clear(); }

    // [SECTION] Replication
    // The handle of the first slot whose object is gone (its counters kept), else of a new slot; written into the
    // object.
    unsigned int RegisterObject(CObjectBase& object);
    unsigned int AddReplicatedObject(CWorldObjectBase& object) { return RegisterObject(object); }
    CWorldObjectBase* GetReplicatedObject(unsigned int handle) const;
    size_t GetNetworkObjectCount() const { return NetworkObjects.size(); }
    // Registers the object unless it has a handle, and tells every client to build it from its template; its handle.
    unsigned int ReplicateWorldObject(CWorldObjectBase& object);
    void RemoveNetworkObject(const unsigned int& handle);
    void OnPlayerAddedToWorld(CPlayer& player) override;

    // [SECTION] Received game messages
    // A client's handling of a message from the server, and the server's of one from a client. A sender of NoUser is
    // the host itself (tests); any other sender must be mapped to a player.
    void ClientHandleUserMessage(const unsigned char* data, unsigned size);
    void ServerHandleUserMessage(const unsigned char* data, unsigned size, unsigned int sender = NoUser);
    // A client that has loaded the next level waits for the host to make it current; the host makes it current first
    // and replicates its objects at once. Held from the hold until the release (once that level is current here too),
    // the messages that build, remove, assign or address replicated objects are then handled in their order, so none
    // land in the level that is going away. At MaxHeldWorldMessages the hold ends: what is held is handled then.
    void HoldWorldMessages();
    void ReleaseWorldMessages();
    bool IsHoldingWorldMessages() const { return HoldingWorldMessages; }
    size_t GetHeldWorldMessageCount() const { return HeldWorldMessages.size(); }
    static const size_t MaxHeldWorldMessages = 4096;

    // The value the next header takes.
    static unsigned int GetMessageCounter() { return MessageCounter; }
    // Physics messages dropped for holding a NaN or an infinity.
    unsigned int GetNonFiniteDroppedCount() const { return NonFiniteDropped; }
    // Physics messages dropped for naming an object that is not the sending user's player's.
    unsigned int GetNotOwnedDroppedCount() const { return NotOwnedDropped; }

    // [SECTION] Network system events
    void OnNewUser(unsigned int user, const CString& name) override;
    void OnNewUserMe(unsigned int user) override;
    void OnSetUserName(unsigned int user, const CString& name) override;
    void OnUserMessage(unsigned int user, unsigned char* data, unsigned int length) override;
    void OnUserDisconnected(unsigned int user) override;
    void OnServerDisconnected() override;
    void OnServerNewUser(unsigned int user, const CString& name) override;
    void OnServerUserMessage(unsigned int user, unsigned char* data, unsigned int length) override;
    void OnServerUserDisconnected(unsigned int user) override;

    // [SECTION] Players
    // The user id of a player, or 0xFFFFFFFF.
    unsigned int GetPlayerID(const CPlayer& player) const;
    // The player index of a user, or -1.
    int GetPlayerIndexOfUser(unsigned int user) const;
    void RemoveRemotePlayers();

    // [SECTION] Match-maker and discovery
    // The hosted game's listing on the match-maker at MatchMakerAddress, with its keep-alive thread (CMatchMaker).
    // Never called with NetworkLock held: they wait for the keep-alive thread.
    void RegisterServer(const CString& text);
    void UpdateRegisteredServer();
    void UnregisterServer();
    CString GetIPAddress();
    // The STUN test against the setting "settings.network.stunserver" (empty: no answer); true when the host can be
    // reached from outside.
    bool GetVisibleIPAndPort();
    CMatchMaker& GetMatchMaker() { return MatchMaker; }

    int GetNetworkType() const { return NetworkType; }
    unsigned int GetPort() const { return Port; }
    bool IsExternallyVisible() const { return ExternallyVisible; }
    unsigned int GetProtocolVersion() const { return 1; }
    CString GetDiscoveryMultiCastGroup() const { return DiscoveryGroup; }
    // The game's discovery group, or the default one without a network component.
    static CString StaticGetDiscoveryMultiCastGroup();

    // [SECTION] Network variables
    // The server's table when hosting, this client's own table (player 0) when a client; sent reliably.
    void SetNetworkVariable(const CIndexedString& name, bool value);
    void SetNetworkVariable(const CIndexedString& name, const CString& value);
    // Player 0's variable; from a client the server passes it on under this client's user id.
    void SetNetworkClientVariable(const CIndexedString& name, const CString& value);
    void SetNetworkClientVariable(const CIndexedString& name, bool value);
    void SetNetworkClientVariable(unsigned int player, const CIndexedString& name, bool value);
    void SetNetworkClientVariable(unsigned int player, const CIndexedString& name, const CString& value);
    bool GetNetworkServerBoolVariable(const CIndexedString& name) const;
    CString GetNetworkServerStringVariable(const CIndexedString& name) const;
    // Every player that is not local has the Boolean client variable equal to the value (true without such players).
    bool GetNetworkClientVariableSynced(const CIndexedString& name, bool value) const;
    bool GetNetworkClientBoolVariable(unsigned int player, const CIndexedString& name) const;
    CString GetNetworkClientStringVariable(unsigned int player, const CIndexedString& name) const;
    // Every variable to every peer: the server's, then each player's under its user id.
    void SendAllNetworkVariables(unsigned int target);
    // Empties the tables; the game properties already set stay.
    void ClearNetworkVariables();

    // Settings: internet play (any type but 1), the match-maker's address, external visibility, the game port.
    int NetworkType = 1;
    unsigned int Port = DefaultGamePort;
    CString MatchMakerAddress;
    bool ExternallyVisible = false;
    // How long a start waits for its id, and a stop for the goodbyes, in seconds.
    float HandshakeTimeout = 5.0f;
    float DisconnectTimeout = 2.0f;

private:
    // The typed setters' one body each: the server's own table or the client's, then the send.
    template <class Value>
    void SetNetworkVariableIn(std::map<CIndexedString, Value>& serverTable, const CIndexedString& name,
                              const Value& value);
    template <class Value> void SetOwnClientVariable(const CIndexedString& name, const Value& value);
    template <class Value>
    void SetClientVariableIn(std::map<CIndexedString, Value> CNetworkVariables::*table, unsigned int player,
                             const CIndexedString& name, const Value& value);
    void SendNetworkVariable(const CIndexedString& name, bool value);
    void SendNetworkVariable(const CIndexedString& name, const CString& value);
    void SendNetworkClientVariable(const CIndexedString& name, bool value, unsigned int user);
    void SendNetworkClientVariable(const CIndexedString& name, const CString& value, unsigned int user);
    void SendVariableMessage(unsigned char* data, unsigned size);
    // Mirrors a client variable into "players.<i>.network.<name>"; the properties stay after a stop.
    static void MirrorClientVariable(unsigned int player, const CIndexedString& name, bool value);
    static void MirrorClientVariable(unsigned int player, const CIndexedString& name, const CString& value);

    CNetworkClient* NewClient(unsigned int ip, unsigned short port) const;
    // False when the client's id did not come in time; the game is then stopped and the player told.
    bool WaitForHandshake(const CString& address, unsigned int port);
    void WaitForDisconnect();
    void DeleteSystems();
    void MapUser(unsigned int user, CPlayer& player, unsigned int index);
    void UnmapUser(unsigned int user);
    void RebuildIndexMaps();
    void UserLeft(unsigned int user, bool asServer);
    static void ShowOkBox(const CString& text);
    void ListenToPlayers();

    // To the server's or the client's system; captured when the mode is set without one.
    void Send(unsigned char* data, unsigned size, unsigned target, bool fromHost, bool reliable);
    void QueueMessage(const unsigned char* data, unsigned size, unsigned target, bool fromHost, bool reliable);
    // From a client (a sender other than NoUser) only for the sender's own player's object.
    void HandlePhysicsMessage(const unsigned char* data, unsigned size, bool asClient, unsigned int sender = NoUser);
    // The size of a message this component applies to an object (10 to 13); 0 for others.
    static unsigned int AppliedMessageSize(unsigned char id);
    static bool IsMessageFinite(const unsigned char* data, unsigned size);
    // A message of at least a header, to the object of its handle.
    void DeliverObjectMessage(const unsigned char* data, unsigned size);
    void ClientCreateObject(const unsigned char* data);
    void ClientRemoveObject(unsigned int handle);
    void ClientSetPlayerObject(const unsigned char* data, unsigned int handle);
    void ClientShowScreen(const unsigned char* data, unsigned size);
    void SetPlayerVariableProperty(unsigned int user, const unsigned char* data, unsigned size);
    // The variable of message 30 or 31 stored for the player of the user, or as the server's for user 0 (client).
    bool StoreVariableMessage(const unsigned char* data, unsigned size, int playerIndex, bool asServerVariable,
                              CIndexedString& name, CString& text, bool& flag);

    mutable CThreadCriticalSection NetworkLock;
    // Atomic: the match-maker's keep-alive thread reads it.
    std::atomic<ENetworkMode> NetworkMode{NetworkMode_None};
    // After the mode, which its keep-alive thread reads until it is joined.
    CMatchMaker MatchMaker;
    std::map<unsigned int, CWeakPointer<CPlayer>> PlayersByUser;
    std::map<unsigned int, unsigned int> PlayerIndexByUser;
    std::map<unsigned int, unsigned int> UserByPlayerIndex;
    std::vector<CNetworkObjectInfo> NetworkObjects;
    CNetworkVariables ServerVariables;
    std::vector<CNetworkVariables> ClientVariables;
    float UpdateTimer = 0.0f;
    CString IPAddress = "127.0.0.1";
    CString ServerName;
    CString HostAddress;
    CString DiscoveryGroup = "226.123.87.21";
    CSmartPointer<CNetworkServer> Server;
    CSmartPointer<CNetworkClient> Client;
    CWeakPointer<CGameComponent_PlayerManager> ListenedPlayers;

    unsigned int NonFiniteDropped = 0;
    unsigned int NotOwnedDropped = 0;
    bool HoldingWorldMessages = false;
    std::vector<std::vector<unsigned char>> HeldWorldMessages;
    std::vector<COutgoingMessage> Outgoing;
    static unsigned int MessageCounter;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_Network)
