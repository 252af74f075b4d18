#pragma once
// The host's network system: one peer record per joined user, ids handed out from 1 and never reused, the join
// handshake, pings to every peer and the time-out of silent ones. From an address that is not a peer only a join is
// taken; a user is announced to the game once, when its own-id message has been acknowledged.

#include "framework/network/NetworkSystemBase.h"

class CNetworkServer : public CNetworkSystemBase
{
public:
    static constexpr float DefaultPingInterval = 0.5f;
    static constexpr float SilenceLimit = 5.0f;

    CNetworkServer();
    ~CNetworkServer() override;

    void Disconnect() override;
    void Update(float dt, CNetworkSystemEventListener* listener) override;
    void ProcessReceivedMessages(CNetworkSystemEventListener* listener) override;
    void OnDisconnectComplete() override {}
    virtual void DisconnectUser(int user);

    // Starts the threads "ServerSendThread" and "ServerListenThread" on the opened socket.
    void Start();
    // One unreliable datagram per addressed peer (0xFFFF: every peer); false for an unknown id.
    bool QueueMessage(unsigned int target, ENetworkSystemMessage type, unsigned char* data, unsigned int length);
    // The same, reliably; an unknown id queues nothing.
    bool QueueReliable(unsigned int target, ENetworkSystemMessage type, unsigned char* data, unsigned int length);

private:
    CNetworkPeer* FindPeer(unsigned int ip, unsigned short port);
    bool QueueReliableTo(CNetworkPeer& peer, ENetworkSystemMessage type, unsigned char* data, unsigned int length);
    void OnJoin(const CSendQueueItem& item);
    void OnNewUserMeAck(unsigned int user, CNetworkSystemEventListener* listener);

    float PingTimer = 0.0f;
    float PingInterval = DefaultPingInterval;
};
