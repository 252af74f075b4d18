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
} // namespace UDP

int closesocket(int socket);
