// LAN discovery on this machine: a server's announcement reaches a client in the group (the text and its zero byte),
// one listener registered twice hears each text once, an unregistered one hears nothing, a datagram of the wrong size
// is dropped without ending the listening, and stopping either side returns, also when it never started. The texts
// carry a name unique to the run, since the port is shared. The receiving loop's rules are also driven through its
// receiver and clock stand-ins, without a socket.

#include "framework/network/MultiCastClient.h"
#include "framework/io/IPRequest.h"
#include "framework/network/MultiCastServer.h"
#include "network/NetworkNamespaceSupport.h"
#include "support/StdoutCapture.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace
{
const char* Group = "226.123.87.21";
// Raw datagrams go to groups of their own, one per test (the tests may run at once, in separate processes): a datagram
// sent by one test must not reach the client of another.
const char* DroppingGroup = "226.123.87.99";
const char* DeliveringGroup = "226.123.87.98";

std::string UniqueText(const char* what)
{
    return std::string("game:") + what + "-" + std::to_string(getpid()) + "-" +
           std::to_string(reinterpret_cast<uintptr_t>(&what) & 0xFFFFF);
}

class CRecorder : public CMultiCastMessageListener
{
public:
    void OnReceiveMulticastMessage(CMultiCastClient&, const CString& text) override
    {
        std::lock_guard<std::mutex> hold(Mutex);
        Texts.emplace_back(text.c_str(), text.length());
    }
    // How many texts began with the prefix.
    size_t Count(const std::string& prefix)
    {
        std::lock_guard<std::mutex> hold(Mutex);
        size_t count = 0;
        for (const std::string& text : Texts)
            count += text.compare(0, prefix.size(), prefix) == 0;
        return count;
    }
    std::string First(const std::string& prefix)
    {
        std::lock_guard<std::mutex> hold(Mutex);
        for (const std::string& text : Texts)
            if (text.compare(0, prefix.size(), prefix) == 0)
                return text;
        return std::string();
    }

private:
    std::mutex Mutex;
    std::vector<std::string> Texts;
};

// Sends one raw datagram to the group.
void SendRaw(const char* group, const std::string& bytes)
{
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = inet_addr(group);
    to.sin_port = htons(CMultiCastClient::Port);
    sendto(s, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    close(s);
}

void SendRaw(const char* group, size_t size)
{
    SendRaw(group, std::string(size, 'x'));
}
} // namespace

TEST(ThreadMultiCast, AnAnnouncementReachesTheClientWithItsZeroByteAndEachListenerOnce)
{
    CRecorder heard, dropped;
    const std::string text = UniqueText("announce");
    CaptureStdoutOf(
        [&]
        {
            CMultiCastClient client{CString(Group)};
            CMultiCastServer server{CString(Group)};
            client.RegisterListener(&heard);
            client.RegisterListener(&heard);
            client.RegisterListener(&dropped);
            client.UnregisterListener(&dropped);
            client.Listen();
            server.Broadcast(CString(text.c_str()));
            EXPECT_TRUE(WaitUntil([&] { return heard.Count(text) >= 2; }, std::chrono::seconds(10)));
            server.Stop();
            client.Stop();
            EXPECT_FALSE(client.IsListening());
        });
    EXPECT_EQ(heard.First(text), text + std::string(1, '\0'));
    EXPECT_EQ(dropped.Count(text), 0u);
}

TEST(MultiCastClientDelivery, AListenerLeavingDuringDeliveryCostsNoOtherItsTurn)
{
    // Each writes down what it hears and then unregisters a listener: itself, or one later in the list.
    struct CLeaving : CMultiCastMessageListener
    {
        void OnReceiveMulticastMessage(CMultiCastClient& client, const CString& text) override
        {
            Heard.emplace_back(text.c_str());
            if (Leaving)
                client.UnregisterListener(Leaving);
        }
        std::vector<std::string> Heard;
        CMultiCastMessageListener* Leaving = nullptr;
    };
    CLeaving first, second, third, fourth;
    first.Leaving = &first;
    second.Leaving = &third;
    CMultiCastClient client{CString(Group)};
    for (CLeaving* listener : {&first, &second, &third, &fourth})
        client.RegisterListener(listener);
    client.Deliver(CString("one"));
    client.Deliver(CString("two"));
    EXPECT_EQ(first.Heard, (std::vector<std::string>{"one"}));
    EXPECT_EQ(second.Heard, (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(third.Heard.empty());
    EXPECT_EQ(fourth.Heard, (std::vector<std::string>{"one", "two"}));
}

TEST(ThreadMultiCast, AnEmptyOrTooLargeDatagramIsDroppedAndCountedAndTheListeningGoesOn)
{
    CRecorder heard;
    const std::string text = UniqueText("after");
    std::string log = CaptureStdoutOf(
        [&]
        {
            CMultiCastClient client{CString(DroppingGroup)};
            // Two seconds a reading: every dropped datagram gets its line.
            auto seconds = std::make_shared<std::atomic<int>>(0);
            client.SetClock([seconds] { return 2.0 * ++*seconds; });
            client.RegisterListener(&heard);
            client.Listen();
            unsigned int dropped = 0;
            for (size_t size : {size_t(0), size_t(CMultiCastClient::TooLarge), size_t(1500)})
            {
                SCOPED_TRACE(size);
                // Sent until the client has counted one: the thread may not be receiving yet.
                EXPECT_TRUE(WaitUntil(
                    [&]
                    {
                        SendRaw(DroppingGroup, size);
                        return client.GetDroppedCount() > dropped;
                    },
                    std::chrono::seconds(10)));
                dropped = client.GetDroppedCount();
                EXPECT_TRUE(client.IsListening());
            }
            EXPECT_TRUE(WaitUntil(
                [&]
                {
                    SendRaw(DroppingGroup, text);
                    return heard.Count(text) > 0;
                },
                std::chrono::seconds(10)));
            EXPECT_TRUE(client.IsListening());
            client.Stop();
            EXPECT_FALSE(client.IsListening());
        });
    for (const char* size : {" 0 bytes", " 1022 bytes", " 1500 bytes"})
        EXPECT_NE(log.find(std::string("WARNING: CMultiCastClient: dropped a datagram of") + size), std::string::npos)
            << log;
    EXPECT_EQ(log.find(std::string(40, 'x')), std::string::npos) << "a dropped datagram's text was logged";
}

TEST(ThreadMultiCast, ADatagramOf1021BytesIsDelivered)
{
    CRecorder heard;
    CaptureStdoutOf(
        [&]
        {
            CMultiCastClient client{CString(DeliveringGroup)};
            client.RegisterListener(&heard);
            client.Listen();
            EXPECT_TRUE(WaitUntil(
                [&]
                {
                    SendRaw(DeliveringGroup, 1021);
                    return heard.Count(std::string(1021, 'x')) > 0;
                },
                std::chrono::seconds(10)));
            EXPECT_TRUE(client.IsListening());
        });
}

// Where two games run on one machine without a network (the demo's two-process run): the local address is loopback,
// and an announcement sent on it reaches a client that joined there.
TEST(ThreadMultiCast, AnAnnouncementReachesAClientOverLoopbackInANetworkNamespace)
{
    const int result = NetworkNamespace::Run(
        "loopback",
        []
        {
            if (CIPRequest::GetLocalIPAddress() != CString("127.0.0.1"))
                return 1;
            CRecorder heard;
            CMultiCastClient client{CString(Group)};
            CMultiCastServer server{CString(Group)};
            client.RegisterListener(&heard);
            client.Listen();
            server.Broadcast(CString("game:alone"));
            const bool arrived = WaitUntil([&] { return heard.Count("game:alone") > 0; }, std::chrono::seconds(10));
            server.Stop();
            client.Stop();
            return arrived ? 0 : 2;
        },
        true);
    if (result < 0)
        GTEST_SKIP() << "no network namespace with multicast on loopback can be made here";
    EXPECT_EQ(result, 0);
}

TEST(ThreadMultiCast, StoppingWhatNeverStartedDoesNothing)
{
    CMultiCastClient client{CString(Group)};
    CMultiCastServer server{CString(Group)};
    client.Stop();
    server.Stop();
    EXPECT_FALSE(client.IsListening());
    EXPECT_FALSE(server.IsBroadcasting());
}

namespace
{
// Datagrams for the receiving loop's stand-in receiver, received as recv with MSG_TRUNC does; a size of -1 is a
// socket error, and so is an empty queue.
struct CFakeSocket
{
    struct CDatagram
    {
        std::string Bytes;
        long Size; // what the receive returns: the datagram's whole size, or -1
    };
    std::deque<CDatagram> Queue;

    void Add(const std::string& bytes) { Queue.push_back({bytes, static_cast<long>(bytes.size())}); }
    long Receive(char* buffer, unsigned int capacity)
    {
        if (Queue.empty())
            return -1;
        const CDatagram next = Queue.front();
        Queue.pop_front();
        std::copy(next.Bytes.begin(), next.Bytes.begin() + std::min<size_t>(next.Bytes.size(), capacity), buffer);
        return next.Size;
    }
};
} // namespace

TEST(MultiCastClientLoop, DropsBadDatagramsLogsAtMostOneTextASecondAndEndsOnlyOnASocketError)
{
    CMultiCastClient client{CString(Group)};
    CFakeSocket socket;
    double now = 100.0;
    client.SetReceiver([&](char* buffer, unsigned int capacity) { return socket.Receive(buffer, capacity); });
    client.SetClock([&] { return now; });
    CRecorder heard;
    client.RegisterListener(&heard);

    const std::string log = CaptureStdoutOf(
        [&]
        {
            socket.Add("game:first@[red]");
            EXPECT_TRUE(client.ReceiveOne());
            now = 100.5;
            socket.Add("game:held back");
            socket.Add("");
            socket.Add(std::string(CMultiCastClient::TooLarge, 'x'));
            socket.Add(std::string(70000, 'x'));
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(client.ReceiveOne()) << i;
            now = 101.0;
            socket.Add("game:third");
            EXPECT_TRUE(client.ReceiveOne());
            // A flood within the second: delivered, not logged.
            for (int i = 0; i < 10000; ++i)
            {
                socket.Add("game:flood");
                ASSERT_TRUE(client.ReceiveOne());
            }
            socket.Queue.push_back({std::string(), -1});
            EXPECT_FALSE(client.ReceiveOne());
        });

    EXPECT_EQ(client.GetDroppedCount(), 3u);
    EXPECT_EQ(heard.Count("game:first@[red]"), 1u); // listeners get the text as sent
    EXPECT_EQ(heard.Count("game:held back"), 1u);
    EXPECT_EQ(heard.Count("game:flood"), 10000u);
    // Logged through the network text filter, one a second, with what was held back.
    EXPECT_NE(log.find("The message from multicast server is: game:firstred \n"), std::string::npos) << log;
    EXPECT_EQ(log.find("held back"), std::string::npos) << log;
    EXPECT_NE(log.find("(1 more datagrams since the last one logged)\nThe message from multicast server is: game:third"),
              std::string::npos)
        << log;
    EXPECT_EQ(CountOccurrences(log, "The message from multicast server is:"), 2u);
    EXPECT_EQ(CountOccurrences(log, "WARNING: CMultiCastClient: dropped a datagram of 0 bytes (an announcement has 1 to "
                                    "1021); 1 dropped so far\n"),
              1u)
        << log;
    EXPECT_EQ(CountOccurrences(log, "WARNING: CMultiCastClient: dropped"), 1u) << log;
    EXPECT_EQ(log.find(std::string(40, 'x')), std::string::npos) << log;
    // The first drop's line and the socket error's.
    EXPECT_EQ(CountOccurrences(log, "Reading datagram message error\n"), 2u) << log;
    EXPECT_LT(log.size(), 1000u);
}
