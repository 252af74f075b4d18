// Datagrams as the UDP network systems and the STUN client receive them. The first byte picks the reader: even, the
// rest is one STUN message; odd, the rest is a run of datagrams for a server and for a client, each two bytes of size
// (little-endian), one byte naming the sender (its low bit: the client's server or another port; the next bits: which
// of four ports) and then the bytes, cut short where the input ends. Both systems take a frame after every datagram.

#include "fuzz/FuzzTargets.h"

#include "framework/network/NetworkClient.h"
#include "framework/network/NetworkServer.h"
#include "framework/network/Stun.h"

#include <algorithm>
#include <memory>

namespace
{
// Answers every event by queueing, as a game would.
class CBusyListener : public CNetworkSystemEventListener
{
public:
    explicit CBusyListener(CNetworkSystemBase& system) : System(system) {}
    void OnServerNewUser(unsigned int, const CString&) override { Answer(); }
    void OnServerUserMessage(unsigned int, unsigned char* data, unsigned int length) override
    {
        if (length && data[0] == 'x')
            static_cast<CNetworkServer&>(System).DisconnectUser(1);
        Answer();
    }
    void OnUserMessage(unsigned int, unsigned char*, unsigned int) override { Answer(); }

private:
    void Answer()
    {
        unsigned char reply[4] = {1, 2, 3, 4};
        System.QueueUnreliableMessage(0, 0x7F000001, 1, NetworkSystemMessage_UserMessage, reply, sizeof(reply));
    }
    CNetworkSystemBase& System;
};
} // namespace

int FuzzNetworkDatagram(uint8_t const* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0)
    {
        // The parser gets a buffer of exactly the datagram's size.
        std::unique_ptr<char[]> copy(new char[size - 1 ? size - 1 : 1]);
        std::copy(data + 1, data + size, copy.get());
        StunMessage message;
        stunParseMessage(copy.get(), static_cast<unsigned int>(size - 1), message, false);
        return 0;
    }
    const unsigned short serverPort = 5678;
    CNetworkServer server;
    CNetworkClient client;
    client.SetServer(0x7F000001, serverPort);
    CBusyListener serverListener(server);
    CBusyListener clientListener(client);
    size_t at = 1;
    while (size - at >= 3)
    {
        const unsigned int claimed = data[at] | (data[at + 1] << 8);
        const unsigned int sender = data[at + 2];
        at += 3;
        const size_t length = std::min<size_t>(claimed, size - at);
        std::unique_ptr<unsigned char[]> datagram(new unsigned char[length ? length : 1]);
        std::copy(data + at, data + at + length, datagram.get());
        at += length;
        const unsigned short port = (sender & 1) ? serverPort : static_cast<unsigned short>(40000 + ((sender >> 1) & 3));
        server.TakeDatagram(datagram.get(), static_cast<unsigned int>(length), 0x7F000001, port);
        client.TakeDatagram(datagram.get(), static_cast<unsigned int>(length), 0x7F000001, port);
        server.Update((sender >> 3) * 0.25f, &serverListener);
        client.Update((sender >> 3) * 0.25f, &clientListener);
    }
    return 0;
}
