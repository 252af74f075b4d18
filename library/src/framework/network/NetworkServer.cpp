/*
 * Keeps the table of joined players and passes news of them to one another. A join takes three
 * steps: KeepsFromStranger reserves a place for the address, OnJoin creates the peer and sends it
 * the known users and its own id, and OnNewUserMeAck announces it to the listener and the other
 * peers. Update handles received messages, pings everyone and removes silent peers. DisconnectUser
 * takes a peer out together with its queued messages, receive window and reserved place. Each peer
 * has its own sequence of reliable messages.
 */
#include "framework/network/NetworkServer.h"

#include "framework/core/LogOutput.h"
#include "framework/network/GameComponent_Network.h"

#include <vector>

CNetworkServer::CNetworkServer()
{
    LimitUnconfirmedResends = true;
}

CNetworkServer::~CNetworkServer()
{
    // The closing messages are not queued a second time when a disconnect is already under way.
    if (!IsDisconnecting())
        Disconnect();
    StopAndWait();
}

void CNetworkServer::Start()
{
    // Ids count up from 1, which leaves 0 as the sender that clients report for messages of the
    // server itself.
    NextUserId = 1;
    PingTimer = 0.0f;
    PingInterval = DefaultPingInterval;
    StartThreads("ServerSendThread");
}

CNetworkSystemBase::CNetworkPeer* CNetworkServer::FindPeer(unsigned int ip, unsigned short port)
{
    // Address and port both have to match, since players behind one router can share an address.
    for (auto& entry : Peers)
        if (entry.second.Ip == ip && entry.second.Port == port)
            return &entry.second;
    return nullptr;
}

bool CNetworkServer::QueueReliableTo(CNetworkPeer& peer, ENetworkSystemMessage type, unsigned char* data,
                                     unsigned int length)
{
    if (!QueueReliableMessage(static_cast<int>(peer.UserId), peer.Ip, peer.Port, type, data, length,
                              static_cast<int>(peer.NextSequence)))
        return false;
    // A message that could not be queued uses up no number, so the peer sees no gap.
    ++peer.NextSequence;
    return true;
}

bool CNetworkServer::QueueMessage(unsigned int target, ENetworkSystemMessage type, unsigned char* data,
                                  unsigned int length)
{
    return QueueUnreliableToPeers(target, type, data, length);
}

bool CNetworkServer::QueueReliable(unsigned int target, ENetworkSystemMessage type, unsigned char* data,
                                   unsigned int length)
{
    if (target == TargetAllPeers)
    {
        bool queued = true;
        // The call stands before the && so that one peer's failure does not keep the message from
        // the rest. The result is true only if all were queued, and also when there are no peers.
        for (auto& entry : Peers)
            queued = QueueReliableTo(entry.second, type, data, length) && queued;
        return queued;
    }
    auto found = Peers.find(target);
    return found != Peers.end() && QueueReliableTo(found->second, type, data, length);
}

bool CNetworkServer::KeepsFromStranger(const unsigned char* data, unsigned int length, unsigned int ip,
                                       unsigned short port)
{
    // The length is tested first, so the type at byte 12 is read only from a datagram big enough
    // for a whole join.
    if (length < CNetworkProtocolHeader::Size + JoinRecordSize || data[12] != NetworkSystemMessage_Join)
        return false;
    const unsigned long long address = AddressKey(ip, port);
    // A repeated join from a waiting address keeps its place, even when all places are taken, and
    // does not use up a second one.
    if (Joining.count(address))
        return true;
    if (Joining.size() < MaxUnannouncedPeers)
    {
        Joining.insert(address);
        return true;
    }
    ++RefusedJoins;
    // Each refusal is counted, but the warning appears once until a place is freed, so a stream of
    // joins does not fill the log.
    if (!ReportedFull)
        CLogOutput::Printf("WARNING: NetworkServer: %u joins wait for their id to be acknowledged; joins from other "
                           "addresses are dropped until one of them ends\n",
                           static_cast<unsigned int>(MaxUnannouncedPeers));
    ReportedFull = true;
    return false;
}

