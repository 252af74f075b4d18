#include "framework/network/NetworkSystemBase.h"

#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"
#include "framework/network/GameComponent_Network.h"
#include "framework/network/UDP.h"
#include "framework/threads/Thread.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <new>
#include <sys/socket.h>
#include <thread>

// [SECTION] Datagram buffers
// [SECTION] Header and records
// [SECTION] Life
// [SECTION] Queueing
// [SECTION] Send thread
// [SECTION] Listen thread
// [SECTION] Received items

// [SECTION] Datagram buffers

// The block's header; its bytes follow it.
struct CDatagramBuffer::CBlock
{
    std::atomic<unsigned int> References{1};
    unsigned int Capacity = 0;

    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(this + 1); }
};

namespace
{
// Free blocks of two sizes: acknowledgements and small messages, and anything a received datagram can hold. Each list
// keeps a bounded number, reserved up front so that giving a block back never allocates. Never destroyed: a buffer may
// come back while statics are being destroyed.
struct CFreeBlocks
{
    static constexpr unsigned int SmallCapacity = 128;
    static constexpr unsigned int LargeCapacity =
        CNetworkSystemBase::ReceiveBufferSize + CNetworkProtocolHeader::Size;
    static constexpr size_t MaxSmall = 2048;
    static constexpr size_t MaxLarge = 256;

    CFreeBlocks()
    {
        Small.reserve(MaxSmall);
        Large.reserve(MaxLarge);
    }

    std::mutex Mutex;
    std::vector<void*> Small;
    std::vector<void*> Large;
};

CFreeBlocks& FreeBlocks()
{
    static CFreeBlocks* blocks = new CFreeBlocks;
    return *blocks;
}
} // namespace

CDatagramBuffer::CBlock* CDatagramBuffer::TakeBlock(unsigned int length)
{
    const bool pooled = length <= CFreeBlocks::LargeCapacity;
    const unsigned int capacity = length <= CFreeBlocks::SmallCapacity ? CFreeBlocks::SmallCapacity
                                  : pooled                             ? CFreeBlocks::LargeCapacity
                                                                       : length;
    if (pooled)
    {
        CFreeBlocks& blocks = FreeBlocks();
        std::vector<void*>& free = capacity == CFreeBlocks::SmallCapacity ? blocks.Small : blocks.Large;
        std::lock_guard<std::mutex> hold(blocks.Mutex);
        if (!free.empty())
        {
            CBlock* block = static_cast<CBlock*>(free.back());
            free.pop_back();
            block->References.store(1, std::memory_order_relaxed);
            return block;
        }
    }
    CBlock* block = new (::operator new(sizeof(CBlock) + capacity)) CBlock;
    block->Capacity = capacity;
    return block;
}

void CDatagramBuffer::GiveBlock(CBlock* block)
{
    if (block->Capacity == CFreeBlocks::SmallCapacity || block->Capacity == CFreeBlocks::LargeCapacity)
    {
        CFreeBlocks& blocks = FreeBlocks();
        const bool small = block->Capacity == CFreeBlocks::SmallCapacity;
        std::vector<void*>& free = small ? blocks.Small : blocks.Large;
        std::lock_guard<std::mutex> hold(blocks.Mutex);
        if (free.size() < (small ? CFreeBlocks::MaxSmall : CFreeBlocks::MaxLarge))
        {
            free.push_back(block);
            return;
        }
    }
    block->~CBlock();
    ::operator delete(block);
}

CDatagramBuffer::CDatagramBuffer(unsigned int length) : Block(TakeBlock(length)) {}

CDatagramBuffer::CDatagramBuffer(const CDatagramBuffer& other) : Block(other.Block)
{
    if (Block)
        Block->References.fetch_add(1, std::memory_order_relaxed);
}

CDatagramBuffer& CDatagramBuffer::operator=(const CDatagramBuffer& other)
{
    if (other.Block)
        other.Block->References.fetch_add(1, std::memory_order_relaxed);
    reset();
    Block = other.Block;
    return *this;
}

CDatagramBuffer& CDatagramBuffer::operator=(CDatagramBuffer&& other) noexcept
{
    if (this != &other)
    {
        reset();
        Block = other.Block;
        other.Block = nullptr;
    }
    return *this;
}

unsigned char* CDatagramBuffer::get() const
{
    return Block ? Block->Bytes() : nullptr;
}

