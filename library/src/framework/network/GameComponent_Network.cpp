#include "framework/network/GameComponent_Network.h"

#include "framework/components/GameComponents/GameComponent_PlayerManager.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/game/GameFramework.h"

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

CGameComponent_Network::CGameComponent_Network(const CIndexedString& name) : CGameComponent(name)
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
    const unsigned int needed = CObjectComponent_Physics::GetNetworkMessageSize(id);
    // A datagram shorter than its id's layout would be read past its end.
    if (needed == 0 || size < needed)
        return;
    const unsigned int handle = static_cast<unsigned int>(data[2]) | (static_cast<unsigned int>(data[3]) << 8);
    if (handle >= ReplicatedObjects.size())
        return;
    CReplicatedObject& record = ReplicatedObjects[handle];
    const unsigned int counter = NetworkBytes::GetU32(data + 4);
    unsigned int& last = record.LastCounter[id - NetworkMessageID_PhysicsState];
    if (counter < last)
        return;
    last = counter;
    CSmartPointer<CWorldObjectBase> object(record.Object.Get());
    if (!object)
        return;
    bool remotePlayerObject = false;
    if (CGameComponent_PlayerManager* players = CGameFramework::StaticGetPlayerManager())
        for (unsigned int i = 0; i < players->GetNumPlayers(); ++i)
            if (CPlayer* player = players->GetPlayer(i))
                if (player->GetWorldObject() == object.Get() && !player->IsLocal())
                    remotePlayerObject = true;
    CObjectComponent_Physics::ApplyNetworkMessage(*object, data, size, asClient, remotePlayerObject);
}
