// The UDP network systems. Most cases run a system with its threads on a loopback socket but with its sends caught by
// a recording stand-in, and feed it datagrams as its listen thread would: the wire bytes, acknowledgements, sequence
// order, the join handshake, pings and time-outs are then exact and need no timing. One case runs a server and two
// clients over real loopback sockets, with a third socket that forges datagrams.

#include "framework/network/GameComponent_Network.h"
#include "framework/network/NetworkClient.h"
#include "framework/network/NetworkServer.h"
#include "framework/network/UDP.h"
#include "support/StdoutCapture.h"
#include "support/WaitUntil.h"
#include "network/NetworkNamespaceSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace
{
using NetworkNamespace::Loopback;
const unsigned short ServerPort = 5678;
const unsigned short PortA = 40001;
const unsigned short PortB = 40002;

typedef std::vector<unsigned char> Bytes;

struct CSent
{
    Bytes Data;
    unsigned int Ip;
    unsigned short Port;
    std::chrono::steady_clock::time_point At;

    unsigned int Kind() const { return NetworkBytes::GetU32(Data.data()); }
    unsigned int Counter() const { return NetworkBytes::GetU32(Data.data() + 4); }
    unsigned int Sequence() const { return NetworkBytes::GetU32(Data.data() + 8); }
    unsigned char Type() const { return Data.size() > 12 ? Data[12] : 0; }
    unsigned int RecordUser() const { return NetworkBytes::GetU32(Data.data() + 16); }
    std::string RecordName() const
    {
        return std::string(reinterpret_cast<const char*>(Data.data() + 20), strnlen(reinterpret_cast<const char*>(Data.data() + 20), 32));
    }
};

// Catches what a system sends, on its send thread.
class CWire
{
public:
    CNetworkSystemBase::CSender Sender()
    {
        return [this](int, const unsigned char* data, unsigned int length, unsigned int ip, unsigned short port)
        {
            std::lock_guard<std::mutex> hold(Mutex);
            Sent.push_back(CSent{Bytes(data, data + length), ip, port, std::chrono::steady_clock::now()});
            return true;
        };
    }
    // What went to the port, optionally only one kind and type, in order.
    std::vector<CSent> To(unsigned short port, unsigned int kind = 0, int type = -1)
    {
        std::lock_guard<std::mutex> hold(Mutex);
        std::vector<CSent> found;
        for (const CSent& sent : Sent)
            if (sent.Port == port && (kind == 0 || sent.Kind() == kind) && (type < 0 || sent.Type() == type))
                found.push_back(sent);
        return found;
    }
    bool WaitFor(unsigned short port, unsigned int kind, int type, size_t count)
    {
        return WaitUntil([&] { return To(port, kind, type).size() >= count; }, std::chrono::seconds(10));
    }
    // The highest sequence that went to the port in datagrams of the type (0 before any), without copying them.
    unsigned int HighestSequence(unsigned short port, unsigned char type)
    {
        std::lock_guard<std::mutex> hold(Mutex);
        unsigned int highest = 0;
        for (const CSent& sent : Sent)
            if (sent.Port == port && sent.Type() == type)
                highest = std::max(highest, sent.Sequence());
        return highest;
    }

private:
    std::mutex Mutex;
    std::vector<CSent> Sent;
};

Bytes Datagram(unsigned int kind, unsigned int counter, unsigned int sequence, unsigned char type,
               const Bytes& payload = Bytes())
{
    Bytes data(16);
    CNetworkProtocolHeader::Write(data.data(), kind, counter, sequence, type);
    data.insert(data.end(), payload.begin(), payload.end());
    return data;
}

Bytes Ack(unsigned int counter)
{
    Bytes data(8);
    NetworkBytes::PutU32(data.data(), 3);
    NetworkBytes::PutU32(data.data() + 4, counter);
    return data;
}

Bytes UserRecord(unsigned int user, const char* name)
{
    Bytes record(36);
    CNetworkSystemBase::WriteUserRecord(record.data(), user, CString(name));
    return record;
}

Bytes JoinRecord(const char* user)
{
    Bytes record(96, 0);
    CNetworkSystemBase::WriteName(record.data(), CString("game"));
    CNetworkSystemBase::WriteName(record.data() + 32, CString(user));
    CNetworkSystemBase::WriteName(record.data() + 64, CString("1"));
    return record;
}

void Feed(CNetworkSystemBase& system, const Bytes& data, unsigned short port, unsigned int ip = Loopback)
{
    system.TakeDatagram(data.data(), static_cast<unsigned int>(data.size()), ip, port);
}

// Every event as a line, in order; raised on the main thread only.
class CEventRecorder : public CNetworkSystemEventListener
{
public:
    void OnNewUser(unsigned int user, const CString& name) override { Add("NewUser", user, name.c_str()); }
    void OnNewUserMe(unsigned int user) override { Add("NewUserMe", user); }
    void OnUserMessage(unsigned int user, unsigned char* data, unsigned int length) override
    {
        Add("UserMessage", user, std::string(reinterpret_cast<const char*>(data), length));
    }
    void OnUserDisconnected(unsigned int user) override { Add("UserDisconnected", user); }
    void OnServerDisconnected() override { Events.push_back("ServerDisconnected"); }
    void OnServerNewUser(unsigned int user, const CString& name) override { Add("ServerNewUser", user, name.c_str()); }
    void OnServerUserMessage(unsigned int user, unsigned char* data, unsigned int length) override
    {
        Add("ServerUserMessage", user, std::string(reinterpret_cast<const char*>(data), length));
    }
    void OnServerUserDisconnected(unsigned int user) override { Add("ServerUserDisconnected", user); }

    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(Events);
        return taken;
    }
    size_t Count(const std::string& event) const
    {
        size_t count = 0;
        for (const std::string& line : Events)
            count += line == event;
        return count;
    }
    std::vector<std::string> Events;

private:
    void Add(const char* what, unsigned int user, const std::string& text = std::string())
    {
        Events.push_back(std::string(what) + " " + std::to_string(user) + (text.empty() ? "" : " " + text));
    }
};

