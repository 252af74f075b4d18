/*
 * Runs the player's side of the connection to one server. After SetServer, Start resets the state,
 * starts the threads and queues the join; Update then handles what has arrived, sends pings and
 * watches for a silent server. OwnUserId, guarded by ReceiveLock, stays NoUser until the server
 * answers the join, and Update does no timing before that. ServerPeer holds the sequence numbers
 * of both directions: NextSequence for what is sent, LastDelivered for what was received.
 */
#include "framework/network/NetworkClient.h"

#include "framework/network/GameComponent_Network.h"

CNetworkClient::CNetworkClient() = default;

CNetworkClient::~CNetworkClient()
{
    if (!IsDisconnecting())
        Disconnect();
    // Waiting here rather than in the base class keeps this class's members and overrides alive
    // until the threads have ended.
    StopAndWait();
}

void CNetworkClient::SetServer(unsigned int ip, unsigned short port)
{
    // The old address has to be forgotten before it is overwritten below.
    ForgetSender(ServerPeer.Ip, ServerPeer.Port);
    ServerPeer.Ip = ip;
    ServerPeer.Port = port;
    OpenWindow(ip, port, ServerPeer.LastDelivered);
}

bool CNetworkClient::AcceptsSender(unsigned int ip, unsigned short port) const
{
    return ip == ServerPeer.Ip && port == ServerPeer.Port;
}

unsigned int CNetworkClient::GetOwnUserId() const
{
    CThreadCriticalSection::CScopedLock hold(ReceiveLock);
    return OwnUserId;
}

void CNetworkClient::Start()
{
    {
        CThreadCriticalSection::CScopedLock hold(ReceiveLock);
        OwnUserId = NoUser;
    }
    // The join takes number 1 and later reliable messages count on from there; LastDelivered 0
    // means nothing has been received yet.
    ServerPeer.NextSequence = 1;
    ServerPeer.LastDelivered = 0;
    ServerPeer.Silence = 0.0f;
    OpenWindow(ServerPeer.Ip, ServerPeer.Port, 0);
    ServerDisconnectedRaised = false;
    StartThreads("ClientSendThread");
    unsigned char join[JoinRecordSize];
    // Three names of fixed width follow each other; the server takes the player's name from the
    // second, at offset NameSize.
    WriteName(join, GameName);
    WriteName(join + NameSize, UserName);
    WriteName(join + 2 * NameSize, ThirdJoinText);
    QueueReliable(TargetServer, NetworkSystemMessage_Join, join, JoinRecordSize);
}

bool CNetworkClient::QueueMessage(unsigned int target, ENetworkSystemMessage type, unsigned char* data,
                                  unsigned int length)
{
    if (target == TargetServer)
        return QueueUnreliableMessage(static_cast<int>(target), ServerPeer.Ip, ServerPeer.Port, type, data, length);
    return QueueUnreliableToPeers(target, type, data, length);
}

bool CNetworkClient::QueueReliable(unsigned int target, ENetworkSystemMessage type, unsigned char* data,
                                   unsigned int length)
{
    if (target != TargetServer ||
        !QueueReliableMessage(static_cast<int>(target), ServerPeer.Ip, ServerPeer.Port, type, data, length,
                              static_cast<int>(ServerPeer.NextSequence)))
        return false;
    // The number advances only once the message is queued, so a refused one leaves no gap in the
    // sequence.
    ++ServerPeer.NextSequence;
    return true;
}

void CNetworkClient::RaiseServerDisconnected(CNetworkSystemEventListener* listener)
{
    // The flag lasts until the next Start, so a closing notice followed by a time-out reaches the
    // listener once.
    if (listener && !ServerDisconnectedRaised)
        listener->OnServerDisconnected();
    ServerDisconnectedRaised = true;
    Disconnect();
}

void CNetworkClient::ProcessReceivedMessages(CNetworkSystemEventListener* listener)
{
    // Held only when smart pointers own the system: a listener letting go of it must not delete it mid-walk.
    CSmartPointer<CNetworkSystemBase> keep(HasOwners() ? this : nullptr);
    CThreadCriticalSection::CScopedLock hold(ReceiveLock);
    std::vector<CSendQueueItem> items;
    TakeReceivedItems(items);
    for (const CSendQueueItem& item : items)
    {
        // Reset before the sequence check, so even a repeated message proves that the server is
        // alive.
        ServerPeer.Silence = 0.0f;
        if (item.Kind == CNetworkProtocolHeader::Kind_Reliable &&
            CheckSequence(item, ServerPeer.LastDelivered) != Sequence_Deliver)
            continue;
        const unsigned char type = TypeOf(item);
        // A payload too short for a user record gives NoUser, and the cases that need a record
        // then do nothing.
        const bool hasRecord = PayloadLengthOf(item) >= UserRecordSize;
        const unsigned int user = hasRecord ? NetworkBytes::GetU32(PayloadOf(item)) : NoUser;
        switch (type)
        {
        case NetworkSystemMessage_NewUser:
            if (hasRecord && listener)
                listener->OnNewUser(user, ReadName(PayloadOf(item) + 4));
            break;
        case NetworkSystemMessage_NewUserMe:
            if (!hasRecord)
                break;
            // The listener runs before OwnUserId is set, so during a first join GetOwnUserId still
            // returns NoUser inside this call.
            if (listener)
                listener->OnNewUserMe(user);
            OwnUserId = user;
            // The server announces this player to the others only when this acknowledgement
            // arrives.
            QueueReliable(TargetServer, NetworkSystemMessage_NewUserMeAck, nullptr, 0);
            break;
        case NetworkSystemMessage_UserMessage:
            if (listener)
                listener->OnUserMessage(0, PayloadOf(item), PayloadLengthOf(item));
            break;
        case NetworkSystemMessage_UserDisconnected:
            if (hasRecord && listener)
                listener->OnUserDisconnected(user);
            break;
        case NetworkSystemMessage_ServerClosing:
            RaiseServerDisconnected(listener);
            break;
        default:
            break;
        }
    }
}

void CNetworkClient::Update(float dt, CNetworkSystemEventListener* listener)
{
    CSmartPointer<CNetworkSystemBase> keep(HasOwners() ? this : nullptr);
    ProcessReceivedMessages(listener);
    if (GetOwnUserId() == NoUser)
        return;
    ServerPeer.Silence += dt;
    const float idle = AddIdleTime(dt);
    // Silence is tested first, so a server given up on is not pinged as well. A silence of exactly
    // 5 seconds is still accepted.
    if (ServerPeer.Silence > SilenceLimit)
        RaiseServerDisconnected(listener);
    else if (idle > PingAfterIdle)
        QueueMessage(TargetServer, NetworkSystemMessage_Ping, nullptr, 0);
}

void CNetworkClient::Disconnect()
{
    // Queued before the base class disconnects, so the server can remove the player at once
    // instead of waiting for its silence limit.
    QueueReliable(TargetServer, NetworkSystemMessage_UserDisconnected, nullptr, 0);
    CNetworkSystemBase::Disconnect();
    CThreadCriticalSection::CScopedLock hold(ReceiveLock);
    // Without an id, later Update calls return before any timing or ping.
    OwnUserId = NoUser;
}
