#include "framework/network/GameComponent_Network.h"
#include "framework/network/Message_Network.h"
#include "framework/network/NetworkText.h"

#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/LogOutput.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/game/GameFramework.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS(CGameComponent_Network, &Class_CGameComponent)

unsigned int CGameComponent_Network::MessageCounter = 0;

CGameComponent_Network::CNetworkMessageHeader::CNetworkMessageHeader(ENetworkMessageID id, const unsigned& handle)
{
    Bytes[0] = static_cast<unsigned char>(id);
    Bytes[1] = 0;
    Bytes[2] = static_cast<unsigned char>(handle & 0xFF);
    Bytes[3] = static_cast<unsigned char>((handle >> 8) & 0xFF);
    NetworkBytes::PutU32(Bytes + 4, MessageCounter++);
}

CGameComponent_Network::CGameComponent_Network(const CIndexedString& name)
    : CGameComponent(name),
      MatchMaker(
          [this]
          {
              const int role = GetRole();
              return role == NetworkRole_Host || role == NetworkRole_ClientServer;
          })
{
}

void CGameComponent_Network::QueueMessage(const unsigned char* data, unsigned size, unsigned target, bool fromHost)
{
    if (!data || size == 0)
        return;
    COutgoingMessage message;
    message.Data.assign(data, data + size);
    message.Target = target;
    message.FromHost = fromHost;
    Outgoing.push_back(std::move(message));
}

void CGameComponent_Network::ServerSendMessage(unsigned char* data, unsigned size, unsigned target)
{
    if (NetworkMode == NetworkMode_Host)
        QueueMessage(data, size, target, true);
}

void CGameComponent_Network::ClientSendMessage(unsigned char* data, unsigned size, unsigned target)
{
    if (NetworkMode == NetworkMode_Client)
        QueueMessage(data, size, target, false);
}

unsigned int CGameComponent_Network::AddReplicatedObject(CWorldObjectBase& object)
{
    const unsigned int handle = static_cast<unsigned int>(ReplicatedObjects.size());
    ReplicatedObjects.emplace_back();
    ReplicatedObjects.back().Object = &object;
    object.GetNetworkHandle() = static_cast<int>(handle);
    return handle;
}

unsigned int CGameComponent_Network::ReplicateWorldObject(CWorldObjectBase& object)
{
    const int handle = object.GetNetworkHandle();
    if (handle >= 0 && GetReplicatedObject(static_cast<unsigned int>(handle)) == &object)
        return static_cast<unsigned int>(handle);
    return AddReplicatedObject(object);
}

CWorldObjectBase* CGameComponent_Network::GetReplicatedObject(unsigned int handle) const
{
    return handle < ReplicatedObjects.size() ? ReplicatedObjects[handle].Object.Get() : nullptr;
}

void CGameComponent_Network::PostWorldUpdate(float dt)
{
    UpdateTimer -= dt;
    if (UpdateTimer > 0.0f)
        return;
    UpdateTimer += 1.0f / 30.0f;
    if (NetworkMode == NetworkMode_Host)
    {
        // By index with the length read again: an update may replicate or drop objects.
        for (size_t i = 0; i < ReplicatedObjects.size(); ++i)
        {
            CSmartPointer<CWorldObjectBase> object(ReplicatedObjects[i].Object.Get());
            if (object)
                object->NetworkUpdate(dt);
        }
    }
    else if (NetworkMode == NetworkMode_Client)
    {
        CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
        CPlayer* local = players ? players->GetPlayer(0) : nullptr;
        CSmartPointer<CWorldObjectBase> object(local ? local->GetWorldObject() : nullptr);
        if (object)
            object->NetworkUpdate(dt);
    }
}

void CGameComponent_Network::ClientHandleUserMessage(const unsigned char* data, unsigned size)
{
    HandleUserMessage(data, size, true);
}

void CGameComponent_Network::ServerHandleUserMessage(const unsigned char* data, unsigned size)
{
    HandleUserMessage(data, size, false);
}

