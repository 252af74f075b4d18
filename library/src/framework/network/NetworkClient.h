#pragma once
// A player's network system: talks to exactly one server, whose address and port it takes datagrams from (any other
// sender's are dropped unacknowledged). It joins, learns its user id, pings when it has had nothing to send for half a
// second, and ends itself when the server closes or stays silent for more than the silence limit.

#include "framework/network/NetworkSystemBase.h"

class CNetworkClient : public CNetworkSystemBase
{
public:
    static constexpr float DefaultSilenceLimit = 5.0f;
    static constexpr float PingAfterIdle = 0.5f;

    CNetworkClient();
    ~CNetworkClient() override;

    void Disconnect() override;
    void Update(float dt, CNetworkSystemEventListener* listener) override;
    void ProcessReceivedMessages(CNetworkSystemEventListener* listener) override;

    // The server's address and port (host order); set before Start.
    void SetServer(unsigned int ip, unsigned short port);
    // Starts the threads "ClientSendThread" and "ServerListenThread" and queues the join.
    void Start();
    // Unreliable: 0xFFFE the server, 0xFFFF every peer (a client knows none), else a peer by id; false when unknown.
    bool QueueMessage(unsigned int target, ENetworkSystemMessage type, unsigned char* data, unsigned int length);
    // Reliably to the server (0xFFFE); any other target queues nothing.
    bool QueueReliable(unsigned int target, ENetworkSystemMessage type, unsigned char* data, unsigned int length);

    // 0xFFFFFFFF until the server has told it, and again after a disconnect; read under the receive lock.
    unsigned int GetOwnUserId() const;
    const CNetworkPeer& GetServerPeer() const { return ServerPeer; }

protected:
    bool AcceptsSender(unsigned int ip, unsigned short port) const override;

private:
    void RaiseServerDisconnected(CNetworkSystemEventListener* listener);

    unsigned int OwnUserId = NoUser;
    CNetworkPeer ServerPeer;
    float SilenceLimit = DefaultSilenceLimit;
    bool ServerDisconnectedRaised = false;
};