void CNetworkServer::EndJoining(unsigned int ip, unsigned short port)
{
    CThreadCriticalSection::CScopedLock hold(ReceiveLock);
    // Freeing a place allows the warning again the next time the places run out. An address
    // without one changes nothing.
    if (Joining.erase(AddressKey(ip, port)))
        ReportedFull = false;
}

void CNetworkServer::OnJoin(const CSendQueueItem& item)
{
    // Too short a join creates no peer, and the caller then gives the reserved place back.
    if (PayloadLengthOf(item) < JoinRecordSize)
        return;
    const unsigned int user = NextUserId;
    CNetworkPeer& peer = Peers[user];
    peer.UserId = user;
    peer.Ip = item.Ip;
    peer.Port = item.Port;
    peer.Name = ReadName(PayloadOf(item) + NameSize);
    // The join itself counts as delivered: after a join numbered 1, the client's next reliable
    // message is number 2.
    peer.LastDelivered = SequenceOf(item);
    OpenWindow(item.Ip, item.Port, peer.LastDelivered);
    SetReplyAddress(item.Ip, item.Port, item.LocalIp);
    ++NextUserId;
    // The users the others know of, then the joiner's own id: one not yet announced may never be.
    std::vector<unsigned int> users;
    for (auto& entry : Peers)
        if (entry.second.Announced || entry.first == user)
            users.push_back(entry.first);
    // With users 1 and 3 announced, 2 still waiting and 4 joining, user 4 gets NewUser for 1 and 3
    // and NewUserMe for 4, but hears nothing of 2.
    for (unsigned int other : users)
    {
        unsigned char record[UserRecordSize];
        WriteUserRecord(record, other, Peers[other].Name);
        QueueReliableTo(Peers[user], other == user ? NetworkSystemMessage_NewUserMe : NetworkSystemMessage_NewUser,
                        record, UserRecordSize);
    }
}

void CNetworkServer::OnNewUserMeAck(unsigned int user, CNetworkSystemEventListener* listener)
{
    auto found = Peers.find(user);
    // A repeated acknowledgement stops here, so a user is announced once.
    if (found == Peers.end() || found->second.Announced)
        return;
    found->second.Announced = true;
    // The user no longer counts as waiting, so its place is free for another join.
    EndJoining(found->second.Ip, found->second.Port);
    // Copied, because the listener may remove this peer, and the name is still needed for the
    // record.
    const CString name = found->second.Name;
    listener->OnServerNewUser(user, name);
    unsigned char record[UserRecordSize];
    WriteUserRecord(record, user, name);
    // By id, as the listener may have removed peers.
    std::vector<unsigned int> others;
    for (auto& entry : Peers)
        if (entry.first != user)
            others.push_back(entry.first);
    for (unsigned int other : others)
    {
        auto peer = Peers.find(other);
        if (peer != Peers.end())
            QueueReliableTo(peer->second, NetworkSystemMessage_NewUser, record, UserRecordSize);
    }
}