// A server on a loopback socket whose sends the wire catches.
CSmartPointer<CNetworkServer> StartServer(CWire& wire)
{
    CSmartPointer<CNetworkServer> server(new CNetworkServer);
    server->SetSender(wire.Sender());
    EXPECT_TRUE(server->OpenSocket(0));
    server->Start();
    return server;
}

// A client of a server at 127.0.0.1:5678 (nothing listens there; the wire catches its sends).
CSmartPointer<CNetworkClient> StartClient(CWire& wire, const char* name = "me")
{
    CSmartPointer<CNetworkClient> client(new CNetworkClient);
    client->SetSender(wire.Sender());
    client->SetJoinTexts(CString("game"), CString(name), CString("1"));
    client->SetServer(Loopback, ServerPort);
    EXPECT_TRUE(client->OpenSocket(0));
    client->Start();
    return client;
}

// Joins a user from a made-up address and acknowledges its own-id message: the server then announces it.
void JoinFrom(CNetworkServer& server, CWire& wire, unsigned short port, const char* name, CEventRecorder& events)
{
    const size_t before = wire.To(port, 2, NetworkSystemMessage_NewUserMe).size();
    Feed(server, Datagram(2, 1000 + port, 1, NetworkSystemMessage_Join, JoinRecord(name)), port);
    server.Update(0.0f, &events);
    ASSERT_TRUE(wire.WaitFor(port, 2, NetworkSystemMessage_NewUserMe, before + 1));
    Feed(server, Ack(wire.To(port, 2, NetworkSystemMessage_NewUserMe).back().Counter()), port);
    Feed(server, Datagram(2, 2000 + port, 2, NetworkSystemMessage_NewUserMeAck), port);
    server.Update(0.0f, &events);
}
} // namespace

TEST(ThreadNetworkSystem, TheJoinAndItsAcknowledgementAreLaidOutByteForByte)
{
    CWire wire;
    const unsigned int counter = CNetworkProtocolHeader::MessageCount;
    CSmartPointer<CNetworkClient> client = StartClient(wire, "abcdefghijklmnopqrstuvwxyz012345");
    ASSERT_TRUE(wire.WaitFor(ServerPort, 2, NetworkSystemMessage_Join, 1));
    const CSent join = wire.To(ServerPort, 2, NetworkSystemMessage_Join)[0];
    ASSERT_EQ(join.Data.size(), 16u + 96u);
    const Bytes header(join.Data.begin(), join.Data.begin() + 16);
    Bytes expected = {2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 18, 0, 0, 0};
    NetworkBytes::PutU32(expected.data() + 4, counter);
    EXPECT_EQ(header, expected);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(join.Data.data() + 16)), "game");
    // A name of 32 characters fills its field: no NUL.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(join.Data.data() + 48), 32), "abcdefghijklmnopqrstuvwxyz012345");
    EXPECT_EQ(join.Data[80], '1');
    EXPECT_EQ(join.Data[81], 0);
    // The counter is the process's: the next datagram of any system takes the next value.
    CWire otherWire;
    CSmartPointer<CNetworkClient> other = StartClient(otherWire);
    ASSERT_TRUE(otherWire.WaitFor(ServerPort, 2, NetworkSystemMessage_Join, 1));
    EXPECT_EQ(otherWire.To(ServerPort, 2)[0].Counter(), counter + 1);

    // Every reliable datagram is acknowledged with {3, its counter}; an unreliable one is not.
    Feed(*client, Datagram(2, 0x01020304, 1, NetworkSystemMessage_Ping), ServerPort);
    Feed(*client, Datagram(1, 0x0A0B0C0D, 0xFFFFFFFF, NetworkSystemMessage_Ping), ServerPort);
    ASSERT_TRUE(wire.WaitFor(ServerPort, 3, -1, 1));
    EXPECT_EQ(wire.To(ServerPort, 3)[0].Data, (Bytes{3, 0, 0, 0, 4, 3, 2, 1}));
    client->Update(0.0f, nullptr);
    // The idle ping is 16 bytes: kind 1, sequence 0xFFFFFFFF, type 9.
    Feed(*client, Datagram(2, 7, 2, NetworkSystemMessage_NewUserMe, UserRecord(4, "me")), ServerPort);
    client->Update(0.0f, nullptr);
    client->Update(0.6f, nullptr);
    ASSERT_TRUE(wire.WaitFor(ServerPort, 1, NetworkSystemMessage_Ping, 1));
    const CSent ping = wire.To(ServerPort, 1, NetworkSystemMessage_Ping)[0];
    ASSERT_EQ(ping.Data.size(), 16u);
    EXPECT_EQ(ping.Sequence(), 0xFFFFFFFFu);
    EXPECT_EQ(wire.To(ServerPort, 3).size(), 2u);
}

TEST(ThreadNetworkSystem, ReliableDatagramsAreDeliveredInSequenceAndDuplicatesOnce)
{
    struct CCase
    {
        std::vector<unsigned int> Arrivals;
        std::vector<std::vector<std::string>> Frames;
    };
    const CCase cases[] = {
        {{2, 3, 1}, {{"UserMessage 0 m1"}, {"UserMessage 0 m2", "UserMessage 0 m3"}, {}}},
        {{3, 2, 1}, {{"UserMessage 0 m1"}, {"UserMessage 0 m2"}, {"UserMessage 0 m3"}}},
        {{1, 1, 2, 1}, {{"UserMessage 0 m1", "UserMessage 0 m2"}, {}, {}}},
    };
    for (const CCase& test : cases)
    {
        CWire wire;
        CSmartPointer<CNetworkClient> client = StartClient(wire);
        CEventRecorder events;
        unsigned int counter = 500;
        for (unsigned int sequence : test.Arrivals)
            Feed(*client, Datagram(2, counter++, sequence, NetworkSystemMessage_UserMessage, Bytes{'m', static_cast<unsigned char>('0' + sequence)}),
                 ServerPort);
        for (const std::vector<std::string>& frame : test.Frames)
        {
            client->Update(0.0f, &events);
            EXPECT_EQ(events.Take(), frame);
        }
        // Every arrival is acknowledged, the duplicates too.
        EXPECT_TRUE(wire.WaitFor(ServerPort, 3, -1, test.Arrivals.size()));
    }
}

