#include "framework/network/UDP.h"

#include "Platform/Platform_Blackberry/PlatformNetworking.h"
#include "framework/core/LogOutput.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace UDP
{
int openPort(unsigned short port, unsigned int interfaceAddress, bool verbose, unsigned short& boundPort)
{
    CPlatformNetworking::Init();
    const int handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (handle < 0)
    {
        CLogOutput::Printf("Could not create a UDP socket: %d %s\n", errno, std::strerror(errno));
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (interfaceAddress != 0 && interfaceAddress != 0x7F000001)
    {
        address.sin_addr.s_addr = htonl(interfaceAddress);
        if (verbose)
            CLogOutput::Printf("Binding to interface 0x%x\n", interfaceAddress);
    }
    if (bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    {
        const int error = errno;
        if (error == EADDRINUSE)
            CLogOutput::Printf("Port %d for receiving UDP is in use\n", port);
        else if (error == EADDRNOTAVAIL)
        {
            if (verbose)
                CLogOutput::OutputString("Cannot assign requested address\n");
        }
        else if (error == 0)
            CLogOutput::OutputString("Could not bind socket\n");
        else
            CLogOutput::Printf("Could not bind UDP receive port Error=%d %s\n", error, std::strerror(error));
        close(handle);
        return -1;
    }
    sockaddr_in bound{};
    socklen_t size = sizeof(bound);
    if (getsockname(handle, reinterpret_cast<sockaddr*>(&bound), &size) != 0)
        CLogOutput::Printf("Could not getsockname %d %s\n", errno, std::strerror(errno));
    else
        boundPort = ntohs(bound.sin_port);
    if (verbose)
        CLogOutput::Printf("Opened port %d with fd %d\n", port, handle);
    return handle;
}

int openPort(unsigned short port, unsigned int interfaceAddress, bool verbose)
{
    unsigned short bound = 0;
    return openPort(port, interfaceAddress, verbose, bound);
}

bool getMessage(int socket, char* buffer, int* length, unsigned int* senderAddress, unsigned short* senderPort,
                bool verbose)
{
    if (!buffer || !length || *length <= 0)
        return false;
    sockaddr_in from{};
    socklen_t fromSize = sizeof(from);
    const int capacity = *length;
    ssize_t received;
    do
        received = recvfrom(socket, buffer, static_cast<size_t>(capacity), 0, reinterpret_cast<sockaddr*>(&from),
                            &fromSize);
    while (received < 0 && errno == EINTR);
    if (received < 0)
    {
        const int error = errno;
        if (error == ENOTSOCK)
            CLogOutput::OutputString("Error fd not a socket\n");
        else if (error == ECONNRESET)
            CLogOutput::OutputString("Error connection reset - host not reachable\n");
        else
            CLogOutput::Printf("Socket Error=%d\n", error);
        return false;
    }
    if (received == 0)
    {
        CLogOutput::OutputString("socket closed? zero len\n");
        return false;
    }
    *length = static_cast<int>(received);
    if (senderAddress)
        *senderAddress = ntohl(from.sin_addr.s_addr);
    if (senderPort)
        *senderPort = ntohs(from.sin_port);
    if (received + 1 < capacity)
    {
        buffer[received] = 0;
        return true;
    }
    if (verbose)
        CLogOutput::OutputString("Received a message that was too large\n");
    return false;
}

bool sendMessage(int socket, char* buffer, int length, unsigned int address, unsigned short port, bool)
{
    if (!buffer || length < 0)
        return false;
    ssize_t sent;
    if (port == 0)
        sent = send(socket, buffer, static_cast<size_t>(length), 0);
    else
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(address);
        sent = sendto(socket, buffer, static_cast<size_t>(length), 0, reinterpret_cast<const sockaddr*>(&to),
                      sizeof(to));
    }
    if (sent < 0)
    {
        const int error = errno;
        if (error == EAFNOSUPPORT)
            CLogOutput::OutputString("err EAFNOSUPPORT in send\n");
        else if (error != ECONNREFUSED && error != EHOSTDOWN && error != EHOSTUNREACH)
            CLogOutput::Printf("err %d %s in send\n", error, std::strerror(error));
        return false;
    }
    if (sent == 0)
    {
        CLogOutput::OutputString("no data sent in send\n");
        return false;
    }
    return sent == length;
}
} // namespace UDP

int closesocket(int socket)
{
    return close(socket);
}
