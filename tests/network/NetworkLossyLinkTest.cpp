// Reliable messages over a link that loses, duplicates and reorders datagrams: a server and a client on loopback
// sockets, each sending through a seeded stand-in that drops or repeats a datagram or holds it back behind the next
// one. Every reliable message must arrive once and in order, also when more are queued at once than the receiver
// holds ahead of what it has delivered; and so over the sockets themselves, which take datagrams in batches and
// acknowledge them from the listen thread.

#include "framework/network/GameComponent_Network.h"
#include "framework/network/NetworkClient.h"
#include "framework/network/NetworkServer.h"
#include "framework/network/UDP.h"
#include "support/StdoutCapture.h"
#include "support/WaitUntil.h"
#include "network/NetworkNamespaceSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <vector>

namespace
{
using NetworkNamespace::Loopback;

// Decides each datagram's fate on the sending system's send thread (the only caller), then sends what is left.
class CLossyLink
{
public:
    static constexpr double Loss = 0.30;
    static constexpr double Duplication = 0.10;
    static constexpr double Reordering = 0.25;

    explicit CLossyLink(unsigned int seed) : Random(seed) {}

    CNetworkSystemBase::CSender Sender()
    {
        return [this](int socket, const unsigned char* data, unsigned int length, unsigned int ip, unsigned short port)
        {
            if (Draw() < Loss)
                return true;
            CDatagram datagram{std::vector<char>(data, data + length), ip, port};
            const bool twice = Draw() < Duplication;
            if (!Holding && Draw() < Reordering)
            {
                Held = datagram;
                Holding = true;
                return true;
            }
            Send(socket, datagram);
            if (twice)
                Send(socket, datagram);
            if (Holding)
            {
                Send(socket, Held);
                Holding = false;
            }
            return true;
        };
    }

private:
    struct CDatagram
    {
        std::vector<char> Bytes;
        unsigned int Ip = 0;
        unsigned short Port = 0;
    };

    double Draw() { return std::uniform_real_distribution<double>(0.0, 1.0)(Random); }
    static void Send(int socket, CDatagram& datagram)
    {
        UDP::sendMessage(socket, datagram.Bytes.data(), static_cast<int>(datagram.Bytes.size()), datagram.Ip,
                         datagram.Port, false);
    }

    std::mt19937 Random;
    CDatagram Held;
    bool Holding = false;
};

// The numbers carried by the user messages, in the order they were delivered.
class CNumbers : public CNetworkSystemEventListener
{
public:
    void OnUserMessage(unsigned int, unsigned char* data, unsigned int length) override { Take(data, length); }
    void OnServerUserMessage(unsigned int, unsigned char* data, unsigned int length) override { Take(data, length); }
    void OnServerNewUser(unsigned int, const CString&) override { Joined = true; }

    std::vector<unsigned int> Delivered;
    bool Joined = false;

private:
    void Take(const unsigned char* data, unsigned int length)
    {
        Delivered.push_back(length == 4 ? NetworkBytes::GetU32(data) : 0xFFFFFFFFu);
    }
};

std::vector<unsigned int> Counting(unsigned int count)
{
    std::vector<unsigned int> numbers(count);
    for (unsigned int i = 0; i < count; ++i)
        numbers[i] = i;
    return numbers;
}
} // namespace

TEST(ThreadNetworkLossyLink, ReliableMessagesArriveOnceAndInOrderBothWaysAlsoInABurstLongerThanTheWindow)
{
    // A few hundred, and more at once than the receiver holds ahead of its last delivered message.
    struct CBurst
    {
        unsigned int Count;
        bool Lossy;
    };
    for (const CBurst burst : {CBurst{300u, true}, CBurst{2u * CNetworkSystemBase::MaxSequenceAhead, true},
                               CBurst{2u * CNetworkSystemBase::MaxSequenceAhead, false}})
    {
        const unsigned int count = burst.Count;
        SCOPED_TRACE(::testing::Message() << count << (burst.Lossy ? " lossy" : " clean"));
        CNumbers atServer, atClient;
        bool joined = false, delivered = false, acknowledged = false;
        // The systems log their threads and sockets; what is checked is kept and looked at afterwards.
        CaptureStdoutOf(
            [&]
            {
                CLossyLink serverLink(count), clientLink(count + 1);
                CSmartPointer<CNetworkServer> server(new CNetworkServer);
                CSmartPointer<CNetworkClient> client(new CNetworkClient);
                if (burst.Lossy)
                {
                    server->SetSender(serverLink.Sender());
                    client->SetSender(clientLink.Sender());
                }
                client->SetJoinTexts(CString("game"), CString("far"), CString("1"));
                if (!server->OpenSocket(0) || !client->OpenSocket(0))
                    return;
                server->Start();
                client->SetServer(Loopback, server->GetLocalPort());
                client->Start();
                // Generous: the sanitizer build on a busy two-core machine is many times slower than needed.
                auto pumpUntil = [&](auto condition)
                {
                    return WaitUntil(
                        [&]
                        {
                            server->Update(0.001f, &atServer);
                            client->Update(0.001f, &atClient);
                            return condition();
                        },
                        std::chrono::seconds(120));
                };
                joined = pumpUntil([&] { return atServer.Joined && client->GetOwnUserId() == 1; });
                if (!joined)
                    return;
                for (unsigned int i = 0; i < count; ++i)
                {
                    unsigned char number[4];
                    NetworkBytes::PutU32(number, i);
                    client->QueueReliable(CNetworkSystemBase::TargetServer, NetworkSystemMessage_UserMessage, number, 4);
                    server->QueueReliable(1, NetworkSystemMessage_UserMessage, number, 4);
                }
                delivered = pumpUntil([&]
                                      { return atServer.Delivered.size() >= count && atClient.Delivered.size() >= count; });
                acknowledged = pumpUntil([&]
                                         { return server->GetUnacknowledgedCount() == 0 && client->GetUnacknowledgedCount() == 0; });
            });
        ASSERT_TRUE(joined);
        EXPECT_TRUE(delivered) << atServer.Delivered.size() << " and " << atClient.Delivered.size() << " of " << count;
        EXPECT_EQ(atServer.Delivered, Counting(count));
        EXPECT_EQ(atClient.Delivered, Counting(count));
        // Everything was acknowledged in the end: nothing waits to be sent again.
        EXPECT_TRUE(acknowledged);
    }
}