TEST(ThreadNetworkSystem, MalformedOrStrayDatagramsAreDroppedUnacknowledged)
{
    CWire wire;
    CSmartPointer<CNetworkClient> client = StartClient(wire);
    CEventRecorder events;
    Bytes shortReliable = Datagram(2, 1, 1, NetworkSystemMessage_UserMessage);
    shortReliable.resize(15);
    const Bytes cases[] = {
        Bytes{2, 0, 0, 0, 1, 0, 0},                                           // under 8 bytes
        shortReliable,                                                         // reliable but under 16 bytes
        Datagram(7, 1, 1, NetworkSystemMessage_UserMessage),                   // no such kind
        Datagram(2, 1, 1, NetworkSystemMessage_NewUserMe, Bytes(35, 1)),       // record short of 36 bytes
        Datagram(2, 2, 2, NetworkSystemMessage_UserDisconnected, Bytes(10, 1)), // the same
    };
    for (const Bytes& data : cases)
        Feed(*client, data, ServerPort);
    // From anyone but its server, nothing is taken: no forged closing, id or acknowledgement.
    ASSERT_TRUE(wire.WaitFor(ServerPort, 2, NetworkSystemMessage_Join, 1));
    Feed(*client, Datagram(2, 3, 3, NetworkSystemMessage_ServerClosing), ServerPort + 1);
    Feed(*client, Datagram(2, 4, 1, NetworkSystemMessage_NewUserMe, UserRecord(9, "x")), ServerPort, Loopback + 1);
    Feed(*client, Ack(wire.To(ServerPort, 2, NetworkSystemMessage_Join)[0].Counter()), ServerPort + 1);
    client->Update(0.0f, &events);
    client->Update(0.0f, &events);
    EXPECT_TRUE(events.Events.empty());
    EXPECT_EQ(client->GetOwnUserId(), CNetworkSystemBase::NoUser);
    EXPECT_FALSE(client->IsDisconnecting());
    EXPECT_EQ(client->GetUnacknowledgedCount(), 1u); // the join
    // Only the two well-formed reliable ones with short records were acknowledged (then dropped as records).
    EXPECT_TRUE(wire.WaitFor(ServerPort, 3, -1, 2));
    Feed(*client, Datagram(2, 9, 3, NetworkSystemMessage_Ping), ServerPort);
    ASSERT_TRUE(wire.WaitFor(ServerPort, 3, -1, 3));
    EXPECT_EQ(wire.To(ServerPort, 3).size(), 3u);
    EXPECT_EQ(wire.To(ServerPort + 1).size(), 0u);
}

TEST(ThreadNetworkSystem, ReliableDatagramsFarAheadOrAlreadyHeldAreDroppedAndOnlyWhatIsKeptIsAcknowledged)
{
    CWire wire;
    CSmartPointer<CNetworkClient> client = StartClient(wire);
    Feed(*client, Datagram(2, 1, 1024, NetworkSystemMessage_Ping), ServerPort);
    Feed(*client, Datagram(2, 2, 1024, NetworkSystemMessage_Ping), ServerPort);
    Feed(*client, Datagram(2, 3, 1025, NetworkSystemMessage_Ping), ServerPort);
    Feed(*client, Datagram(2, 4, 0xFFFFFFFE, NetworkSystemMessage_Ping), ServerPort);
    client->Update(0.0f, nullptr);
    EXPECT_EQ(client->GetHeldCount(), 1u);
    client->Update(0.0f, nullptr);
    EXPECT_EQ(client->GetHeldCount(), 1u);
    // An acknowledged datagram is never sent again: the two beyond the window must stay unacknowledged. The one held
    // is acknowledged again as a duplicate (its first acknowledgement may have been lost). Acknowledgements go out in
    // the order the datagrams came: once the last one's is out, the others' would be too.
    Feed(*client, Datagram(2, 5, 1, NetworkSystemMessage_Ping), ServerPort);
    ASSERT_TRUE(wire.WaitFor(ServerPort, 3, -1, 3));
    std::vector<unsigned int> acknowledged;
    for (const CSent& ack : wire.To(ServerPort, 3))
        acknowledged.push_back(ack.Counter());
    EXPECT_EQ(acknowledged, (std::vector<unsigned int>{1, 2, 5}));
    // Sequence 1 delivered moves the window on: the resent 1025 is now kept and acknowledged.
    client->Update(0.0f, nullptr);
    Feed(*client, Datagram(2, 3, 1025, NetworkSystemMessage_Ping), ServerPort);
    ASSERT_TRUE(wire.WaitFor(ServerPort, 3, -1, 4));
    EXPECT_EQ(wire.To(ServerPort, 3).back().Counter(), 3u);
    client->Update(0.0f, nullptr);
    EXPECT_EQ(client->GetHeldCount(), 2u);
}

