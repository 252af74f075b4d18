#pragma once
// The UDP network systems' common half: one socket, a send thread and a listen thread, and the queues between them and
// the main thread. Every datagram starts with a 16-byte protocol header (an acknowledgement is 8 bytes); reliable
// datagrams are resent until acknowledged and delivered in sequence order per sender. A sender puts no reliable
// datagram on the wire more than the receiver's window (MaxSequenceAhead) past its oldest unacknowledged one to the
// same address; the rest wait in the unacknowledged list. Events reach a
// CNetworkSystemEventListener on the main thread, under the receive lock; a listener may queue datagrams.
//
// Received bytes are claims: datagrams too short for their kind, of an unknown kind, or too far ahead of the sender's
// sequence are dropped unacknowledged, and the received and held lists are bounded. Only what the sequence check will
// keep is acknowledged: a reliable datagram beyond the receiver's window, or from an address that has no window (a
// stranger, unless the system takes it in as one), is dropped unacknowledged, so its sender sends it again.
//
// The send thread sleeps until something is queued, an acknowledgement frees room in a window, or the next resend is
// due; it sends outside the send lock, so queueing and acknowledgements do not wait for the socket. The unacknowledged
// list is kept in counter order, so an acknowledgement finds its datagram by binary search. Both threads move
// datagrams in batches, one system call for all that is waiting; the listen thread sends the acknowledgements of a
// batch itself, so they cost no hop to the send thread. The listen thread hands datagrams over under a lock of their
// own, so it does not wait while the main thread raises events; only a stranger's datagram is weighed under the receive
// lock. Datagram bytes come from a pool and go back to it, so steady traffic takes no heap block per datagram.
//
// Lock order: the receive lock, then the incoming lock or the send lock, then the send thread's wake mutex.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"
#include "framework/network/UDP.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class CThread;

enum ENetworkSystemMessage
{
    NetworkSystemMessage_NewUser = 1,
    NetworkSystemMessage_NewUserMe = 2,
    NetworkSystemMessage_UserMessage = 4,
    NetworkSystemMessage_UserDisconnected = 6,
    NetworkSystemMessage_ServerClosing = 7,
    NetworkSystemMessage_Ping = 9,
    NetworkSystemMessage_Join = 18,
    NetworkSystemMessage_NewUserMeAck = 19
};

// The 16 bytes before every datagram's payload, little-endian: kind, counter, sequence, system message type and three
// zero bytes.
class CNetworkProtocolHeader
{
public:
    enum EKind
    {
        Kind_Unreliable = 1,
        Kind_Reliable = 2,
        Kind_Acknowledgement = 3
    };
    static constexpr unsigned int Size = 16;
    static constexpr unsigned int AcknowledgementSize = 8;
    static constexpr unsigned int UnreliableSequence = 0xFFFFFFFF;

    // One counter for every system of the process; advanced on the main thread only.
    static unsigned int MessageCount;

    static void Write(unsigned char* to, unsigned int kind, unsigned int counter, unsigned int sequence,
                      unsigned char type);
};

// The bytes of one datagram, shared by reference count (between an outgoing item and its unacknowledged copy). Blocks
// come from a process-wide pool and return to it when the last reference goes; only sizes beyond the pool's blocks
// (more than a received datagram can hold) take and free a heap block each.
class CDatagramBuffer
{
public:
    CDatagramBuffer() = default;
    // A buffer of at least length bytes, its contents undefined.
    explicit CDatagramBuffer(unsigned int length);
    CDatagramBuffer(const CDatagramBuffer& other);
    CDatagramBuffer(CDatagramBuffer&& other) noexcept : Block(other.Block) { other.Block = nullptr; }
    CDatagramBuffer& operator=(const CDatagramBuffer& other);
    CDatagramBuffer& operator=(CDatagramBuffer&& other) noexcept;
    ~CDatagramBuffer() { reset(); }

    unsigned char* get() const;
    unsigned char& operator[](size_t index) const { return get()[index]; }
    explicit operator bool() const { return Block != nullptr; }
    void reset();

private:
    struct CBlock;
    static CBlock* TakeBlock(unsigned int length);
    static void GiveBlock(CBlock* block);

    CBlock* Block = nullptr;
};

