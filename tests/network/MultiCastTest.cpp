// LAN discovery on this machine: a server's announcement reaches a client in the group (the text and its zero byte),
// one listener registered twice hears each text once, an unregistered one hears nothing, and stopping either side
// returns, also when it never started. The texts carry a name unique to the run, since the port is shared.

#include "framework/network/MultiCastClient.h"
#include "framework/network/MultiCastServer.h"
#include "support/StdoutCapture.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace
{
const char* Group = "226.123.87.21";
// Raw datagrams go to groups of their own, one per test (the tests may run at once, in separate processes): a datagram
// that ends a client must not reach the client of another test.
const char* EndingGroup = "226.123.87.99";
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

// Sends one raw datagram of that size to the group.
void SendRaw(const char* group, size_t size)
{
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = inet_addr(group);
    to.sin_port = htons(CMultiCastClient::Port);
    std::vector<char> bytes(size, 'x');
    sendto(s, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    close(s);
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

TEST(ThreadMultiCast, ADatagramTooLargeOrEmptyEndsTheListening)
{
    for (size_t size : {size_t(0), size_t(CMultiCastClient::TooLarge)})
    {
        SCOPED_TRACE(size);
        std::string log = CaptureStdoutOf(
            [&]
            {
                CMultiCastClient client{CString(EndingGroup)};
                client.Listen();
                ASSERT_TRUE(client.IsListening());
                // Sent until the client has heard one: the thread may not be receiving yet.
                EXPECT_TRUE(WaitUntil(
                    [&]
                    {
                        SendRaw(EndingGroup, size);
                        return !client.IsListening();
                    },
                    std::chrono::seconds(10)));
            });
        EXPECT_NE(log.find("Reading datagram message error\n"), std::string::npos) << log;
    }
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

TEST(ThreadMultiCast, StoppingWhatNeverStartedDoesNothing)
{
    CMultiCastClient client{CString(Group)};
    CMultiCastServer server{CString(Group)};
    client.Stop();
    server.Stop();
    EXPECT_FALSE(client.IsListening());
    EXPECT_FALSE(server.IsBroadcasting());
}
