#pragma once
// The network game component: the game traffic between a host and its clients. It knows whether the game runs as
// host or client, stamps game messages with their 8-byte header, queues the unreliable user messages for the
// transport, runs the replicated objects' network updates 30 times a second and hands received physics and object
// messages to the objects they name, dropping physics messages that are short, name no known object or come out of
// order.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/BaseString.h"
#include "framework/core/IndexedString.h"
#include "framework/core/SharedObject.h"
#include "framework/game/GameComponent.h"
#include "framework/math/Vector.h"
#include "framework/math/Quaternion.h"
#include "framework/network/MatchMaker.h"

#include <cstring>
#include <map>
#include <vector>

class CWorldObjectBase;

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

class CGameComponent_Network : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    enum ENetworkMode
    {
        NetworkMode_None = -1,
        NetworkMode_Host = 0,
        NetworkMode_Client = 1
    };

    // Message 13, the vehicle's throttle and steering, is sent by the racing game's cars; the host hands it to the
    // object's physics component. Message 6 carries bytes of an object's own to that object.
    enum ENetworkMessageID
    {
        NetworkMessageID_ObjectMessage = 6,
        NetworkMessageID_PhysicsState = 10,
        NetworkMessageID_VelocitySteering = 11,
        NetworkMessageID_VelocityRotation = 12,
        NetworkMessageID_ThrottleSteering = 13
    };
    // Header, throttle, steering.
    static const unsigned int ThrottleSteeringSize = 16;

    static const unsigned int HeaderSize = 8;
    static const unsigned int TargetAllClients = 0xFFFF;
    static const unsigned int TargetHost = 0xFFFE;

    // The 8-byte header of a game message: the id, a reserved byte left for the caller, the handle's low 16 bits and
    // the next value of the running message counter.
    struct CNetworkMessageHeader
    {
        CNetworkMessageHeader(ENetworkMessageID id, const unsigned& handle);
        unsigned char Bytes[HeaderSize];
    };

    // One queued user message for the transport.
    struct COutgoingMessage
    {
        std::vector<unsigned char> Data;
        unsigned int Target = 0;
        bool FromHost = false;
    };

    explicit CGameComponent_Network(const CIndexedString& name);

    ENetworkMode GetNetworkMode() const { return NetworkMode; }
    void SetNetworkMode(ENetworkMode mode) { NetworkMode = mode; }

    // Queue an unreliable user message from the host (to one client, or to all with 0xFFFF) or from a client (to
    // the host with 0xFFFE).
    void ServerSendMessage(unsigned char* data, unsigned size, unsigned target);
    void ClientSendMessage(unsigned char* data, unsigned size, unsigned target);
    const std::vector<COutgoingMessage>& GetOutgoingMessages() const { return Outgoing; }
    void ClearOutgoingMessages() { Outgoing.clear(); }

    // Every 1/30 s: the host's replicated world objects, or the local player's object on a client, send their state.
    void PostWorldUpdate(float dt) override;

    // The object becomes replicated under the next handle, which is written into it; its handle.
    unsigned int AddReplicatedObject(CWorldObjectBase& object);
    CWorldObjectBase* GetReplicatedObject(unsigned int handle) const;
    // Replicates the object to the clients: registered under a handle unless it has one already; its handle.
    unsigned int ReplicateWorldObject(CWorldObjectBase& object);

    // Received user messages: physics messages are checked and applied (throttle and steering on the host only); on a
    // client, an object message goes to the live object of its handle as a CMessage_Network; other ids are dropped.
    void ClientHandleUserMessage(const unsigned char* data, unsigned size);
    void ServerHandleUserMessage(const unsigned char* data, unsigned size);

    // The value the next header takes.
    static unsigned int GetMessageCounter() { return MessageCounter; }
    // Physics messages dropped for holding a NaN or an infinity.
    unsigned int GetNonFiniteDroppedCount() const { return NonFiniteDropped; }

    // [SECTION] Sessions
    // The stand-in for the transport: it keeps the role, the variable tables and the match-maker calls, and tests
    // play the peers through the Remote* hooks.
    enum ENetworkRole
    {
        NetworkRole_None = 0,
        NetworkRole_Client = 1,
        NetworkRole_Host = 2,
        NetworkRole_ClientServer = 3
    };

    int GetRole() const;
    void StartServer(const CString& serverName);
    void StopServer();
    // Returns once connected; the stand-in connects at once.
    bool StartClient(const CString& address, unsigned int port);
    void StopClient();
    void StartClientServer(const CString& serverName);
    const CString& GetServerName() const { return ServerName; }
    const CString& GetHostAddress() const { return HostAddress; }

    // The hosted game's listing on the match-maker at MatchMakerAddress, with its keep-alive thread (CMatchMaker).
    // Never called with NetworkLock held: they wait for the keep-alive thread, which reads the role under it.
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
    CString GetDiscoveryMultiCastGroup() const { return CString("226.123.87.21"); }
    // The game's discovery group, or the default one without a network component.
    static CString StaticGetDiscoveryMultiCastGroup();

    // The server's table when hosting, this client's own table (player 0) when a client.
    void SetNetworkVariable(const CIndexedString& name, bool value);
    void SetNetworkVariable(const CIndexedString& name, const CString& value);
    void SetNetworkClientVariable(const CIndexedString& name, const CString& value);
    bool GetNetworkServerBoolVariable(const CIndexedString& name) const;
    CString GetNetworkServerStringVariable(const CIndexedString& name) const;
    // Every player that is not local has the Boolean client variable equal to the value (true without such players).
    bool GetNetworkClientVariableSynced(const CIndexedString& name, bool value) const;
    bool GetNetworkClientBoolVariable(unsigned int player, const CIndexedString& name) const;

    // Test hooks playing the peers: a remote player's client variables, and the host's server variables as a client
    // receives them.
    void RemoteSetClientVariable(unsigned int player, const CIndexedString& name, bool value);
    void RemoteSetClientVariable(unsigned int player, const CIndexedString& name, const CString& value);
    void RemoteSetServerVariable(const CIndexedString& name, bool value);
    void RemoteSetServerVariable(const CIndexedString& name, const CString& value);

    // Settings for tests: internet play (any type but 1), the match-maker's address, external visibility.
    int NetworkType = 1;
    unsigned int Port = 5678;
    CString MatchMakerAddress;
    bool ExternallyVisible = false;