class CNetworkSystemEventListener
{
public:
    virtual ~CNetworkSystemEventListener() = default;
    virtual void OnNewUser(unsigned int, const CString&) {}
    virtual void OnNewUserMe(unsigned int) {}
    virtual void OnSetUserName(unsigned int, const CString&) {}
    virtual void OnUserMessage(unsigned int, unsigned char*, unsigned int) {}
    virtual void OnSetSessionName() {}
    virtual void OnUserDisconnected(unsigned int) {}
    virtual void OnServerDisconnected() {}
    virtual void OnConnectionRefused() {}
    virtual void OnPing() {}
    virtual void OnSetGameDescription() {}
    virtual void OnServerNewUser(unsigned int, const CString&) {}
    virtual void OnServerUserMessage(unsigned int, unsigned char*, unsigned int) {}
    virtual void OnServerUserDisconnected(unsigned int) {}
};

// A system must live on the heap. When smart pointers own it, an owner may let go of it from inside one of its events:
// the frame's processing holds it until it has finished.
class CNetworkSystemBase : public CSharedObject
{
public:
    // Targets of the operations that address users by id.
    static constexpr unsigned int TargetAllPeers = 0xFFFF;
    static constexpr unsigned int TargetServer = 0xFFFE;
    static constexpr unsigned int NoUser = 0xFFFFFFFF;
    static constexpr unsigned int UserRecordSize = 36;
    static constexpr unsigned int JoinRecordSize = 96;
    static constexpr unsigned int NameSize = 32;
    static constexpr unsigned int ReceiveBufferSize = 1024;
    // A reliable datagram further ahead of the last delivered sequence than this is dropped.
    static constexpr unsigned int MaxSequenceAhead = 1024;
    // Datagrams waiting for the main thread beyond this are dropped unacknowledged.
    static constexpr unsigned int MaxReceived = 4096;
    // Resends to an address that has not acknowledged its own-id message are spaced this far apart.
    static constexpr double UnconfirmedResendIntervalMs = 250.0;

    struct CSendQueueItem
    {
        int User = 0;
        unsigned int Ip = 0;
        unsigned short Port = 0;
        unsigned char Kind = 0;
        unsigned char Type = 0;
        // Shared between an outgoing item and its unacknowledged copy; empty once acknowledged.
        CDatagramBuffer Buffer;
        unsigned int Length = 0;
        // The header's counter of an outgoing datagram.
        unsigned int Counter = 0;
        double LastSendTime = 0.0;
        // The local address a received datagram came to; an acknowledgement is sent from it.
        unsigned int LocalIp = 0;
    };

    struct CNetworkPeer
    {
        unsigned int UserId = 0;
        unsigned short Port = 0;
        unsigned int Ip = 0;
        CString Name;
        unsigned int NextSequence = 1;
        unsigned int LastDelivered = 0;
        float Silence = 0.0f;
        // The server has announced the user (its NewUserMeAck came).
        bool Announced = false;
    };

    // Swaps the socket send for tests: loss, duplication and reordering. Called on the send thread only: with it, the
    // acknowledgements go through that thread too.
    typedef std::function<bool(int socket, const unsigned char* data, unsigned int length, unsigned int ip,
                               unsigned short port)>
        CSender;

    CNetworkSystemBase();
    ~CNetworkSystemBase() override;
    CNetworkSystemBase(const CNetworkSystemBase&) = delete;
    CNetworkSystemBase& operator=(const CNetworkSystemBase&) = delete;

    virtual void Disconnect();
    virtual void Update(float dt, CNetworkSystemEventListener* listener) = 0;
    virtual void ProcessReceivedMessages(CNetworkSystemEventListener* listener);
    virtual void OnDisconnectComplete() {}

    // Opens the system's socket (port 0: any free port) on every interface; false when it cannot.
    bool OpenSocket(unsigned short port);
    void SetJoinTexts(const CString& gameName, const CString& userName, const CString& third);
    void SetSender(CSender sender) { Sender = std::move(sender); }
    void SetResendInterval(float milliseconds);