void CDatagramBuffer::reset()
{
    if (Block && Block->References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        GiveBlock(Block);
    Block = nullptr;
}

// [SECTION] Header and records

unsigned int CNetworkProtocolHeader::MessageCount = 0;

void CNetworkProtocolHeader::Write(unsigned char* to, unsigned int kind, unsigned int counter, unsigned int sequence,
                                   unsigned char type)
{
    NetworkBytes::PutU32(to, kind);
    NetworkBytes::PutU32(to + 4, counter);
    NetworkBytes::PutU32(to + 8, sequence);
    to[12] = type;
    to[13] = to[14] = to[15] = 0;
}

void CNetworkSystemBase::WriteName(unsigned char* to, const CString& name)
{
    std::memset(to, 0, NameSize);
    const unsigned int length = std::min<unsigned int>(static_cast<unsigned int>(std::strlen(name.c_str())), NameSize);
    std::memcpy(to, name.c_str(), length);
}

void CNetworkSystemBase::WriteUserRecord(unsigned char* to, unsigned int user, const CString& name)
{
    NetworkBytes::PutU32(to, user);
    WriteName(to + 4, name);
}

CString CNetworkSystemBase::ReadName(const unsigned char* from)
{
    unsigned int length = 0;
    while (length < NameSize && from[length])
        ++length;
    return CString(reinterpret_cast<const char*>(from), length);
}

unsigned int CNetworkSystemBase::SequenceOf(const CSendQueueItem& item)
{
    return NetworkBytes::GetU32(item.Buffer.get());
}

unsigned int CNetworkSystemBase::OutgoingSequenceOf(const CSendQueueItem& item)
{
    return NetworkBytes::GetU32(item.Buffer.get() + 8);
}

// [SECTION] Life

CNetworkSystemBase::CNetworkSystemBase() = default;

CNetworkSystemBase::~CNetworkSystemBase()
{
    StopAndWait();
    const int socket = Socket.exchange(0);
    if (socket > 0)
        closesocket(socket);
}

bool CNetworkSystemBase::OpenSocket(unsigned short port)
{
    unsigned short bound = 0;
    const int socket = UDP::openPort(port, 0, true, bound);
    if (socket < 1)
        return false;
    CThreadCriticalSection::CScopedLock hold(ReceiveLock);
    const int old = Socket.exchange(socket);
    if (old > 0)
        closesocket(old);
    LocalPort = bound;
    return true;
}

void CNetworkSystemBase::SetJoinTexts(const CString& gameName, const CString& userName, const CString& third)
{
    GameName = gameName;
    UserName = userName;
    ThirdJoinText = third;
}

void CNetworkSystemBase::StartThreads(const char* sendThreadName)
{
    if (SendThread || ListenThread)
        return;
    {
        CThreadCriticalSection::CScopedLock hold(SendLock);
        Disconnecting = false;
        IdleTime = 0.0f;
    }
    ListenEnded = false;
    SendThread = new CThread(CString(sendThreadName), SendThreadUpdate, this, 16000);
    ListenThread = new CThread(CString("ServerListenThread"), ListenThreadUpdate, this, 16000);
    SendThread->Resume();
    ListenThread->Resume();
}

void CNetworkSystemBase::StopAndWait()
{
    if (!IsDisconnecting())
        CNetworkSystemBase::Disconnect();
    // The send thread drains its queue, shuts the socket down, waits for the listen thread and closes the socket.
    for (CThread* thread : {SendThread.Get(), ListenThread.Get()})
        while (thread && thread->GetThreadHandle() != 0 && !thread->HasExited())
            CPlatformServices::Sleep(1);
    SendThread = nullptr;
    ListenThread = nullptr;
}

void CNetworkSystemBase::Disconnect()
{
    {
        CThreadCriticalSection::CScopedLock hold(SendLock);
        Disconnecting = true;
    }
    WakeSendThread();
    if (ListenThread)
        ListenThread->Exit();
}

bool CNetworkSystemBase::IsDisconnecting() const
{
    CThreadCriticalSection::CScopedLock hold(SendLock);
    return Disconnecting;
}

int CNetworkSystemBase::GetSocket() const
{
    CThreadCriticalSection::CScopedLock hold(ReceiveLock);
    return Socket;
}

size_t CNetworkSystemBase::GetUnacknowledgedCount() const
{
    CThreadCriticalSection::CScopedLock hold(SendLock);
    return UnacknowledgedLive;
}

size_t CNetworkSystemBase::GetHeldCount() const
{
    CThreadCriticalSection::CScopedLock hold(ReceiveLock);
    return Held.size();
}

void CNetworkSystemBase::SetIdleTime(float seconds)
{
    CThreadCriticalSection::CScopedLock hold(SendLock);
    IdleTime = seconds;
}

float CNetworkSystemBase::AddIdleTime(float dt)
{
    CThreadCriticalSection::CScopedLock hold(SendLock);
    return IdleTime += dt;
}

// [SECTION] Queueing

namespace
{
CDatagramBuffer NewDatagram(unsigned int kind, unsigned int counter, unsigned int sequence, unsigned char type,
                            const unsigned char* data, unsigned int length)
{
    CDatagramBuffer buffer(length + CNetworkProtocolHeader::Size);
    CNetworkProtocolHeader::Write(buffer.get(), kind, counter, sequence, type);
    if (data && length)
        std::memcpy(buffer.get() + CNetworkProtocolHeader::Size, data, length);
    return buffer;
}

// The queue entry of one datagram to the peer at ip and port, its header and data written.
CNetworkSystemBase::CSendQueueItem NewSendItem(int user, unsigned int ip, unsigned short port, unsigned char kind,
                                              unsigned int sequence, ENetworkSystemMessage type,
                                              const unsigned char* data, unsigned int length)
{
    CNetworkSystemBase::CSendQueueItem item;
    item.User = user;
    item.Ip = ip;
    item.Port = port;
    item.Kind = kind;
    item.Type = static_cast<unsigned char>(type);
    item.Counter = CNetworkProtocolHeader::MessageCount++;
    item.Buffer = NewDatagram(item.Kind, item.Counter, sequence, item.Type, data, length);
    item.Length = length + CNetworkProtocolHeader::Size;
    return item;
}
} // namespace

bool CNetworkSystemBase::QueueReliableMessage(int user, unsigned int ip, unsigned short port,
                                              ENetworkSystemMessage type, unsigned char* data, unsigned int length,
                                              int sequence)
{
    {
        CThreadCriticalSection::CScopedLock hold(SendLock);
        if (Disconnecting)
            return false;
        IdleTime = 0.0f;
        CSendQueueItem item = NewSendItem(user, ip, port, CNetworkProtocolHeader::Kind_Reliable,
                                          static_cast<unsigned int>(sequence), type, data, length);
        Outgoing.push_back(item);
        item.LastSendTime = TimeGetMs();
        AddUnacknowledged(std::move(item));
    }
    WakeSendThread();
    return true;
}

void CNetworkSystemBase::AddUnacknowledged(CSendQueueItem item)
{
    NextResendDue = std::min(NextResendDue, item.LastSendTime + ResendIntervalFor(item));
    ++UnacknowledgedLive;
    // Counters are taken in order under the send lock, so the new one belongs at the end; they are compared as
    // distances from the oldest, so the order holds across the counter's wrap.
    const unsigned int base = Unacknowledged.empty() ? item.Counter : Unacknowledged.front().Counter;
    auto before = [base](const CSendQueueItem& a, const CSendQueueItem& b)
    { return a.Counter - base < b.Counter - base; };
    if (Unacknowledged.empty() || !before(item, Unacknowledged.back()))
        Unacknowledged.push_back(std::move(item));
    else
        Unacknowledged.insert(std::upper_bound(Unacknowledged.begin(), Unacknowledged.end(), item, before),
                              std::move(item));
}

bool CNetworkSystemBase::AcknowledgeUnacknowledged(unsigned int counter, unsigned int ip, unsigned short port)
{
    if (Unacknowledged.empty())
        return false;
    const unsigned int base = Unacknowledged.front().Counter;
    auto found = std::lower_bound(Unacknowledged.begin(), Unacknowledged.end(), counter,
                                  [base](const CSendQueueItem& item, unsigned int value)
                                  { return item.Counter - base < value - base; });
    // Only a datagram sent to the acknowledging address: counters are sequential, anyone could guess them.
    if (found == Unacknowledged.end() || found->Counter != counter || !found->Buffer || found->Ip != ip ||
        found->Port != port)
        return false;
    if (found->Type == NetworkSystemMessage_NewUserMe && ConfirmedAddresses.insert(AddressKey(ip, port)).second)
        NextResendDue = 0.0; // its resends are no longer spaced out
    found->Buffer.reset();
    --UnacknowledgedLive;
    // Emptied entries go when they are half the list, so each acknowledgement costs O(log n) amortised.
    const size_t emptied = Unacknowledged.size() - UnacknowledgedLive;
    if (UnacknowledgedLive == 0)
        Unacknowledged.clear();
    else if (emptied * 2 > Unacknowledged.size())
        Unacknowledged.erase(std::remove_if(Unacknowledged.begin(), Unacknowledged.end(),
                                            [](const CSendQueueItem& item) { return !item.Buffer; }),
                             Unacknowledged.end());
    return true;
}

bool CNetworkSystemBase::QueueUnreliableMessage(int user, unsigned int ip, unsigned short port,
                                                ENetworkSystemMessage type, unsigned char* data, unsigned int length)
{
    {
        CThreadCriticalSection::CScopedLock hold(SendLock);
        if (Disconnecting)
            return false;
        IdleTime = 0.0f;
        Outgoing.push_back(NewSendItem(user, ip, port, CNetworkProtocolHeader::Kind_Unreliable,
                                       CNetworkProtocolHeader::UnreliableSequence, type, data, length));
    }
    WakeSendThread();
    return true;
}

bool CNetworkSystemBase::QueueUnreliableToPeers(unsigned int target, ENetworkSystemMessage type, unsigned char* data,
                                                unsigned int length)
{
    if (target == TargetAllPeers)
    {
        bool queued = true;
        for (auto& entry : Peers)
            queued = QueueUnreliableMessage(static_cast<int>(entry.first), entry.second.Ip, entry.second.Port, type,
                                            data, length) &&
                     queued;
        return queued;
    }
    auto found = Peers.find(target);
    if (found == Peers.end())
        return false;
    return QueueUnreliableMessage(static_cast<int>(target), found->second.Ip, found->second.Port, type, data, length);
}

void CNetworkSystemBase::DropQueuedFor(unsigned int ip, unsigned short port)
{
    CThreadCriticalSection::CScopedLock hold(SendLock);
    auto addressedThere = [ip, port](const CSendQueueItem& item) { return item.Ip == ip && item.Port == port; };
    Unacknowledged.erase(std::remove_if(Unacknowledged.begin(), Unacknowledged.end(),
                                        [&](const CSendQueueItem& item) { return !item.Buffer || addressedThere(item); }),
                         Unacknowledged.end());
    UnacknowledgedLive = Unacknowledged.size();
    // Reliable datagrams not yet sent go too; acknowledgements and unreliable ones still go out once.
    Outgoing.erase(std::remove_if(Outgoing.begin(), Outgoing.end(),
                                  [&](const CSendQueueItem& item)
                                  { return addressedThere(item) && item.Kind == CNetworkProtocolHeader::Kind_Reliable; }),
                   Outgoing.end());
    ConfirmedAddresses.erase(AddressKey(ip, port));
    ReplyAddresses.erase(AddressKey(ip, port));
}

void CNetworkSystemBase::SetReplyAddress(unsigned int ip, unsigned short port, unsigned int localIp)
{
    CThreadCriticalSection::CScopedLock hold(SendLock);
    if (localIp)
        ReplyAddresses[AddressKey(ip, port)] = localIp;
}

void CNetworkSystemBase::OpenWindow(unsigned int ip, unsigned short port, unsigned int lastDelivered)
{
    CThreadCriticalSection::CScopedLock hold(ReceiveLock);
    std::lock_guard<std::mutex> incoming(IncomingLock);
    Windows[AddressKey(ip, port)] = lastDelivered;
}

void CNetworkSystemBase::ForgetSender(unsigned int ip, unsigned short port)
{
    CThreadCriticalSection::CScopedLock hold(ReceiveLock);
    {
        std::lock_guard<std::mutex> incoming(IncomingLock);
        Windows.erase(AddressKey(ip, port));
    }
    auto fromThere = [ip, port](const CSendQueueItem& item) { return item.Ip == ip && item.Port == port; };
    for (const CSendQueueItem& item : Held)
        if (fromThere(item))
            HeldSequences.erase(std::make_pair(AddressKey(ip, port), SequenceOf(item)));
    Held.erase(std::remove_if(Held.begin(), Held.end(), fromThere), Held.end());
}

// [SECTION] Send thread

void CNetworkSystemBase::SendAll()
{
    if (Sender)
    {
        for (const CSendQueueItem& item : Sending)
            Sender(Socket, item.Buffer.get(), item.Length, item.Ip, item.Port);
        return;
    }
    // A burst of queued messages or acknowledgements costs one system call per batch, not one per datagram.
    SendingBatch.clear();
    for (const CSendQueueItem& item : Sending)
        SendingBatch.push_back(UDP::CDatagram{reinterpret_cast<char*>(item.Buffer.get()), 0,
                                              static_cast<int>(item.Length), item.Ip, item.Port, item.LocalIp});
    UDP::sendMessages(Socket, SendingBatch.data(), static_cast<int>(SendingBatch.size()), true);
}

double CNetworkSystemBase::ResendIntervalFor(const CSendQueueItem& item) const
{
    const bool spaced = LimitUnconfirmedResends && !ConfirmedAddresses.count(AddressKey(item.Ip, item.Port));
    return spaced ? UnconfirmedResendIntervalMs : ResendInterval;
}

void CNetworkSystemBase::SetResendInterval(float milliseconds)
{
    {
        CThreadCriticalSection::CScopedLock hold(SendLock);
        ResendInterval = milliseconds;
        NextResendDue = 0.0;
    }
    WakeSendThread();
}

void CNetworkSystemBase::WakeSendThread()
{
    bool queued;
    {
        std::lock_guard<std::mutex> hold(WakeMutex);
        queued = WorkQueued;
        WorkQueued = true;
    }
    if (!queued)
        WakeCondition.notify_one();
}

void CNetworkSystemBase::WaitForWork(double milliseconds)
{
    // A pass at least this often even when nothing is due: a resend due by a clock that is not the wall clock (a
    // stepped game time) is late by no more, and an exit asked for from outside is seen.
    const double longest = 5.0;
    const double wait = std::min(std::max(milliseconds, 0.0), longest);
    std::unique_lock<std::mutex> hold(WakeMutex);
    if (wait > 0.0)
        WakeCondition.wait_for(hold, std::chrono::duration<double, std::milli>(wait), [this] { return WorkQueued; });
    WorkQueued = false;
}

double CNetworkSystemBase::SendPass(CThread& thread)
{
    const double noResendDue = std::numeric_limits<double>::infinity();
    double wait = noResendDue;
    {
        CThreadCriticalSection::CScopedLock hold(SendLock);
        if (Disconnecting && Outgoing.empty())
            thread.Exit();
        // A receiver keeps at most MaxSequenceAhead reliable datagrams beyond the last it delivered; later ones would
        // only flood the link, so they wait (in the unacknowledged list) until those before them are acknowledged.
        // Only a list longer than that can hold any. Once disconnecting, what was queued goes out once and nothing is
        // resent.
        std::map<unsigned long long, unsigned int> lowest;
        if (!Disconnecting && UnacknowledgedLive > MaxSequenceAhead)
            for (const CSendQueueItem& item : Unacknowledged)
                if (item.Buffer)
                {
                    auto found = lowest.emplace(AddressKey(item.Ip, item.Port), OutgoingSequenceOf(item)).first;
                    found->second = std::min(found->second, OutgoingSequenceOf(item));
                }
        auto withinWindow = [&lowest](const CSendQueueItem& item)
        {
            if (lowest.empty() || item.Kind != CNetworkProtocolHeader::Kind_Reliable)
                return true;
            auto found = lowest.find(AddressKey(item.Ip, item.Port));
            const unsigned long long sequence = OutgoingSequenceOf(item);
            return found == lowest.end() ||
                   sequence < static_cast<unsigned long long>(found->second) + MaxSequenceAhead;
        };
        for (CSendQueueItem& item : Outgoing)
            if (withinWindow(item))
                Sending.push_back(std::move(item));
            else
                WindowHeld = true;
        Outgoing.clear();
        if (!Disconnecting)
        {
            // The list is looked through only when something may be due: the earliest due time is kept, and a
            // datagram held beyond a window waits for an acknowledgement, which asks for a look.
            const double now = TimeGetMs();
            if (WindowHeld || now >= NextResendDue)
            {
                WindowHeld = false;
                NextResendDue = noResendDue;
                for (CSendQueueItem& item : Unacknowledged)
                {
                    if (!item.Buffer)
                        continue;
                    if (!withinWindow(item))
                    {
                        WindowHeld = true;
                        continue;
                    }
                    const double interval = ResendIntervalFor(item);
                    if (now - item.LastSendTime > interval)
                    {
                        Sending.push_back(item);
                        item.LastSendTime = now;
                    }
                    NextResendDue = std::min(NextResendDue, item.LastSendTime + interval);
                }
            }
            wait = NextResendDue - now;
        }
        // Datagrams to an address go out from the local address it first sent to.
        for (CSendQueueItem& item : Sending)
            if (!item.LocalIp)
            {
                auto found = ReplyAddresses.find(AddressKey(item.Ip, item.Port));
                if (found != ReplyAddresses.end())
                    item.LocalIp = found->second;
            }
    }
    SendAll();
    Sending.clear();
    return wait;
}

void CNetworkSystemBase::CloseAfterListenEnded()
{
    if (Socket <= 0)
        return;
    // Closing would not wake a receive blocked on another thread, and the number could be reused at once: shut the
    // socket down (which wakes it; on an unconnected socket it reports ENOTCONN yet still does), then close it once
    // the listen thread has gone.
    SocketShutDown = true;
    shutdown(Socket, SHUT_RDWR);
    // A listen thread told to stop before its first pass never runs its function: its end counts too.
    while (!ListenEnded && !(ListenThread && ListenThread->HasExited()))
        CPlatformServices::Sleep(1);
    CThreadCriticalSection::CScopedLock hold(ReceiveLock);
    const int socket = Socket.exchange(0);
    if (socket > 0)
        closesocket(socket);
}

unsigned long CNetworkSystemBase::SendThreadUpdate(CThread& thread, void* data)
{
    auto& system = *static_cast<CNetworkSystemBase*>(data);
    if (system.Socket > 0)
    {
        while (!thread.IsExitRequested())
        {
            system.WaitForWork(system.SendPass(thread));
            // Woken by the first of a burst being queued on this processor, the thread gives way once: the burst is
            // finished and goes out in one pass, where it would otherwise take a pass (and two switches) a datagram.
            std::this_thread::yield();
        }
        if (system.IsDisconnecting())
            system.CloseAfterListenEnded();
    }
    thread.Exit();
    return 0;
}

// [SECTION] Listen thread

unsigned long CNetworkSystemBase::ListenThreadUpdate(CThread& thread, void* data)
{
    auto& system = *static_cast<CNetworkSystemBase*>(data);
    if (system.Socket > 0)
    {
        // One receive takes whatever is waiting, up to a batch; the buffers last as long as the thread.
        std::vector<char> bytes(static_cast<size_t>(UDP::BatchSize) * ReceiveBufferSize);
        UDP::CDatagram received[UDP::BatchSize];
        CIncoming incoming[UDP::BatchSize];
        for (int i = 0; i < UDP::BatchSize; ++i)
        {
            received[i].Buffer = &bytes[static_cast<size_t>(i) * ReceiveBufferSize];
            received[i].Capacity = ReceiveBufferSize;
        }
        while (!thread.IsExitRequested() && !system.SocketShutDown)
        {
            const int count = UDP::getMessages(system.Socket, received, UDP::BatchSize, true);
            unsigned int kept = 0;
            for (int i = 0; i < count; ++i)
                if (received[i].Length > 0)
                    incoming[kept++] = CIncoming{reinterpret_cast<const unsigned char*>(received[i].Buffer),
                                                 static_cast<unsigned int>(received[i].Length), received[i].Address,
                                                 received[i].Port, received[i].LocalAddress};
            system.TakeDatagrams(incoming, kept, true);
        }
        system.OnDisconnectComplete();
    }
    system.ListenEnded = true;
    thread.Exit();
    return 0;
}

void CNetworkSystemBase::TakeDatagram(const unsigned char* data, unsigned int length, unsigned int ip,
                                      unsigned short port, unsigned int localIp)
{
    const CIncoming datagram{data, length, ip, port, localIp};
    TakeDatagrams(&datagram, 1, false);
}

void CNetworkSystemBase::TakeDatagrams(const CIncoming* datagrams, unsigned int count, bool fromSocket)
{
    enum EIncoming : unsigned char
    {
        Incoming_Dropped,
        Incoming_Acknowledgement,
        Incoming_Data
    };
    while (count > UDP::BatchSize)
    {
        TakeDatagrams(datagrams, UDP::BatchSize, fromSocket);
        datagrams += UDP::BatchSize;
        count -= UDP::BatchSize;
    }
    EIncoming kinds[UDP::BatchSize];
    bool anyAcknowledgement = false, anyData = false;
    for (unsigned int i = 0; i < count; ++i)
    {
        const CIncoming& datagram = datagrams[i];
        kinds[i] = Incoming_Dropped;
        if (!datagram.Data || datagram.Length < CNetworkProtocolHeader::AcknowledgementSize ||
            !AcceptsSender(datagram.Ip, datagram.Port))
            continue;
        const unsigned int kind = NetworkBytes::GetU32(datagram.Data);
        if (kind == CNetworkProtocolHeader::Kind_Acknowledgement)
            kinds[i] = Incoming_Acknowledgement;
        else if ((kind == CNetworkProtocolHeader::Kind_Unreliable || kind == CNetworkProtocolHeader::Kind_Reliable) &&
                 datagram.Length >= CNetworkProtocolHeader::Size)
            kinds[i] = Incoming_Data;
        anyAcknowledgement = anyAcknowledgement || kinds[i] == Incoming_Acknowledgement;
        anyData = anyData || kinds[i] == Incoming_Data;
    }
    if (anyAcknowledgement)
    {
        bool wake = false;
        {
            CThreadCriticalSection::CScopedLock send(SendLock);
            for (unsigned int i = 0; i < count; ++i)
                // Room in a window, or resends no longer spaced out, may let something go now.
                if (kinds[i] == Incoming_Acknowledgement &&
                    AcknowledgeUnacknowledged(NetworkBytes::GetU32(datagrams[i].Data + 4), datagrams[i].Ip,
                                              datagrams[i].Port) &&
                    (WindowHeld || NextResendDue == 0.0))
                    wake = true;
        }
        if (wake)
            WakeSendThread();
    }
    if (!anyData)
        return;
    // Only what was kept is acknowledged, once it is in the received list.
    bool acknowledge[UDP::BatchSize] = {};
    bool anyToAcknowledge = false;
    {
        std::unique_lock<std::mutex> incoming(IncomingLock, std::defer_lock);
        for (unsigned int i = 0; i < count; ++i)
        {
            if (kinds[i] != Incoming_Data)
                continue;
            if (!incoming.owns_lock())
                incoming.lock();
            ETakeIn taken = TakeIn(datagrams[i], false);
            if (taken == TakeIn_Stranger)
            {
                incoming.unlock();
                CThreadCriticalSection::CScopedLock receive(ReceiveLock);
                std::lock_guard<std::mutex> weighing(IncomingLock);
                taken = TakeIn(datagrams[i], true);
            }
            acknowledge[i] = taken == TakeIn_Acknowledge;
            anyToAcknowledge = anyToAcknowledge || acknowledge[i];
        }
    }
    if (!anyToAcknowledge)
        return;
    if (fromSocket && !Sender)
    {
        // Sent here rather than handed to the send thread: a hop between threads per batch costs more than the
        // sending, and the sender clears its datagrams sooner.
        {
            CThreadCriticalSection::CScopedLock send(SendLock);
            if (Disconnecting)
                return;
        }
        unsigned char bytes[UDP::BatchSize][CNetworkProtocolHeader::AcknowledgementSize];
        UDP::CDatagram acks[UDP::BatchSize];
        int ackCount = 0;
        for (unsigned int i = 0; i < count; ++i)
            if (acknowledge[i])
            {
                unsigned char* ack = bytes[ackCount];
                NetworkBytes::PutU32(ack, CNetworkProtocolHeader::Kind_Acknowledgement);
                std::memcpy(ack + 4, datagrams[i].Data + 4, 4);
                acks[ackCount++] = UDP::CDatagram{reinterpret_cast<char*>(ack), 0,
                                                  CNetworkProtocolHeader::AcknowledgementSize, datagrams[i].Ip,
                                                  datagrams[i].Port, datagrams[i].LocalIp};
            }
        UDP::sendMessages(Socket, acks, ackCount, true);
        return;
    }
    {
        CThreadCriticalSection::CScopedLock send(SendLock);
        if (Disconnecting)
            return;
        for (unsigned int i = 0; i < count; ++i)
        {
            if (!acknowledge[i])
                continue;
            CSendQueueItem ack;
            ack.Ip = datagrams[i].Ip;
            ack.Port = datagrams[i].Port;
            ack.Kind = CNetworkProtocolHeader::Kind_Acknowledgement;
            ack.LocalIp = datagrams[i].LocalIp;
            ack.Buffer = CDatagramBuffer(CNetworkProtocolHeader::AcknowledgementSize);
            NetworkBytes::PutU32(ack.Buffer.get(), CNetworkProtocolHeader::Kind_Acknowledgement);
            std::memcpy(ack.Buffer.get() + 4, datagrams[i].Data + 4, 4);
            ack.Length = CNetworkProtocolHeader::AcknowledgementSize;
            Outgoing.push_back(std::move(ack));
        }
    }
    WakeSendThread();
}

CNetworkSystemBase::ETakeIn CNetworkSystemBase::TakeIn(const CIncoming& datagram, bool weighStranger)
{
    if (Received.size() >= MaxReceived)
        return TakeIn_Dropped;
    const unsigned char* data = datagram.Data;
    const bool reliable = NetworkBytes::GetU32(data) == CNetworkProtocolHeader::Kind_Reliable;
    if (reliable)
    {
        // An acknowledged datagram is never sent again: one the sequence check would drop as too far ahead (or a
        // stranger's the system does not take) is left unacknowledged, and its sender resends it once there is room.
        const auto window = Windows.find(AddressKey(datagram.Ip, datagram.Port));
        const unsigned long long sequence = NetworkBytes::GetU32(data + 8);
        if (window == Windows.end())
        {
            if (!weighStranger)
                return TakeIn_Stranger;
            if (!KeepsFromStranger(data, datagram.Length, datagram.Ip, datagram.Port))
                return TakeIn_Dropped;
        }
        else if (sequence > static_cast<unsigned long long>(window->second) + MaxSequenceAhead)
            return TakeIn_Dropped;
    }
    CSendQueueItem item;
    item.Ip = datagram.Ip;
    item.Port = datagram.Port;
    item.Kind = static_cast<unsigned char>(NetworkBytes::GetU32(data));
    item.Type = data[12];
    item.LocalIp = datagram.LocalIp;
    item.Length = datagram.Length - 8;
    item.Buffer = CDatagramBuffer(item.Length);
    std::memcpy(item.Buffer.get(), data + 8, item.Length);
    Received.push_back(std::move(item));
    return reliable ? TakeIn_Acknowledge : TakeIn_Kept;
}

// [SECTION] Received items

void CNetworkSystemBase::TakeReceivedItems(std::vector<CSendQueueItem>& items)
{
    CThreadCriticalSection::CScopedLock hold(ReceiveLock);
    items.clear();
    items.swap(Held);
    HeldSequences.clear();
    std::lock_guard<std::mutex> incoming(IncomingLock);
    items.insert(items.end(), std::make_move_iterator(Received.begin()), std::make_move_iterator(Received.end()));
    Received.clear();
}

CNetworkSystemBase::ESequenceCheck CNetworkSystemBase::CheckSequence(const CSendQueueItem& item,
                                                                     unsigned int& lastDelivered)
{
    const unsigned long long sequence = SequenceOf(item);
    const unsigned long long next = static_cast<unsigned long long>(lastDelivered) + 1;
    if (sequence < next)
        return Sequence_Drop;
    if (sequence == next)
    {
        // The unreliable marker is never a reliable sequence: L stops below it.
        if (sequence >= CNetworkProtocolHeader::UnreliableSequence)
            return Sequence_Drop;
        lastDelivered = static_cast<unsigned int>(sequence);
        std::lock_guard<std::mutex> incoming(IncomingLock);
        Windows[AddressKey(item.Ip, item.Port)] = lastDelivered;
        return Sequence_Deliver;
    }
    if (sequence - lastDelivered > MaxSequenceAhead)
        return Sequence_Drop;
    // A set beside the list: a full window is held and looked through again every frame.
    if (!HeldSequences.emplace(AddressKey(item.Ip, item.Port), static_cast<unsigned int>(sequence)).second)
        return Sequence_Drop;
    Held.push_back(item);
    return Sequence_Hold;
}

void CNetworkSystemBase::ProcessReceivedMessages(CNetworkSystemEventListener*)
{
    std::vector<CSendQueueItem> items;
    TakeReceivedItems(items);
}