void CNetworkServer::ProcessReceivedMessages(CNetworkSystemEventListener* listener)
{
    // Held only when smart pointers own the system: a listener letting go of it must not delete it mid-walk.
    CSmartPointer<CNetworkSystemBase> keep(HasOwners() ? this : nullptr);
    CThreadCriticalSection::CScopedLock hold(ReceiveLock);
    std::vector<CSendQueueItem> items;
    TakeReceivedItems(items);
    for (const CSendQueueItem& item : items)
    {
        // Looked up anew for each item, since handling the one before may have added or removed
        // peers.
        CNetworkPeer* peer = FindPeer(item.Ip, item.Port);
        const unsigned char type = TypeOf(item);
        if (!peer)
        {
            // A stranger can only ask to join; a join that made no peer gives its place back.
            if (item.Kind == CNetworkProtocolHeader::Kind_Reliable && type == NetworkSystemMessage_Join)
            {
                if (listener)
                    OnJoin(item);
                if (!FindPeer(item.Ip, item.Port))
                    EndJoining(item.Ip, item.Port);
            }
            continue;
        }
        if (!listener)
            continue;
        if (item.Kind == CNetworkProtocolHeader::Kind_Reliable &&
            CheckSequence(item, peer->LastDelivered) != Sequence_Deliver)
            continue;
        // Reset after the sequence check, so a stale reliable message does not keep a peer alive
        // here, unlike on the client.
        peer->Silence = 0.0f;
        // The id is copied because the listener may remove the peer, after which the pointer must
        // not be used.
        const unsigned int user = peer->UserId;
        switch (type)
        {
        case NetworkSystemMessage_UserMessage:
            listener->OnServerUserMessage(user, PayloadOf(item), PayloadLengthOf(item));
            break;
        case NetworkSystemMessage_UserDisconnected:
            // The listener never heard of an unannounced user, so it is not told of its leaving
            // either.
            if (peer->Announced)
                listener->OnServerUserDisconnected(user);
            // Does nothing if the listener has already removed the user.
            DisconnectUser(static_cast<int>(user));
            break;
        case NetworkSystemMessage_NewUserMeAck:
            OnNewUserMeAck(user, listener);
            break;
        default:
            // NewUser comes only from servers; a second join from a peer is stale.
            break;
        }
    }
}

void CNetworkServer::Update(float dt, CNetworkSystemEventListener* listener)
{
    CSmartPointer<CNetworkSystemBase> keep(HasOwners() ? this : nullptr);
    ProcessReceivedMessages(listener);
    PingTimer += dt;
    if (PingTimer > PingInterval)
    {
        QueueMessage(TargetAllPeers, NetworkSystemMessage_Ping, nullptr, 0);
        // Set to zero rather than reduced by the interval, so one long frame causes a single ping
        // and no burst afterwards.
        PingTimer = 0.0f;
    }
    // The ids are collected first because DisconnectUser and the listener can erase entries, which
    // would break a walk over Peers itself.
    std::vector<unsigned int> users;
    for (auto& entry : Peers)
        users.push_back(entry.first);
    for (unsigned int user : users)
    {
        auto peer = Peers.find(user);
        if (peer == Peers.end())
            continue;
        peer->second.Silence += dt;
        if (peer->second.Silence > SilenceLimit)
        {
            // One time-out a frame; a half-open join nobody heard of expires on the side.
            const bool announced = peer->second.Announced;
            // The listener is told while the peer is still in the table, so it can still look the
            // user up or send messages to the others.
            if (listener && announced)
                listener->OnServerUserDisconnected(user);
            DisconnectUser(static_cast<int>(user));
            if (announced)
                break;
        }
    }
}

void CNetworkServer::DisconnectUser(int user)
{
    if (static_cast<unsigned int>(user) == NoUser)
        return;
    auto found = Peers.find(static_cast<unsigned int>(user));
    if (found == Peers.end())
        return;
    // A copy, since the address and id are used up to the erase of the entry they come from.
    const CNetworkPeer leaving = found->second;
    // Only a user the others were told of is reported gone.
    unsigned char record[UserRecordSize];
    WriteUserRecord(record, leaving.UserId, leaving.Name);
    if (leaving.Announced)
        for (auto& entry : Peers)
            if (entry.first != leaving.UserId)
                QueueReliableTo(entry.second, NetworkSystemMessage_UserDisconnected, record, UserRecordSize);
    // Messages still queued for the address would otherwise go on being sent to a player who has
    // left.
    DropQueuedFor(leaving.Ip, leaving.Port);
    // Clears the receive state of the address, so a later join from it starts afresh.
    ForgetSender(leaving.Ip, leaving.Port);
    EndJoining(leaving.Ip, leaving.Port);
    Peers.erase(leaving.UserId);
}

void CNetworkServer::Disconnect()
{
    // Queued before the base class disconnects; on receiving it, a client reports the loss of the
    // server at once instead of waiting for its silence limit.
    for (auto& entry : Peers)
        QueueReliableTo(entry.second, NetworkSystemMessage_ServerClosing, nullptr, 0);
    CNetworkSystemBase::Disconnect();
}