TEST(ThreadNetworkSystem, ASenderHoldsBackReliableDatagramsBeyondTheReceiversWindowUntilTheEarlierAreAcknowledged)
{
    CWire wire;
    // Its join, sequence 1, stays unacknowledged: the window reaches sequence 1024.
    CSmartPointer<CNetworkClient> client = StartClient(wire);
    const unsigned int window = CNetworkSystemBase::MaxSequenceAhead;
    for (unsigned int i = 0; i < window + 8; ++i)
        ASSERT_TRUE(client->QueueReliable(CNetworkSystemBase::TargetServer, NetworkSystemMessage_UserMessage, nullptr, 0));
    // Waited for by sequence, not by count: early messages are resent while the last go out the first time.
    ASSERT_TRUE(WaitUntil([&] { return wire.HighestSequence(ServerPort, NetworkSystemMessage_UserMessage) >= window; }));
    // Resends come and go (the join is sent twice more): still nothing beyond the window.
    const size_t joins = wire.To(ServerPort, 2, NetworkSystemMessage_Join).size();
    ASSERT_TRUE(wire.WaitFor(ServerPort, 2, NetworkSystemMessage_Join, joins + 2));
    EXPECT_EQ(wire.HighestSequence(ServerPort, NetworkSystemMessage_UserMessage), window);
    Feed(*client, Ack(wire.To(ServerPort, 2, NetworkSystemMessage_Join)[0].Counter()), ServerPort);
    ASSERT_TRUE(WaitUntil([&] { return wire.HighestSequence(ServerPort, NetworkSystemMessage_UserMessage) > window; }));
    EXPECT_EQ(wire.HighestSequence(ServerPort, NetworkSystemMessage_UserMessage), window + 1);
}

TEST(ThreadNetworkSystem, AnUnacknowledgedDatagramIsResentUntilItsReceiverAcknowledgesIt)
{
    CWire wire;
    CSmartPointer<CNetworkClient> client = StartClient(wire);
    ASSERT_TRUE(wire.WaitFor(ServerPort, 2, NetworkSystemMessage_Join, 3));
    const std::vector<CSent> joins = wire.To(ServerPort, 2, NetworkSystemMessage_Join);
    EXPECT_EQ(joins[1].Data, joins[0].Data);
    // Resent once older than 20 ms, not on every pass of the send thread. The catching clock is not the sender's: the
    // sender reads its clock before it sends, and a thread held up between the two shortens the gap seen.
    EXPECT_GT(joins[2].At - joins[1].At, std::chrono::milliseconds(10));
    // An acknowledgement from another port (the client would not even take it) or of another counter changes nothing.
    Feed(*client, Ack(joins[0].Counter() + 1), ServerPort);
    EXPECT_EQ(client->GetUnacknowledgedCount(), 1u);
    Feed(*client, Ack(joins[0].Counter()), ServerPort);
    EXPECT_EQ(client->GetUnacknowledgedCount(), 0u);
}

TEST(ThreadNetworkSystem, AcknowledgementsInAnyOrderClearExactlyTheirDatagramsAlsoAcrossTheCountersWrap)
{
    // The counter is the process's: the second batch starts just short of its wrap and straddles it.
    for (unsigned int first : {1000u, 0xFFFFFFFFu - 40u})
    {
        CWire wire;
        CSmartPointer<CNetworkClient> client = StartClient(wire);
        ASSERT_TRUE(wire.WaitFor(ServerPort, 2, NetworkSystemMessage_Join, 1));
        Feed(*client, Ack(wire.To(ServerPort, 2, NetworkSystemMessage_Join)[0].Counter()), ServerPort);
        ASSERT_EQ(client->GetUnacknowledgedCount(), 0u);
        CNetworkProtocolHeader::MessageCount = first;
        const unsigned int count = 100, kept = 10;
        for (unsigned int i = 0; i < count; ++i)
            ASSERT_TRUE(client->QueueReliable(CNetworkSystemBase::TargetServer, NetworkSystemMessage_UserMessage, nullptr, 0));
        std::vector<unsigned int> order(count);
        std::iota(order.begin(), order.end(), first);
        std::shuffle(order.begin(), order.end(), std::mt19937(first));
        // Each acknowledged twice: the second finds nothing.
        size_t waiting = count;
        for (unsigned int i = 0; i < count - kept; ++i)
        {
            Feed(*client, Ack(order[i]), ServerPort);
            Feed(*client, Ack(order[i]), ServerPort);
            ASSERT_EQ(client->GetUnacknowledgedCount(), --waiting) << first << " " << i;
        }
        // The ones left are still resent, and only they.
        auto sendsOf = [&](unsigned int counter)
        {
            size_t sends = 0;
            for (const CSent& sent : wire.To(ServerPort, 2, NetworkSystemMessage_UserMessage))
                sends += sent.Counter() == counter;
            return sends;
        };
        auto resentTwiceMore = [&](const std::vector<size_t>& before)
        {
            return WaitUntil([&] {
                for (unsigned int i = count - kept; i < count; ++i)
                    if (sendsOf(order[i]) < before[i] + 2)
                        return false;
                return true;
            }, std::chrono::seconds(10));
        };
        std::vector<size_t> sends(count);
        for (unsigned int i = 0; i < count; ++i)
            sends[i] = sendsOf(order[i]);
        ASSERT_TRUE(resentTwiceMore(sends));
        for (unsigned int i = 0; i < count; ++i)
            sends[i] = sendsOf(order[i]);
        ASSERT_TRUE(resentTwiceMore(sends));
        for (unsigned int i = 0; i < count - kept; ++i)
            EXPECT_EQ(sendsOf(order[i]), sends[i]) << first << " " << i;
        for (unsigned int i = count - kept; i < count; ++i)
            Feed(*client, Ack(order[i]), ServerPort);
        EXPECT_EQ(client->GetUnacknowledgedCount(), 0u);
    }
}

TEST(ThreadNetworkSystem, AnAcknowledgementClearsOnlyWhatWasSentToItsSender)
{
    CWire wire;
    CEventRecorder events;
    CSmartPointer<CNetworkServer> server = StartServer(wire);
    JoinFrom(*server, wire, PortA, "a", events);
    const size_t pending = server->GetUnacknowledgedCount();
    Feed(*server, Datagram(2, 1, 1, NetworkSystemMessage_Join, JoinRecord("b")), PortB);
    server->Update(0.0f, &events);
    ASSERT_TRUE(wire.WaitFor(PortB, 2, NetworkSystemMessage_NewUser, 1));
    const unsigned int toB = wire.To(PortB, 2, NetworkSystemMessage_NewUser)[0].Counter();
    EXPECT_EQ(server->GetUnacknowledgedCount(), pending + 2);
    Feed(*server, Ack(toB), PortA);
    EXPECT_EQ(server->GetUnacknowledgedCount(), pending + 2);
    Feed(*server, Ack(toB), PortB);
    EXPECT_EQ(server->GetUnacknowledgedCount(), pending + 1);
}