    // False (nothing queued) once disconnecting. The caller passes the peer's next sequence and advances it.
    bool QueueReliableMessage(int user, unsigned int ip, unsigned short port, ENetworkSystemMessage type,
                              unsigned char* data, unsigned int length, int sequence);
    bool QueueUnreliableMessage(int user, unsigned int ip, unsigned short port, ENetworkSystemMessage type,
                                unsigned char* data, unsigned int length);
    // To every peer (TargetAllPeers) or to the peer of that id; false when a peer's queueing failed or the id is
    // no peer's.
    bool QueueUnreliableToPeers(unsigned int target, ENetworkSystemMessage type, unsigned char* data,
                                unsigned int length);

    // One received datagram, as the listen thread takes it in (tests and the fuzz target call it too).
    void TakeDatagram(const unsigned char* data, unsigned int length, unsigned int ip, unsigned short port,
                      unsigned int localIp = 0);

    // The socket handle, read under the receive lock: 0 once a disconnect has finished.
    int GetSocket() const;
    unsigned short GetLocalPort() const { return LocalPort; }
    bool IsDisconnecting() const;
    size_t GetUnacknowledgedCount() const;
    size_t GetHeldCount() const;
    size_t GetPeerCount() const { return Peers.size(); }
    const std::map<unsigned int, CNetworkPeer>& GetPeers() const { return Peers; }

    static unsigned long SendThreadUpdate(CThread& thread, void* system);
    static unsigned long ListenThreadUpdate(CThread& thread, void* system);

    // A user record {id, name} and a join record {game, user, third}, NUL-padded.
    static void WriteUserRecord(unsigned char* to, unsigned int user, const CString& name);
    static void WriteName(unsigned char* to, const CString& name);
    // The text up to the first NUL, at most 32 characters.
    static CString ReadName(const unsigned char* from);

protected:
    enum ESequenceCheck
    {
        Sequence_Deliver,
        Sequence_Hold,
        Sequence_Drop
    };

    void StartThreads(const char* sendThreadName);
    // Disconnects (through the base) when still running and waits for both threads; the destructors call it.
    void StopAndWait();
    // Whether a datagram from this address is taken in at all.
    virtual bool AcceptsSender(unsigned int, unsigned short) const { return true; }
    // Whether a reliable datagram (its whole bytes) from an address without a window is kept, and so acknowledged.
    // Called on the listen thread under the receive lock and the incoming lock, so it may not open or close windows.
    virtual bool KeepsFromStranger(const unsigned char*, unsigned int, unsigned int, unsigned short) { return false; }
    // The sender's reliable datagrams are checked against its last delivered sequence from now on; the sequence check
    // moves the window on. ForgetSender closes it and drops what is held from the sender. Both take the receive lock.
    void OpenWindow(unsigned int ip, unsigned short port, unsigned int lastDelivered);
    void ForgetSender(unsigned int ip, unsigned short port);
    // Held items in front of the received ones; both lists emptied. Under the receive lock.
    void TakeReceivedItems(std::vector<CSendQueueItem>& items);
    // The sequence check of one reliable item against L; a delivered sequence becomes the new L (and moves the
    // sender's window), a held item joins the held list. Under the receive lock.
    ESequenceCheck CheckSequence(const CSendQueueItem& item, unsigned int& lastDelivered);
    // Drops every waiting datagram (queued or unacknowledged) addressed to the address.
    void DropQueuedFor(unsigned int ip, unsigned short port);
    // Datagrams to the address go out from the local address it first sent to, which it expects answers from.
    void SetReplyAddress(unsigned int ip, unsigned short port, unsigned int localIp);
    void SetIdleTime(float seconds);
    float AddIdleTime(float dt);

    static unsigned long long AddressKey(unsigned int ip, unsigned short port)
    {
        return (static_cast<unsigned long long>(ip) << 16) | port;
    }
    // The sequence of a received item (its buffer starts at the sequence) and of an outgoing one (the whole datagram).
    static unsigned int SequenceOf(const CSendQueueItem& item);
    static unsigned int OutgoingSequenceOf(const CSendQueueItem& item);
    static unsigned char TypeOf(const CSendQueueItem& item) { return item.Buffer[4]; }
    static unsigned char* PayloadOf(const CSendQueueItem& item) { return item.Buffer.get() + 8; }
    static unsigned int PayloadLengthOf(const CSendQueueItem& item) { return item.Length - 8; }