private:
    struct CVariableTable
    {
        std::map<CIndexedString, bool> Bools;
        std::map<CIndexedString, CString> Strings;
    };
    // Mirrors a client variable into "players.<i>.network.<name>"; the properties stay after a stop.
    static void MirrorClientVariable(unsigned int player, const CIndexedString& name, bool value);
    static void MirrorClientVariable(unsigned int player, const CIndexedString& name, const CString& value);
    void ClearVariables();
    void StartSession(const CString& serverName, ENetworkRole role);

    mutable CThreadCriticalSection NetworkLock;
    int Role = NetworkRole_None;
    CString ServerName;
    CString HostAddress;
    // After the lock and the role, which its keep-alive thread reads until it is joined.
    CMatchMaker MatchMaker;
    CVariableTable ServerVariables;
    std::map<unsigned int, CVariableTable> ClientVariables;

private:
    struct CReplicatedObject
    {
        CWeakPointer<CWorldObjectBase> Object;
        // The last counter accepted for messages 10, 11, 12 and 13.
        unsigned int LastCounter[4] = {0, 0, 0, 0};
    };

    void QueueMessage(const unsigned char* data, unsigned size, unsigned target, bool fromHost);
    void HandleUserMessage(const unsigned char* data, unsigned size, bool asClient);
    // The size of a message this component applies to an object (10 to 13); 0 for others.
    static unsigned int AppliedMessageSize(unsigned char id);
    static bool IsMessageFinite(const unsigned char* data, unsigned size);
    // A message of at least a header, to the object of its handle.
    void DeliverObjectMessage(const unsigned char* data, unsigned size);

    ENetworkMode NetworkMode = NetworkMode_None;
    float UpdateTimer = 0.0f;
    unsigned int NonFiniteDropped = 0;
    std::vector<CReplicatedObject> ReplicatedObjects;
    std::vector<COutgoingMessage> Outgoing;
    static unsigned int MessageCounter;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_Network)
