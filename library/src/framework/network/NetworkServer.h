#pragma once
// The host's network system: one peer record per joined user, ids handed out from 1 and never reused, the join
// handshake, pings to every peer and the time-out of silent ones. From an address that is not a peer only a join is
// taken; a user is announced to the game and to the other peers once, when its own-id message has been acknowledged,
// and only announced users are named to later joiners or reported as gone.
//
// Anyone can send a join. At most MaxUnannouncedPeers joins are taken in at a time that have not been acknowledged;
// further joins from new addresses are dropped unacknowledged (their senders try again) and counted, and an
// unannounced peer silent past the silence limit expires without a word to anyone.

#include "framework/network/NetworkSystemBase.h"

class CNetworkServer : public CNetworkSystemBase
{
public:
    static constexpr float DefaultPingInterval = 0.5f;
    static constexpr float SilenceLimit = 5.0f;
    static constexpr size_t MaxUnannouncedPeers = 16;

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

    // Joins dropped because MaxUnannouncedPeers others were waiting.
    unsigned int GetRefusedJoinCount() const { return RefusedJoins; }

protected:
    bool KeepsFromStranger(const unsigned char* data, unsigned int length, unsigned int ip,
                           unsigned short port) override;

private:
    CNetworkPeer* FindPeer(unsigned int ip, unsigned short port);
    bool QueueReliableTo(CNetworkPeer& peer, ENetworkSystemMessage type, unsigned char* data, unsigned int length);
    void OnJoin(const CSendQueueItem& item);
    void OnNewUserMeAck(unsigned int user, CNetworkSystemEventListener* listener);

    void EndJoining(unsigned int ip, unsigned short port);

    float PingTimer = 0.0f;
    float PingInterval = DefaultPingInterval;
    // Under the receive lock: the addresses whose join was taken in and that are not announced yet.
    std::set<unsigned long long> Joining;
    bool ReportedFull = false;
    std::atomic<unsigned int> RefusedJoins{0};
};