TEST(ThreadNetworkSystem, TheServerHandsOutIdsAndAnnouncesAUserOnceItsOwnIdIsAcknowledged)
{
    CWire wire;
    CEventRecorder events;
    CSmartPointer<CNetworkServer> server = StartServer(wire);
    // A stranger's datagrams other than the join are ignored: no user appears.
    Feed(*server, Datagram(2, 1, 1, NetworkSystemMessage_NewUserMeAck), PortA);
    Feed(*server, Datagram(2, 2, 1, NetworkSystemMessage_NewUser, UserRecord(7, "ghost")), PortA);
    Feed(*server, Datagram(2, 3, 1, NetworkSystemMessage_Join, Bytes(95, 'x')), PortA);
    server->Update(0.0f, &events);
    EXPECT_TRUE(events.Events.empty());
    EXPECT_EQ(server->GetPeerCount(), 0u);

    JoinFrom(*server, wire, PortA, "a", events);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"ServerNewUser 1 a"}));
    Feed(*server, Datagram(2, 10, 1, NetworkSystemMessage_Join, JoinRecord("b")), PortB);
    server->Update(0.0f, &events);
    EXPECT_TRUE(events.Events.empty());
    ASSERT_TRUE(wire.WaitFor(PortB, 2, -1, 2));
    const std::vector<CSent> toB = wire.To(PortB, 2);
    // Everyone in id order: the others as NewUser, the joiner itself as NewUserMe.
    EXPECT_EQ(toB[0].Type(), NetworkSystemMessage_NewUser);
    EXPECT_EQ(toB[0].RecordUser(), 1u);
    EXPECT_EQ(toB[0].RecordName(), "a");
    EXPECT_EQ(toB[0].Sequence(), 1u);
    EXPECT_EQ(toB[1].Type(), NetworkSystemMessage_NewUserMe);
    EXPECT_EQ(toB[1].RecordUser(), 2u);
    EXPECT_EQ(toB[1].Sequence(), 2u);
    EXPECT_EQ(toB[1].Data.size(), 16u + 36u);
    EXPECT_TRUE(wire.To(PortA, 2, NetworkSystemMessage_NewUser).empty());
    Feed(*server, Datagram(2, 11, 2, NetworkSystemMessage_NewUserMeAck), PortB);
    // A second acknowledgement with a fresh sequence, a NewUser from a peer and a repeated join announce nothing.
    Feed(*server, Datagram(2, 12, 3, NetworkSystemMessage_NewUserMeAck), PortB);
    Feed(*server, Datagram(2, 13, 4, NetworkSystemMessage_NewUser, UserRecord(9, "z")), PortB);
    Feed(*server, Datagram(2, 14, 5, NetworkSystemMessage_Join, JoinRecord("b2")), PortB);
    server->Update(0.0f, &events);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"ServerNewUser 2 b"}));
    ASSERT_TRUE(wire.WaitFor(PortA, 2, NetworkSystemMessage_NewUser, 1));
    const CSent toA = wire.To(PortA, 2, NetworkSystemMessage_NewUser)[0];
    EXPECT_EQ(toA.RecordUser(), 2u);
    EXPECT_EQ(toA.RecordName(), "b");
    EXPECT_EQ(server->GetPeerCount(), 2u);

    // Ids are never reused: a user who leaves and joins again gets a new one.
    Feed(*server, Datagram(2, 20, 3, NetworkSystemMessage_UserDisconnected), PortA);
    server->Update(0.0f, &events);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"ServerUserDisconnected 1"}));
    ASSERT_TRUE(wire.WaitFor(PortB, 2, NetworkSystemMessage_UserDisconnected, 1));
    EXPECT_EQ(wire.To(PortB, 2, NetworkSystemMessage_UserDisconnected)[0].RecordName(), "a");
    JoinFrom(*server, wire, PortA, "a", events);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"ServerNewUser 3 a"}));
}

TEST(ThreadNetworkSystem, AClientWithoutAListenerStillTakesItsIdAndAcknowledgesIt)
{
    CWire wire;
    CSmartPointer<CNetworkClient> client = StartClient(wire);
    Feed(*client, Datagram(2, 1, 1, NetworkSystemMessage_NewUserMe, UserRecord(5, "me")), ServerPort);
    client->Update(0.0f, nullptr);
    EXPECT_EQ(client->GetOwnUserId(), 5u);
    ASSERT_TRUE(wire.WaitFor(ServerPort, 2, NetworkSystemMessage_NewUserMeAck, 1));
    const CSent ack = wire.To(ServerPort, 2, NetworkSystemMessage_NewUserMeAck)[0];
    EXPECT_EQ(ack.Data.size(), 16u);
    EXPECT_EQ(ack.Sequence(), 2u);
}