void CGameComponent_Network::HandleUserMessage(const unsigned char* data, unsigned size, bool asClient)
{
    if (!data || size < HeaderSize)
        return;
    const unsigned char id = data[0];
    if (id == NetworkMessageID_ObjectMessage)
    {
        if (asClient)
            DeliverObjectMessage(data, size);
        return;
    }
    const unsigned int needed = AppliedMessageSize(id);
    // A datagram shorter than its id's layout would be read past its end.
    if (needed == 0 || size < needed)
        return;
    // Only the host drives a car from a client's controls.
    if (id == NetworkMessageID_ThrottleSteering && asClient)
        return;
    const unsigned int handle = static_cast<unsigned int>(data[2]) | (static_cast<unsigned int>(data[3]) << 8);
    if (handle >= ReplicatedObjects.size())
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
    CReplicatedObject& record = ReplicatedObjects[handle];
    const unsigned int counter = NetworkBytes::GetU32(data + 4);
    unsigned int& last = record.LastCounter[id - NetworkMessageID_PhysicsState];
    if (counter < last)
        return;
    last = counter;
    CSmartPointer<CWorldObjectBase> object(record.Object.Get());
    if (!object)
        return;
    if (id == NetworkMessageID_ThrottleSteering)
    {
        if (CObjectComponent_Physics* physics = object->GetPhysicsComponent())
        {
            physics->SetThrottle(NetworkBytes::GetFloat(data + 8));
            physics->SetSteering(NetworkBytes::GetFloat(data + 12));
        }
        return;
    }
    bool remotePlayerObject = false;
    if (CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager())
        for (unsigned int i = 0; i < players->GetNumPlayers(); ++i)
            if (CPlayer* player = players->GetPlayer(i))
                if (player->GetWorldObject() == object.Get() && !player->IsLocal())
                    remotePlayerObject = true;
    CObjectComponent_Physics::ApplyNetworkMessage(*object, data, size, asClient, remotePlayerObject);
}

unsigned int CGameComponent_Network::AppliedMessageSize(unsigned char id)
{
    return id == NetworkMessageID_ThrottleSteering ? ThrottleSteeringSize
                                                   : CObjectComponent_Physics::GetNetworkMessageSize(id);
}

bool CGameComponent_Network::IsMessageFinite(const unsigned char* data, unsigned size)
{
    if (data[0] != NetworkMessageID_ThrottleSteering)
        return CObjectComponent_Physics::IsNetworkMessageFinite(data, size);
    return std::isfinite(NetworkBytes::GetFloat(data + 8)) && std::isfinite(NetworkBytes::GetFloat(data + 12));
}

void CGameComponent_Network::DeliverObjectMessage(const unsigned char* data, unsigned size)
{
    const unsigned int handle = static_cast<unsigned int>(data[2]) | (static_cast<unsigned int>(data[3]) << 8);
    if (handle >= ReplicatedObjects.size())
        return;
    // Held across the call: a receiver may remove the object or drop its replication.
    CSmartPointer<CWorldObjectBase> object(ReplicatedObjects[handle].Object.Get());
    if (!object)
        return;
    CSmartPointer<CMessage_Network> message(new CMessage_Network(Class_CMessage_Network.GetUniqueObjectName()));
    message->Data = data;
    message->Size = size;
    object->HandleMessage(*message);
}

// [SECTION] Sessions

int CGameComponent_Network::GetRole() const
{
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    return Role;
}

void CGameComponent_Network::StartSession(const CString& serverName, ENetworkRole role)
{
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    ClearVariables();
    if (NetworkType != 1)
        ExternallyVisible = GetVisibleIPAndPort();
    ServerName = serverName;
    Role = role;
    NetworkMode = NetworkMode_Host;
}

void CGameComponent_Network::StartServer(const CString& serverName)
{
    StartSession(serverName, NetworkRole_Host);
}

void CGameComponent_Network::StopServer()
{
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    ClearVariables();
    Role = NetworkRole_None;
    NetworkMode = NetworkMode_None;
}

bool CGameComponent_Network::StartClient(const CString& address, unsigned int port)
{
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    ClearVariables();
    HostAddress = address;
    Port = port;
    Role = NetworkRole_Client;
    NetworkMode = NetworkMode_Client;
    return true;
}

void CGameComponent_Network::StopClient()
{
    StopServer();
}

void CGameComponent_Network::StartClientServer(const CString& serverName)
{
    StartSession(serverName, NetworkRole_ClientServer);
}

