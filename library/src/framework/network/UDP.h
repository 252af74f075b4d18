#pragma once
// The IPv4 UDP socket calls shared by the network systems and the STUN client. Addresses and ports are taken and given
// in host byte order; the conversion happens only at the socket calls. Errors go to the log and come back as -1 or
// false. Sockets are blocking.

namespace UDP
{
// A socket bound to the port (0: any free port, reported in boundPort) on the interface address (0 or 127.0.0.1: every
// interface), or -1.
int openPort(unsigned short port, unsigned int interfaceAddress, bool verbose, unsigned short& boundPort);
int openPort(unsigned short port, unsigned int interfaceAddress, bool verbose);
// Receives one datagram, blocking. *length gives the buffer size and returns the datagram size; a datagram that
// leaves no room for the NUL written after it (size + 1 >= buffer size) is refused, as is an empty one.
bool getMessage(int socket, char* buffer, int* length, unsigned int* senderAddress, unsigned short* senderPort,
                bool verbose);
// The same, also giving the local address the datagram was sent to (0 when unknown).
bool getMessage(int socket, char* buffer, int* length, unsigned int* senderAddress, unsigned short* senderPort,
                bool verbose, unsigned int* localAddress);
// Sends one datagram (port 0: to the socket's connected peer); true when every byte went out.
bool sendMessage(int socket, char* buffer, int length, unsigned int address, unsigned short port, bool verbose);
// The same from a given local address of the socket's (0: the one routing picks), so that an answer comes from the
// address its asker sent to.
bool sendMessage(int socket, char* buffer, int length, unsigned int address, unsigned short port, bool verbose,
                 unsigned int fromAddress);

// One datagram of a batch. Buffer and Capacity are the caller's; a receive fills in the rest.
struct CDatagram
{
    char* Buffer = nullptr;
    int Capacity = 0;
    // Received: the datagram's size, or -1 when it was refused as getMessage refuses it. Sent: the bytes to send.
    int Length = 0;
    // Received: the sender. Sent: the destination (port 0: the socket's connected peer).
    unsigned int Address = 0;
    unsigned short Port = 0;
    // Received: the local address it came to (0 when unknown). Sent: the local address to send from (0: routing's).
    unsigned int LocalAddress = 0;
};
// The most datagrams one system call takes or gives.
constexpr int BatchSize = 64;
// Waits for a datagram, then takes it and whatever else is already waiting, up to count (at most BatchSize). Returns
// how many entries were filled: 0 after an error, or when the socket was shut down.
int getMessages(int socket, CDatagram* datagrams, int count, bool verbose);
// Sends the datagrams in as few system calls as it can; one that fails is reported and skipped. Returns how many went
// out whole.
int sendMessages(int socket, const CDatagram* datagrams, int count, bool verbose);
} // namespace UDP

int closesocket(int socket);
