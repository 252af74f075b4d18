// The reliable UDP system over loopback: a server queues 1, 16, 256 and 1,024 reliable messages at once to a client of
// its own in this program, and an iteration ends when the client has delivered them all in order and the server holds
// none unacknowledged. The peer is a plain socket pair doing the same job in the simplest way: numbered datagrams, an
// acknowledgement for each, delivery in order, a resend of what is unacknowledged after 20 ms. items_per_second is
// messages per second; latency_us is the mean time from handing a message over to its delivery in order.
#include "QuietStdout.h"

#include "framework/network/GameComponent_Network.h"
#include "framework/network/NetworkClient.h"
#include "framework/network/NetworkServer.h"
#include "framework/network/UDP.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
typedef std::chrono::steady_clock Clock;

const unsigned int Loopback = 0x7F000001;
// Every message is 64 bytes on the wire in both systems: the reliable system's 16-byte header and 48 of payload, or
// the plain pair's own header and padding.
const unsigned int PayloadSize = 48;
const unsigned int DatagramSize = 64;
// A run that cannot finish (a broken link) gives up instead of hanging.
const auto GiveUpAfter = std::chrono::seconds(10);

unsigned long long NowNs()
{
    return static_cast<unsigned long long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
}

void PutU64(unsigned char* to, unsigned long long value)
{
    std::memcpy(to, &value, sizeof value);
}

unsigned long long GetU64(const unsigned char* from)
{
    unsigned long long value;
    std::memcpy(&value, from, sizeof value);
    return value;
}

void Report(benchmark::State& state, unsigned long long latencyNs, unsigned long long delivered)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.counters["latency_us"] = delivered ? static_cast<double>(latencyNs) / 1000.0 / delivered : 0.0;
}

// [SECTION] The reliable system

// Counts the client's deliveries and their latency from the time stamp in the payload.
class CDeliveries : public CNetworkSystemEventListener
{
public:
    void OnUserMessage(unsigned int, unsigned char* data, unsigned int length) override
    {
        if (length < 8)
            return;
        LatencyNs += NowNs() - GetU64(data);
        ++Delivered;
    }
    void OnServerNewUser(unsigned int, const CString&) override { Joined = true; }

    unsigned long long Delivered = 0;
    unsigned long long LatencyNs = 0;
    bool Joined = false;
};

void ReliableSystem(benchmark::State& state)
{
    const unsigned int count = static_cast<unsigned int>(state.range(0));
    CQuietStdout quiet;
    quiet.Silence();
    CDeliveries serverEvents, clientEvents;
    CSmartPointer<CNetworkServer> server(new CNetworkServer);
    CSmartPointer<CNetworkClient> client(new CNetworkClient);
    bool joined = false;
    if (server->OpenSocket(0) && client->OpenSocket(0))
    {
        server->Start();
        client->SetJoinTexts(CString("bench"), CString("client"), CString("1"));
        client->SetServer(Loopback, server->GetLocalPort());
        client->Start();
        const auto giveUp = Clock::now() + GiveUpAfter;
        while (!serverEvents.Joined && Clock::now() < giveUp)
        {
            server->Update(0.0f, &serverEvents);
            client->Update(0.0f, &clientEvents);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        // Whatever the join left unacknowledged is gone before the clock starts.
        while (serverEvents.Joined && (server->GetUnacknowledgedCount() || client->GetUnacknowledgedCount()) &&
               Clock::now() < giveUp)
        {
            server->Update(0.0f, &serverEvents);
            client->Update(0.0f, &clientEvents);
        }
        joined = serverEvents.Joined && !server->GetUnacknowledgedCount();
    }
    quiet.Restore();
    if (!joined)
    {
        state.SkipWithError("the client did not join");
        return;
    }
    clientEvents.Delivered = clientEvents.LatencyNs = 0;
    unsigned char payload[PayloadSize] = {};
    unsigned long long target = 0;
    for (auto _ : state)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            PutU64(payload, NowNs());
            server->QueueReliable(1, NetworkSystemMessage_UserMessage, payload, PayloadSize);
        }
        target += count;
        const auto giveUp = Clock::now() + GiveUpAfter;
        bool done = false;
        while (!done && Clock::now() < giveUp)
        {
            const unsigned long long before = clientEvents.Delivered;
            client->Update(0.0f, &clientEvents);
            done = clientEvents.Delivered >= target && server->GetUnacknowledgedCount() == 0;
            // The plain pair's threads sleep in their socket calls while they wait; this one gives way too.
            if (!done && clientEvents.Delivered == before)
                std::this_thread::yield();
        }
        if (!done)
        {
            state.SkipWithError("messages were not delivered and acknowledged in time");
            break;
        }
    }
    Report(state, clientEvents.LatencyNs, clientEvents.Delivered);
    quiet.Silence();
    client->Disconnect();
    server->Disconnect();
    client = nullptr;
    server = nullptr;
    quiet.Restore();
}

// [SECTION] The plain pair

// Data: {1, sequence, time stamp, padding}; acknowledgement: {2, sequence}; {3} stops the receiver.
enum EPlainKind
{
    Plain_Data = 1,
    Plain_Ack = 2,
    Plain_Stop = 3
};

