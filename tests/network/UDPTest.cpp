// The UDP socket calls on loopback: a busy port, the bound port of port 0, the receive buffer's limit of one byte
// less than its size (room for the NUL written after the data), and the batched sends and receives.

#include "framework/network/UDP.h"
#include "support/LogLines.h"
#include "support/StdoutCapture.h"
#include "network/NetworkNamespaceSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/socket.h>
#include <vector>

namespace
{
using NetworkNamespace::Loopback;
}

TEST(UDP, ABusyPortIsReportedAndPortZeroGivesTheBoundPort)
{
    CLogLines log;
    unsigned short bound = 0;
    // Both start at the opposite of what is expected, so a call that never ran cannot pass.
    int first = -1, second = 0;
    CaptureStdoutOf(
        [&]
        {
            // Port 0 lets the system choose, and the choice comes back in bound; opening that same
            // number again while the first socket holds it must fail.
            first = UDP::openPort(0, 0, false, bound);
            second = UDP::openPort(bound, 0, false);
        });
    ASSERT_GT(first, 0);
    EXPECT_NE(bound, 0);
    EXPECT_EQ(second, -1);
    EXPECT_TRUE(log.Contains("Port " + std::to_string(bound) + " for receiving UDP is in use\n")) << log.Text;
    closesocket(first);
}

// Sends one datagram per case and receives it into a buffer of 1024 bytes, checking the result,
// the log and, for a datagram that is taken, the NUL and the sender's address.
TEST(UDP, AReceiveBufferTakesUpToItsSizeLessTwoBytesAndANul)
{
    struct CCase
    {
        int Size;
        bool Taken;
        const char* Logged;
    };
    // One byte of the 1024 is kept for the NUL, so at most 1023 are read. A read that fills all
    // 1023 cannot be told from a longer datagram cut short and is refused, which leaves 1022 as
    // the largest size taken.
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
        // Holds the buffer's size going in and the datagram's length coming out, hence a fresh one
        // for each case.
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
        // An empty send reports failure, yet the blocking receive still returns, with its own
        // message about a zero length.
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

TEST(UDP, ABatchLongerThanOneCallArrivesInOrderWithTheTooLargeRefusedInPlaceAndAShutDownSaidOnce)
{
    // Every datagram carries its index; the fourth is too large for a receive buffer, the sixth just fits, and the
    // eighth goes out from another loopback address of the sender's.
    const int count = UDP::BatchSize + 6;
    const int bufferSize = 1024;
    // With a 1024-byte buffer, index 3 gets 1023 bytes and index 5 gets 1022; the others get 8 +
    // i, so neighbours differ in length as well as in content.
    auto sizeOf = [](int i) { return i == 3 ? bufferSize - 1 : i == 5 ? bufferSize - 2 : 8 + i; };
    unsigned short receiverPort = 0, senderPort = 0;
    const int receiver = UDP::openPort(0, 0, false, receiverPort);
    const int sender = UDP::openPort(0, 0, false, senderPort);
    ASSERT_GT(receiver, 0);
    ASSERT_GT(sender, 0);
    // Sized once and never grown: the batch keeps raw pointers into these strings, and growing the
    // vector could move them.
    std::vector<std::string> payloads(count);
    std::vector<UDP::CDatagram> batch(count);
    for (int i = 0; i < count; ++i)
    {
        // The fill letter runs from 'A' to 'r' and starts over after 50.
        payloads[i].assign(static_cast<size_t>(sizeOf(i)), static_cast<char>('A' + i % 50));
        batch[i].Buffer = &payloads[i][0];
        batch[i].Length = sizeOf(i);
        batch[i].Address = Loopback;
        batch[i].Port = receiverPort;
        batch[i].LocalAddress = i == 7 ? Loopback + 2 : 0;
    }
    // One call is given more than BatchSize datagrams and still sends them all.
    EXPECT_EQ(UDP::sendMessages(sender, batch.data(), count, true), count);

    // One block cut into a slot of bufferSize bytes per datagram; slot i starts at i * bufferSize.
    std::vector<char> bytes(static_cast<size_t>(UDP::BatchSize) * bufferSize);
    std::vector<UDP::CDatagram> received(UDP::BatchSize);
    for (int i = 0; i < UDP::BatchSize; ++i)
    {
        received[i].Buffer = &bytes[static_cast<size_t>(i) * bufferSize];
        received[i].Capacity = bufferSize;
    }
    CLogLines log;
    // The descriptors and texts are copied out after each call because the next one writes into
    // the same slots.
    std::vector<UDP::CDatagram> taken;
    std::vector<std::string> contents;
    // Raised only while datagrams are still missing, so it ends as the number of receives made; it
    // also stops the loop if calls return without bringing them all.
    int calls = 0;
    CaptureStdoutOf(
        [&]
        {
            // Loopback delivers at once: all of them wait before the first receive, so the blocking calls return.
            while (static_cast<int>(taken.size()) < count && calls++ < count)
            {
                const int got = UDP::getMessages(receiver, received.data(), UDP::BatchSize, true);
                for (int i = 0; i < got; ++i)
                {
                    taken.push_back(received[i]);
                    // A refused datagram has length -1 and gets an empty text, which keeps both
                    // lists in step with the sending order.
                    contents.push_back(received[i].Length > 0 ? std::string(received[i].Buffer, received[i].Length)
                                                              : std::string());
                }
            }
        });
    ASSERT_EQ(static_cast<int>(taken.size()), count);
    // One call returns at most BatchSize datagrams, and six more than that were sent.
    EXPECT_GE(calls, 2);
    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(taken[i].Port, senderPort);
        EXPECT_EQ(taken[i].Address, i == 7 ? Loopback + 2 : Loopback);
        // On receipt this is the address the datagram was sent to.
        EXPECT_EQ(taken[i].LocalAddress, Loopback);
        if (i == 3)
        {
            // The refused datagram keeps its place and its sender's address, so those after it do
            // not shift.
            EXPECT_EQ(taken[i].Length, -1);
        }
        else
        {
            EXPECT_EQ(taken[i].Length, sizeOf(i));
            EXPECT_EQ(contents[i], payloads[i]);
        }
    }
    // Compared as a whole: one line for the one refused datagram, and nothing else logged.
    EXPECT_EQ(log.Text, "Received a message that was too large\n");

    CLogLines closing;
    int afterShutDown = -1;
    CaptureStdoutOf(
        [&]
        {
            // Shutting the socket down makes a blocking receive return at once with zero length
            // instead of waiting for data.
            shutdown(receiver, SHUT_RDWR);
            afterShutDown = UDP::getMessages(receiver, received.data(), UDP::BatchSize, true);
        });
    // The call may fill several entries, each with length -1, but the message is logged once for
    // the whole call.
    EXPECT_GE(afterShutDown, 1);
    for (int i = 0; i < afterShutDown; ++i)
    {
        EXPECT_EQ(received[i].Length, -1);
    }
    EXPECT_EQ(closing.Text, "socket closed? zero len\n");
    closesocket(sender);
    closesocket(receiver);
}