void CGameComponent_Network::RegisterServer(const CString& text)
{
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
    CProperty* server = CGameFramework::Game ? CGameFramework::Game->GetGameProperties().GetProperty(
                                                   CString("settings.network.stunserver"), PropertyType_Null)
                                             : nullptr;
    return MatchMaker.FindVisibleAddress(server ? server->ToString() : CString(), static_cast<unsigned short>(Port));
}

void CGameComponent_Network::ClearVariables()
{
    ServerVariables = CVariableTable();
    ClientVariables.clear();
}

void CGameComponent_Network::MirrorClientVariable(unsigned int player, const CIndexedString& name, bool value)
{
    if (CGameFramework::Game)
        CGameFramework::Game->GetGameProperties().SetProperty(
            CString::Printf("players.%u.network.", player) + name.GetString(),
            CProperty_Bool(value));
}

void CGameComponent_Network::MirrorClientVariable(unsigned int player, const CIndexedString& name,
                                                  const CString& value)
{
    if (CGameFramework::Game)
        CGameFramework::Game->GetGameProperties().SetProperty(
            CString::Printf("players.%u.network.", player) + name.GetString(),
            CProperty_String(value));
}

void CGameComponent_Network::SetNetworkVariable(const CIndexedString& name, bool value)
{
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    if (Role == NetworkRole_Host || Role == NetworkRole_ClientServer)
        ServerVariables.Bools[name] = value;
    else if (Role == NetworkRole_Client)
    {
        ClientVariables[0].Bools[name] = value;
        MirrorClientVariable(0, name, value);
    }
}

void CGameComponent_Network::SetNetworkVariable(const CIndexedString& name, const CString& value)
{
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    if (Role == NetworkRole_Host || Role == NetworkRole_ClientServer)
        ServerVariables.Strings[name] = value;
    else if (Role == NetworkRole_Client)
        SetNetworkClientVariable(name, value);
}

void CGameComponent_Network::SetNetworkClientVariable(const CIndexedString& name, const CString& value)
{
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    const CString text(value.c_str());
    ClientVariables[0].Strings[name] = text;
    MirrorClientVariable(0, name, text);
}

bool CGameComponent_Network::GetNetworkServerBoolVariable(const CIndexedString& name) const
{
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    auto found = ServerVariables.Bools.find(name);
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
    auto table = ClientVariables.find(player);
    if (table == ClientVariables.end())
        return false;
    auto found = table->second.Bools.find(name);
    return found != table->second.Bools.end() && found->second;
}

bool CGameComponent_Network::GetNetworkClientVariableSynced(const CIndexedString& name, bool value) const
{
    CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager();
    if (!players)
        return true;
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    for (unsigned int i = 0; i < players->GetNumPlayers(); ++i)
    {
        CPlayer* player = players->GetPlayer(i);
        if (!player || player->IsLocal())
            continue;
        auto table = ClientVariables.find(i);
        if (table == ClientVariables.end())
            return false;
        auto found = table->second.Bools.find(name);
        if (found == table->second.Bools.end() || found->second != value)
            return false;
    }
    return true;
}

void CGameComponent_Network::RemoteSetClientVariable(unsigned int player, const CIndexedString& name, bool value)
{
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    ClientVariables[player].Bools[name] = value;
    MirrorClientVariable(player, name, value);
}

void CGameComponent_Network::RemoteSetClientVariable(unsigned int player, const CIndexedString& name,
                                                     const CString& value)
{
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    // Received text ends up in text widgets through "@(players.<i>.network.<name>)": no macro or colour tag of its own.
    const CString text = NetworkText::Shown(value);
    ClientVariables[player].Strings[name] = text;
    MirrorClientVariable(player, name, text);
}

void CGameComponent_Network::RemoteSetServerVariable(const CIndexedString& name, bool value)
{
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    ServerVariables.Bools[name] = value;
}

void CGameComponent_Network::RemoteSetServerVariable(const CIndexedString& name, const CString& value)
{
    CThreadCriticalSection::CScopedLock hold(NetworkLock);
    ServerVariables.Strings[name] = value;
}

CString CGameComponent_Network::StaticGetDiscoveryMultiCastGroup()
{
    CGameComponent_Network* network = CGameFramework::StaticGetNetworkSystem();
    return network ? network->GetDiscoveryMultiCastGroup() : CString("226.123.87.21");
}