TEST(ThreadNetworkSystem, TheServerPingsEveryPeerAndTimesOutTheSilentOnesOneAFrame)
{
    CWire wire;
    CEventRecorder events;
    CSmartPointer<CNetworkServer> server = StartServer(wire);
    JoinFrom(*server, wire, PortA, "a", events);
    JoinFrom(*server, wire, PortB, "b", events);
    events.Take();
    auto bothSpeak = [&]
    {
        Feed(*server, Datagram(1, 1, 0xFFFFFFFF, NetworkSystemMessage_Ping), PortA);
        Feed(*server, Datagram(1, 2, 0xFFFFFFFF, NetworkSystemMessage_Ping), PortB);
        server->Update(0.0f, &events);
    };
    server->Update(0.5f, &events);
    bothSpeak();
    EXPECT_TRUE(wire.To(PortA, 1, NetworkSystemMessage_Ping).empty());
    server->Update(0.01f, &events);
    ASSERT_TRUE(wire.WaitFor(PortA, 1, NetworkSystemMessage_Ping, 1));
    ASSERT_TRUE(wire.WaitFor(PortB, 1, NetworkSystemMessage_Ping, 1));
    EXPECT_EQ(wire.To(PortA, 1, NetworkSystemMessage_Ping)[0].Data.size(), 16u);

    // Silence of exactly 5 s is not yet a time-out.
    bothSpeak();
    server->Update(5.0f, &events);
    EXPECT_TRUE(events.Events.empty());
    EXPECT_EQ(server->GetPeerCount(), 2u);
    server->Update(0.5f, &events);
    // Both are past 5 s now; only A, the smaller id, goes in this frame; B hears of it with A's record.
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"ServerUserDisconnected 1"}));
    EXPECT_EQ(server->GetPeerCount(), 1u);
    ASSERT_TRUE(wire.WaitFor(PortB, 2, NetworkSystemMessage_UserDisconnected, 1));
    EXPECT_EQ(wire.To(PortB, 2, NetworkSystemMessage_UserDisconnected)[0].RecordUser(), 1u);
    // B did not get that frame's time: it stands at 5.0 s.
    server->Update(0.0f, &events);
    EXPECT_TRUE(events.Events.empty());
    server->Update(0.01f, &events);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"ServerUserDisconnected 2"}));
    EXPECT_EQ(server->GetPeerCount(), 0u);
    // Nothing waits for a removed peer any more.
    EXPECT_EQ(server->GetUnacknowledgedCount(), 0u);
}

TEST(ThreadNetworkSystem, AFloodOfHalfOpenJoinsIsCappedNamedToNobodyAndExpiresUnreported)
{
    CWire wire;
    CEventRecorder events;
    CSmartPointer<CNetworkServer> server = StartServer(wire);
    JoinFrom(*server, wire, PortA, "a", events);
    ASSERT_EQ(events.Take(), (std::vector<std::string>{"ServerNewUser 1 a"}));
    const size_t pending = server->GetUnacknowledgedCount();
    const size_t cap = CNetworkServer::MaxUnannouncedPeers;

    // A thousand strangers send one join each and never answer.
    const unsigned short firstGhost = 20000;
    const unsigned int ghosts = 1000;
    const std::string log = CaptureStdoutOf(
        [&]
        {
            for (unsigned int i = 0; i < ghosts; ++i)
            {
                const unsigned short port = static_cast<unsigned short>(firstGhost + i);
                Feed(*server, Datagram(2, 5000 + i, 1, NetworkSystemMessage_Join, JoinRecord("ghost")), port);
                server->Update(0.0f, &events);
            }
        });
    EXPECT_EQ(server->GetPeerCount(), 1 + cap);
    EXPECT_EQ(server->GetRefusedJoinCount(), ghosts - cap);
    EXPECT_EQ(CountOccurrences(log, "WARNING: NetworkServer: 16 joins wait for their id to be acknowledged; joins "
                                    "from other addresses are dropped until one of them ends\n"),
              1u)
        << log;
    // Each one taken waits for two records, the announced user and its own id; nobody is told of it.
    EXPECT_EQ(server->GetUnacknowledgedCount(), pending + 2 * cap);
    EXPECT_TRUE(events.Events.empty());
    // The send thread may not have sent them yet; they leave in order, so its own id comes last.
    ASSERT_TRUE(wire.WaitFor(firstGhost, 2, NetworkSystemMessage_NewUserMe, 1));
    const std::vector<CSent> toGhost = wire.To(firstGhost, 2);
    ASSERT_EQ(toGhost.size(), 2u);
    EXPECT_EQ(toGhost[0].Type(), NetworkSystemMessage_NewUser);
    EXPECT_EQ(toGhost[0].RecordName(), "a");
    EXPECT_EQ(toGhost[1].Type(), NetworkSystemMessage_NewUserMe);
    EXPECT_TRUE(wire.To(PortA, 2, NetworkSystemMessage_NewUser).empty());
    // The refused joins are not acknowledged, so a real joiner tries again. Acknowledgements leave in the order their
    // datagrams came: once A's later one is out, theirs would be.
    Feed(*server, Datagram(2, 9000, 3, NetworkSystemMessage_Ping), PortA);
    ASSERT_TRUE(wire.WaitFor(PortA, 3, -1, 2));
    EXPECT_EQ(wire.To(static_cast<unsigned short>(firstGhost + cap - 1), 3).size(), 1u);
    for (unsigned int i = static_cast<unsigned int>(cap); i < ghosts; ++i)
        ASSERT_TRUE(wire.To(static_cast<unsigned short>(firstGhost + i), 3).empty()) << i;

    // Past the silence limit they all go in one frame, with no event and nothing sent to A, who stays.
    for (int frame = 0; frame < 2; ++frame)
    {
        Feed(*server, Datagram(1, 9100 + frame, 0xFFFFFFFF, NetworkSystemMessage_Ping), PortA);
        server->Update(2.6f, &events);
    }
    EXPECT_EQ(server->GetPeerCount(), 1u);
    EXPECT_TRUE(events.Events.empty());
    EXPECT_EQ(server->GetUnacknowledgedCount(), pending);
    server->Update(0.0f, &events);
    EXPECT_TRUE(wire.To(PortA, 2, NetworkSystemMessage_UserDisconnected).empty());
    // Their places are free again.
    Feed(*server, Datagram(2, 9200, 1, NetworkSystemMessage_Join, JoinRecord("late")), PortB);
    server->Update(0.0f, &events);
    EXPECT_EQ(server->GetPeerCount(), 2u);
}

