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
    // Lets a receive learn the local address a datagram came to, and a send choose it.
    const int on = 1;
    setsockopt(handle, IPPROTO_IP, IP_PKTINFO, &on, sizeof(on));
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
    return getMessage(socket, buffer, length, senderAddress, senderPort, verbose, nullptr);
}

bool getMessage(int socket, char* buffer, int* length, unsigned int* senderAddress, unsigned short* senderPort,
                bool verbose, unsigned int* localAddress)
{
    if (!buffer || !length || *length <= 0)
        return false;
    if (localAddress)
        *localAddress = 0;
    sockaddr_in from{};
    const int capacity = *length;
    iovec part{buffer, static_cast<size_t>(capacity)};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof(from);
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    ssize_t received;
    do
        received = recvmsg(socket, &message, 0);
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
    if (localAddress)
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header))
            if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO)
            {
                in_pktinfo info;
                std::memcpy(&info, CMSG_DATA(header), sizeof(info));
                *localAddress = ntohl(info.ipi_spec_dst.s_addr);
            }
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

bool sendMessage(int socket, char* buffer, int length, unsigned int address, unsigned short port, bool verbose)
{
    return sendMessage(socket, buffer, length, address, port, verbose, 0);
}

bool sendMessage(int socket, char* buffer, int length, unsigned int address, unsigned short port, bool,
                 unsigned int fromAddress)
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
        iovec part{buffer, static_cast<size_t>(length)};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
        msghdr message{};
        message.msg_name = &to;
        message.msg_namelen = sizeof(to);
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        if (fromAddress != 0)
        {
            message.msg_control = control;
            message.msg_controllen = sizeof(control);
            cmsghdr* header = CMSG_FIRSTHDR(&message);
            header->cmsg_level = IPPROTO_IP;
            header->cmsg_type = IP_PKTINFO;
            header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
            in_pktinfo info{};
            info.ipi_spec_dst.s_addr = htonl(fromAddress);
            std::memcpy(CMSG_DATA(header), &info, sizeof(info));
        }
        sent = sendmsg(socket, &message, 0);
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
