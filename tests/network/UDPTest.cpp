// The UDP socket calls on loopback: a busy port, the bound port of port 0, and the receive buffer's limit of one byte
// less than its size (room for the NUL written after the data).

#include "framework/network/UDP.h"
#include "support/LogLines.h"
#include "support/StdoutCapture.h"
#include "network/NetworkNamespaceSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using NetworkNamespace::Loopback;
}

TEST(UDP, ABusyPortIsReportedAndPortZeroGivesTheBoundPort)
{
    CLogLines log;
    unsigned short bound = 0;
    int first = -1, second = 0;
    CaptureStdoutOf(
        [&]
        {
            first = UDP::openPort(0, 0, false, bound);
            second = UDP::openPort(bound, 0, false);
        });
    ASSERT_GT(first, 0);
    EXPECT_NE(bound, 0);
    EXPECT_EQ(second, -1);
    EXPECT_TRUE(log.Contains("Port " + std::to_string(bound) + " for receiving UDP is in use\n")) << log.Text;
    closesocket(first);
}

TEST(UDP, AReceiveBufferTakesUpToItsSizeLessTwoBytesAndANul)
{
    struct CCase
    {
        int Size;
        bool Taken;
        const char* Logged;
    };
    const CCase cases[] = {{1022, true, nullptr}, {1023, false, "Received a message that was too large\n"},
                           {5000, false, "Received a message that was too large\n"},
                           {0, false, "socket closed? zero len\n"}};
    unsigned short port = 0;
    const int receiver = UDP::openPort(0, 0, false, port);
    const int sender = UDP::openPort(0, 0, false);
    ASSERT_GT(receiver, 0);
    ASSERT_GT(sender, 0);
    for (const CCase& test : cases)
    {
        CLogLines log;
        std::string data(test.Size, 'x');
        char buffer[1024];
        int length = 1024;
        unsigned int from = 0;
        unsigned short fromPort = 0;
        bool taken = false;
        CaptureStdoutOf(
            [&]
            {
                // Loopback delivers at once: the datagram is waiting when the blocking receive starts.
                EXPECT_EQ(UDP::sendMessage(sender, &data[0], test.Size, Loopback, port, false), test.Size > 0);
                taken = UDP::getMessage(receiver, buffer, &length, &from, &fromPort, true);
            });
        EXPECT_EQ(taken, test.Taken) << test.Size;
        if (test.Size == 0)
        {
            EXPECT_TRUE(log.Contains("no data sent in send\n"));
        }
        if (test.Taken)
        {
            EXPECT_EQ(length, test.Size);
            EXPECT_EQ(buffer[test.Size], 0);
            EXPECT_EQ(from, Loopback);
        }
        if (test.Logged)
        {
            EXPECT_TRUE(log.Contains(test.Logged)) << test.Size << log.Text;
        }
    }
    closesocket(sender);
    closesocket(receiver);
}