TEST(ThreadNetworkSystem, ResendsToAnAddressThatNeverAcknowledgedItsOwnIdAreSpacedOut)
{
    CWire wire;
    CEventRecorder events;
    CSmartPointer<CNetworkServer> server = StartServer(wire);
    const auto start = std::chrono::steady_clock::now();
    Feed(*server, Datagram(2, 1, 1, NetworkSystemMessage_Join, JoinRecord("forged")), PortA);
    server->Update(0.0f, &events);
    ASSERT_TRUE(wire.WaitFor(PortA, 2, NetworkSystemMessage_NewUserMe, 3));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    // Once confirmed, the 20 ms rule holds again.
    JoinFrom(*server, wire, PortB, "b", events);
    server->QueueReliable(2, NetworkSystemMessage_UserMessage, nullptr, 0);
    ASSERT_TRUE(wire.WaitFor(PortB, 2, NetworkSystemMessage_UserMessage, 3));
    const std::vector<CSent> resent = wire.To(PortB, 2, NetworkSystemMessage_UserMessage);
    // Two 20 ms intervals, with room for a loaded machine; two spaced ones would take half a second.
    EXPECT_LT(resent[2].At - resent[0].At, std::chrono::milliseconds(450));
}

TEST(ThreadNetworkSystem, AClientEndsOnceAfterMoreThanItsSilenceLimitOrWhenTheServerCloses)
{
    for (bool closing : {false, true})
    {
        CWire wire;
        CEventRecorder events;
        CSmartPointer<CNetworkClient> client = StartClient(wire);
        Feed(*client, Datagram(2, 1, 1, NetworkSystemMessage_NewUserMe, UserRecord(3, "me")), ServerPort);
        client->Update(0.0f, &events);
        EXPECT_EQ(events.Take(), (std::vector<std::string>{"NewUserMe 3"}));
        if (closing)
        {
            Feed(*client, Datagram(2, 2, 2, NetworkSystemMessage_ServerClosing), ServerPort);
            client->Update(0.0f, &events);
        }
        else
        {
            client->Update(5.0f, &events);
            EXPECT_TRUE(events.Events.empty());
            client->Update(0.01f, &events);
        }
        client->Update(10.0f, &events);
        EXPECT_EQ(events.Take(), (std::vector<std::string>{"ServerDisconnected"}));
        EXPECT_TRUE(client->IsDisconnecting());
        EXPECT_EQ(client->GetOwnUserId(), CNetworkSystemBase::NoUser);
        EXPECT_FALSE(client->QueueMessage(CNetworkSystemBase::TargetServer, NetworkSystemMessage_Ping, nullptr, 0));
        EXPECT_FALSE(client->QueueReliable(CNetworkSystemBase::TargetServer, NetworkSystemMessage_UserMessage, nullptr, 0));
        // It says goodbye once, then the send thread closes the socket.
        ASSERT_TRUE(WaitUntil([&] { return client->GetSocket() == 0; }, std::chrono::seconds(10)));
        EXPECT_EQ(wire.To(ServerPort, 2, NetworkSystemMessage_UserDisconnected).size(), 1u);
    }
}

TEST(ThreadNetworkSystem, AJoinedClientPingsOnlyAfterHalfASecondWithoutQueueing)
{
    CWire wire;
    CSmartPointer<CNetworkClient> client = StartClient(wire);
    client->Update(1.0f, nullptr);
    Feed(*client, Datagram(2, 1, 1, NetworkSystemMessage_NewUserMe, UserRecord(3, "me")), ServerPort);
    client->Update(0.0f, nullptr);
    client->Update(0.25f, nullptr);
    client->QueueMessage(CNetworkSystemBase::TargetServer, NetworkSystemMessage_UserMessage, nullptr, 0);
    client->Update(0.25f, nullptr);
    client->Update(0.25f, nullptr);
    client->Update(0.01f, nullptr);
    ASSERT_TRUE(wire.WaitFor(ServerPort, 1, NetworkSystemMessage_Ping, 1));
    EXPECT_EQ(wire.To(ServerPort, 1, NetworkSystemMessage_Ping).size(), 1u);
    EXPECT_EQ(wire.To(ServerPort, 1, NetworkSystemMessage_UserMessage).size(), 1u);
}

TEST(ThreadNetworkSystem, AListenerMayLetGoOfTheSystemFromInsideAnEvent)
{
    struct CDropper : CNetworkSystemEventListener
    {
        CSmartPointer<CNetworkClient> Owner;
        void OnServerDisconnected() override { Owner = nullptr; }
    };
    CWire wire;
    CDropper dropper;
    dropper.Owner = StartClient(wire);
    CNetworkClient* client = dropper.Owner.Get();
    Feed(*client, Datagram(2, 1, 1, NetworkSystemMessage_ServerClosing), ServerPort);
    Feed(*client, Datagram(2, 2, 2, NetworkSystemMessage_UserMessage), ServerPort);
    client->Update(0.0f, &dropper);
    EXPECT_FALSE(dropper.Owner);
}

TEST(ThreadNetworkSystem, TheListenThreadTakesInAndAcknowledgesWhileAnEventIsBeingRaised)
{
    // Events are raised under the receive lock; a handler that takes its time must not stall the socket. This one
    // waits, inside its event, for a datagram sent meanwhile to be acknowledged.
    struct CWaiter : CNetworkSystemEventListener
    {
        std::function<void()> Action;
        size_t Messages = 0;
        void OnServerUserMessage(unsigned int, unsigned char*, unsigned int) override
        {
            if (Messages++ == 0)
                Action();
        }
    };
    CWire wire;
    CEventRecorder events;
    CSmartPointer<CNetworkServer> server = StartServer(wire);
    unsigned short peerPort = 0;
    const int peer = UDP::openPort(0, 0, false, peerPort);
    ASSERT_GT(peer, 0);
    JoinFrom(*server, wire, peerPort, "a", events);
    ASSERT_EQ(events.Take(), (std::vector<std::string>{"ServerNewUser 1 a"}));
    CWaiter waiter;
    bool acknowledged = false;
    waiter.Action = [&]
    {
        Bytes next = Datagram(2, 7001, 4, NetworkSystemMessage_UserMessage);
        UDP::sendMessage(peer, reinterpret_cast<char*>(next.data()), static_cast<int>(next.size()), Loopback,
                         server->GetLocalPort(), false);
        acknowledged = WaitUntil(
            [&]
            {
                const std::vector<CSent> acks = wire.To(peerPort, 3);
                return std::any_of(acks.begin(), acks.end(), [](const CSent& ack) { return ack.Counter() == 7001; });
            },
            std::chrono::seconds(5));
    };
    Feed(*server, Datagram(2, 7000, 3, NetworkSystemMessage_UserMessage), peerPort);
    server->Update(0.0f, &waiter);
    EXPECT_TRUE(acknowledged);
    server->Update(0.0f, &waiter);
    EXPECT_EQ(waiter.Messages, 2u);
    closesocket(peer);
}