int OpenLoopbackSocket(unsigned short& port)
{
    const int handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (handle < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(Loopback);
    socklen_t size = sizeof address;
    if (bind(handle, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(handle, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    {
        close(handle);
        return -1;
    }
    port = ntohs(address.sin_port);
    return handle;
}

void SendTo(int socket, const unsigned char* data, unsigned int length, unsigned short port)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(Loopback);
    sendto(socket, data, length, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

// The receiving end on its own thread: acknowledges every datagram, delivers in sequence order and holds what came
// early, within a window larger than any batch.
class CPlainReceiver
{
public:
    static constexpr unsigned int Window = 2048;

    CPlainReceiver(int socket, unsigned short senderPort) : Socket(socket), SenderPort(senderPort), Early(Window) {}

    void Run()
    {
        unsigned char data[DatagramSize];
        for (;;)
        {
            const ssize_t length = recv(Socket, data, sizeof data, 0);
            if (Stopping.load())
                return;
            if (length < 8)
                continue;
            unsigned int kind, sequence;
            std::memcpy(&kind, data, 4);
            std::memcpy(&sequence, data + 4, 4);
            if (kind == Plain_Stop)
                return;
            if (kind != Plain_Data || length < 16)
                continue;
            unsigned char ack[8];
            const unsigned int ackKind = Plain_Ack;
            std::memcpy(ack, &ackKind, 4);
            std::memcpy(ack + 4, &sequence, 4);
            SendTo(Socket, ack, sizeof ack, SenderPort);
            if (sequence - Next >= Window)
                continue; // already delivered
            Early[sequence % Window] = GetU64(data + 8);
            while (Early[Next % Window])
            {
                LatencyNs += NowNs() - Early[Next % Window];
                Early[Next % Window] = 0;
                ++Next;
                Delivered.store(Delivered.load(std::memory_order_relaxed) + 1, std::memory_order_release);
            }
        }
    }

    std::atomic<unsigned long long> Delivered{0};
    std::atomic<bool> Stopping{false};
    // Read once the thread has ended.
    unsigned long long LatencyNs = 0;

private:
    int Socket;
    unsigned short SenderPort;
    unsigned int Next = 0;
    // The time stamp of each sequence that came ahead of its turn (0: none).
    std::vector<unsigned long long> Early;
};

void PlainPair(benchmark::State& state)
{
    const unsigned int count = static_cast<unsigned int>(state.range(0));
    unsigned short senderPort = 0, receiverPort = 0;
    const int sender = OpenLoopbackSocket(senderPort);
    const int receiving = OpenLoopbackSocket(receiverPort);
    if (sender < 0 || receiving < 0)
    {
        state.SkipWithError("no loopback sockets");
        return;
    }
    CPlainReceiver receiver(receiving, senderPort);
    std::thread receiverThread([&] { receiver.Run(); });

    const auto resendAfter = std::chrono::milliseconds(20);
    std::vector<unsigned char> datagrams(static_cast<size_t>(count) * DatagramSize);
    std::vector<Clock::time_point> sentAt(count);
    std::vector<bool> acknowledged(count);
    unsigned int base = 0;
    for (auto _ : state)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            unsigned char* data = &datagrams[static_cast<size_t>(i) * DatagramSize];
            const unsigned int kind = Plain_Data, sequence = base + i;
            std::memcpy(data, &kind, 4);
            std::memcpy(data + 4, &sequence, 4);
            PutU64(data + 8, NowNs());
            sentAt[i] = Clock::now();
            acknowledged[i] = false;
            SendTo(sender, data, DatagramSize, receiverPort);
        }
        unsigned int waiting = count;
        const auto giveUp = Clock::now() + GiveUpAfter;
        auto nextResendCheck = Clock::now() + resendAfter;
        while (waiting && Clock::now() < giveUp)
        {
            pollfd wait{sender, POLLIN, 0};
            poll(&wait, 1, 1);
            unsigned char ack[DatagramSize];
            ssize_t length;
            while ((length = recv(sender, ack, sizeof ack, MSG_DONTWAIT)) >= 8)
            {
                unsigned int kind, sequence;
                std::memcpy(&kind, ack, 4);
                std::memcpy(&sequence, ack + 4, 4);
                const unsigned int index = sequence - base;
                if (kind == Plain_Ack && index < count && !acknowledged[index])
                {
                    acknowledged[index] = true;
                    --waiting;
                }
            }
            const auto now = Clock::now();
            if (!waiting || now < nextResendCheck)
                continue;
            nextResendCheck = now + std::chrono::milliseconds(1);
            for (unsigned int i = 0; i < count; ++i)
                if (!acknowledged[i] && now - sentAt[i] > resendAfter)
                {
                    SendTo(sender, &datagrams[static_cast<size_t>(i) * DatagramSize], DatagramSize, receiverPort);
                    sentAt[i] = now;
                }
        }
        base += count;
        // Every acknowledged datagram was delivered or held; the held ones are delivered with the last of their gap.
        while (receiver.Delivered.load(std::memory_order_acquire) < base && Clock::now() < giveUp)
            ;
        if (waiting || receiver.Delivered.load(std::memory_order_acquire) < base)
        {
            state.SkipWithError("messages were not delivered and acknowledged in time");
            break;
        }
    }
    // The stop datagram wakes the receive; shutting the socket down wakes it too should that datagram be lost.
    receiver.Stopping = true;
    const unsigned char stop[8] = {Plain_Stop};
    SendTo(sender, stop, sizeof stop, receiverPort);
    shutdown(receiving, SHUT_RDWR);
    receiverThread.join();
    Report(state, receiver.LatencyNs, receiver.Delivered.load());
    close(sender);
    close(receiving);
}
} // namespace

BENCHMARK(ReliableSystem)->Arg(1)->Arg(16)->Arg(256)->Arg(1024)->UseRealTime();
BENCHMARK(PlainPair)->Arg(1)->Arg(16)->Arg(256)->Arg(1024)->UseRealTime();