    unsigned int NextUserId = 1;
    std::map<unsigned int, CNetworkPeer> Peers;
    // Whether resends to unconfirmed addresses are spaced out (the server's rule).
    bool LimitUnconfirmedResends = false;

    CSmartPointer<CThread> SendThread;
    CSmartPointer<CThread> ListenThread;
    mutable CThreadCriticalSection SendLock;
    mutable CThreadCriticalSection ReceiveLock;

    CString GameName;
    CString UserName;
    CString ThirdJoinText;

private:
    // One pass of the send thread: what is queued and what is due again goes out. Returns how long (ms) the thread may
    // sleep before the next resend is due.
    double SendPass(CThread& thread);
    void WaitForWork(double milliseconds);
    void WakeSendThread();
    void CloseAfterListenEnded();
    // The send thread's: what Sending holds goes out, through the test seam or in batches.
    void SendAll();
    // Under the send lock: the resend interval of a datagram to the address.
    double ResendIntervalFor(const CSendQueueItem& item) const;
    // Under the send lock: the unacknowledged list in counter order, with acknowledged entries left empty until the
    // list is compacted.
    void AddUnacknowledged(CSendQueueItem item);
    bool AcknowledgeUnacknowledged(unsigned int counter, unsigned int ip, unsigned short port);
    // One received datagram as the listen thread hands it over.
    struct CIncoming
    {
        const unsigned char* Data = nullptr;
        unsigned int Length = 0;
        unsigned int Ip = 0;
        unsigned short Port = 0;
        unsigned int LocalIp = 0;
    };
    // A batch received at once: its acknowledgements are taken under one hold of the send lock, its other datagrams
    // under one hold of the incoming lock. The acknowledgements it calls for go out together: straight from the
    // socket's own listen thread (fromSocket), else through the send thread, as they do whenever a test seam sends.
    void TakeDatagrams(const CIncoming* datagrams, unsigned int count, bool fromSocket);
    enum ETakeIn
    {
        TakeIn_Dropped,
        TakeIn_Kept,
        // Kept, and to be acknowledged.
        TakeIn_Acknowledge,
        // A reliable datagram from an address without a window: to be weighed under the receive lock.
        TakeIn_Stranger
    };
    // Under the incoming lock: whether the datagram joins the received list, where it goes if so.
    ETakeIn TakeIn(const CIncoming& datagram, bool weighStranger);

    // Under the send lock.
    bool Disconnecting = false;
    std::vector<CSendQueueItem> Outgoing;
    std::vector<CSendQueueItem> Unacknowledged;
    // The entries of Unacknowledged still waiting for their acknowledgement.
    size_t UnacknowledgedLive = 0;
    // No unacknowledged datagram is due again before this time (TimeGetMs); 0 asks the next pass to look.
    double NextResendDue = 0.0;
    // A datagram waits beyond its receiver's window: an acknowledgement may let it go.
    bool WindowHeld = false;
    // The send thread's own: one pass's datagrams, sent once the send lock is let go, and their batch.
    std::vector<CSendQueueItem> Sending;
    std::vector<UDP::CDatagram> SendingBatch;
    // Wakes the send thread; WorkQueued under WakeMutex.
    std::mutex WakeMutex;
    std::condition_variable WakeCondition;
    bool WorkQueued = false;
    std::set<unsigned long long> ConfirmedAddresses;
    std::map<unsigned long long, unsigned int> ReplyAddresses;
    float IdleTime = 0.0f;
    // Under the receive lock.
    std::vector<CSendQueueItem> Held;
    // The sender and sequence of every held item.
    std::set<std::pair<unsigned long long, unsigned int>> HeldSequences;
    // Under the incoming lock.
    std::mutex IncomingLock;
    std::vector<CSendQueueItem> Received;
    // The last delivered sequence of every sender with a window, as the sequence check last left it: the listen
    // thread's L may lag the main thread's, never lead it, so a datagram it finds inside the window is kept.
    std::map<unsigned long long, unsigned int> Windows;

    std::atomic<int> Socket{0};
    unsigned short LocalPort = 0;
    float ResendInterval = 20.0f;
    CSender Sender;
    std::atomic<bool> ListenEnded{true};
    std::atomic<bool> SocketShutDown{false};
};