TEST(ThreadNetworkSystem, AServerAndTwoClientsTalkOverLoopbackAndIgnoreAForger)
{
    CaptureStdoutOf(
        [&]
        {
            CEventRecorder serverEvents, firstEvents, secondEvents;
            CSmartPointer<CNetworkServer> server(new CNetworkServer);
            ASSERT_TRUE(server->OpenSocket(0));
            server->Start();
            // The second client asks at another loopback address: the server must answer from that one.
            auto makeClient = [&](const char* name, unsigned int serverIp)
            {
                CSmartPointer<CNetworkClient> client(new CNetworkClient);
                client->SetJoinTexts(CString("game"), CString(name), CString("1"));
                client->SetServer(serverIp, server->GetLocalPort());
                EXPECT_TRUE(client->OpenSocket(0));
                client->Start();
                return client;
            };
            CSmartPointer<CNetworkClient> first = makeClient("first", Loopback);
            CSmartPointer<CNetworkClient> second;
            bool pumpSecond = true;
            auto pump = [&](float dt)
            {
                server->Update(dt, &serverEvents);
                first->Update(dt, &firstEvents);
                if (second && pumpSecond)
                    second->Update(dt, &secondEvents);
            };
            auto pumpUntil = [&](auto condition)
            { return WaitUntil([&] { pump(0.001f); return condition(); }, std::chrono::seconds(10)); };
            ASSERT_TRUE(pumpUntil([&] { return serverEvents.Count("ServerNewUser 1 first") == 1; }));
            second = makeClient("second", Loopback + 4);
            ASSERT_TRUE(pumpUntil([&] { return firstEvents.Count("NewUser 2 second") == 1; }));
            EXPECT_EQ(serverEvents.Count("ServerNewUser 2 second"), 1u);
            EXPECT_EQ(secondEvents.Count("NewUser 1 first"), 1u);
            EXPECT_EQ(secondEvents.Count("NewUserMe 2"), 1u);
            EXPECT_EQ(first->GetOwnUserId(), 1u);

            // Traffic both ways.
            unsigned char hello[] = {'h', 'i'};
            first->QueueMessage(CNetworkSystemBase::TargetServer, NetworkSystemMessage_UserMessage, hello, 2);
            server->QueueReliable(2, NetworkSystemMessage_UserMessage, hello, 2);
            ASSERT_TRUE(pumpUntil([&] { return serverEvents.Count("ServerUserMessage 1 hi") == 1 &&
                                               secondEvents.Count("UserMessage 0 hi") == 1; }));

            // A third socket forges a closing and a join to the first client and an acknowledgement to the server.
            const int forger = UDP::openPort(0, 0, false);
            ASSERT_GT(forger, 0);
            Bytes closing = Datagram(2, 1, 1000, NetworkSystemMessage_ServerClosing);
            Bytes join = Datagram(2, 2, 1, NetworkSystemMessage_Join, JoinRecord("forger"));
            unsigned short firstPort = first->GetLocalPort();
            UDP::sendMessage(forger, reinterpret_cast<char*>(closing.data()), static_cast<int>(closing.size()), Loopback, firstPort, false);
            UDP::sendMessage(forger, reinterpret_cast<char*>(join.data()), static_cast<int>(join.size()), Loopback, firstPort, false);
            server->QueueReliable(1, NetworkSystemMessage_UserMessage, hello, 2);
            for (unsigned int counter = CNetworkProtocolHeader::MessageCount - 3; counter < CNetworkProtocolHeader::MessageCount; ++counter)
            {
                Bytes ack = Ack(counter);
                UDP::sendMessage(forger, reinterpret_cast<char*>(ack.data()), 8, Loopback, server->GetLocalPort(), false);
            }
            ASSERT_TRUE(pumpUntil([&] { return firstEvents.Count("UserMessage 0 hi") == 1; }));
            EXPECT_EQ(firstEvents.Count("ServerDisconnected"), 0u);
            EXPECT_FALSE(first->IsDisconnecting());
            EXPECT_EQ(server->GetPeerCount(), 2u);
            closesocket(forger);

            // The second client stops pumping: after more than 5 s of the server's frames it is removed. Between
            // frames the first client's ping is let in, so only the second falls silent.
            pumpSecond = false;
            for (int frame = 0; frame < 20 && serverEvents.Count("ServerUserDisconnected 2") == 0; ++frame)
            {
                pump(0.5f);
                ASSERT_TRUE(pumpUntil([&] { return server->GetPeers().count(1) && server->GetPeers().at(1).Silence < 0.1f; }));
            }
            EXPECT_EQ(serverEvents.Count("ServerUserDisconnected 2"), 1u);
            ASSERT_TRUE(pumpUntil([&] { return firstEvents.Count("UserDisconnected 2") == 1; }));

            // The first leaves: the server hears it; then the server closes and its socket reads 0.
            first->Disconnect();
            ASSERT_TRUE(WaitUntil([&] { server->Update(0.001f, &serverEvents); return serverEvents.Count("ServerUserDisconnected 1") == 1; }));
            ASSERT_TRUE(WaitUntil([&] { return first->GetSocket() == 0; }));
            server->Disconnect();
            ASSERT_TRUE(WaitUntil([&] { return server->GetSocket() == 0; }));
            EXPECT_EQ(server->GetPeerCount(), 0u);
        });
}
