/*
 * Opens, reads, writes and closes IPv4 UDP sockets on POSIX calls, one datagram at a time or in
 * batches. Addresses and ports cross this interface in host byte order and are turned to network
 * order only in the system structures. openPort turns on packet info, so a receive can report
 * which local address a datagram came to, and a send given that address answers from it. The
 * single and batch calls share the same helpers for building headers, checking sizes and logging
 * errors, and no state is kept between calls beyond the socket itself.
 */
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
// Returns the descriptor, which the caller must close, or -1. A port of 0 lets the system choose,
// and boundPort then tells which one it took; boundPort is left untouched when opening fails or
// the name cannot be read back.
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
        // Saved at once, because the logging calls that follow may change errno.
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
        // The descriptor is not handed out on this path, so it has to be released here or it would
        // leak.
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

namespace
{
void ReportReceiveError(int error)
{
    if (error == ENOTSOCK)
        CLogOutput::OutputString("Error fd not a socket\n");
    else if (error == ECONNRESET)
        CLogOutput::OutputString("Error connection reset - host not reachable\n");
    else
        CLogOutput::Printf("Socket Error=%d\n", error);
}

void ReportSendError(int error)
{
    // A refused or unreachable peer is ordinary for UDP and stays out of the log; the send still
    // counts as failed. On a connected socket such an error can stem from an earlier datagram.
    if (error == EAFNOSUPPORT)
        CLogOutput::OutputString("err EAFNOSUPPORT in send\n");
    else if (error != ECONNREFUSED && error != EHOSTDOWN && error != EHOSTUNREACH)
        CLogOutput::Printf("err %d %s in send\n", error, std::strerror(error));
}

// Room for the one control message a receive asks for and a send may give.
struct CControl
{
    // The CMSG macros read these bytes as a cmsghdr, hence the alignment. CMSG_SPACE counts header
    // and padding too: on 64-bit Linux, 16 bytes of header and 12 of in_pktinfo round up to 32.
    alignas(cmsghdr) char Bytes[CMSG_SPACE(sizeof(in_pktinfo))];
};

// A receive's header over the buffer, asking for the local address.
void PrepareReceive(msghdr& message, sockaddr_in& from, iovec& part, CControl& control, char* buffer, int capacity)
{
    // The header only points at from, part, control and buffer, so the caller must keep them alive
    // and in place until the receive is done and its results are read.
    part = iovec{buffer, static_cast<size_t>(capacity)};
    message = msghdr{};
    message.msg_name = &from;
    message.msg_namelen = sizeof(from);
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control.Bytes;
    message.msg_controllen = sizeof(control.Bytes);
}

// Gives the address in host byte order, or 0 when the datagram carried no packet info. The walk
// relies on the control length the kernel wrote back into the message.
unsigned int LocalAddressOf(msghdr& message)
{
    unsigned int address = 0;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header))
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO)
        {
            in_pktinfo info;
            // Copied out rather than cast, since the data behind a control header need not be
            // aligned for in_pktinfo.
            std::memcpy(&info, CMSG_DATA(header), sizeof(info));
            address = ntohl(info.ipi_spec_dst.s_addr);
        }
    return address;
}

// A datagram must leave room for the NUL written after it.
bool FitsBuffer(ssize_t received, int capacity, bool verbose)
{
    // With a capacity of 100 the longest datagram accepted is 98 bytes. One cut short by the
    // kernel fills the whole capacity and so fails here as well.
    if (received + 1 < capacity)
        return true;
    if (verbose)
        CLogOutput::OutputString("Received a message that was too large\n");
    return false;
}

// A send's header to the address (port 0: the connected peer), from the local address when one is given.
void PrepareSend(msghdr& message, sockaddr_in& to, iovec& part, CControl& control, char* buffer, int length,
                 unsigned int address, unsigned short port, unsigned int fromAddress)
{
    to = sockaddr_in{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(address);
    part = iovec{buffer, static_cast<size_t>(length)};
    message = msghdr{};
    // Without a name the kernel sends to the address the socket was connected to; the address
    // argument then has no effect.
    if (port != 0)
    {
        message.msg_name = &to;
        message.msg_namelen = sizeof(to);
    }
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    if (fromAddress != 0)
    {
        std::memset(control.Bytes, 0, sizeof(control.Bytes));
        message.msg_control = control.Bytes;
        message.msg_controllen = sizeof(control.Bytes);
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = IPPROTO_IP;
        header->cmsg_type = IP_PKTINFO;
        // CMSG_LEN leaves out the trailing padding that CMSG_SPACE includes: 28 against 32 bytes
        // on 64-bit Linux.
        header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        // The interface index stays 0, so only the source address is fixed and routing still picks
        // the interface.
        in_pktinfo info{};
        info.ipi_spec_dst.s_addr = htonl(fromAddress);
        std::memcpy(CMSG_DATA(header), &info, sizeof(info));
    }
}
} // namespace

bool getMessage(int socket, char* buffer, int* length, unsigned int* senderAddress, unsigned short* senderPort,
                bool verbose, unsigned int* localAddress)
{
    // On entry length holds the buffer's capacity, on return the bytes received. An oversized
    // datagram returns false with length and the sender already filled in, while a failed receive
    // leaves those alone.
    if (!buffer || !length || *length <= 0)
        return false;
    if (localAddress)
        *localAddress = 0;
    sockaddr_in from{};
    const int capacity = *length;
    iovec part;
    CControl control;
    msghdr message;
    PrepareReceive(message, from, part, control, buffer, capacity);
    ssize_t received;
    do
        received = recvmsg(socket, &message, 0);
    while (received < 0 && errno == EINTR);
    if (received < 0)
    {
        ReportReceiveError(errno);
        return false;
    }
    // An empty datagram and a socket shut down for reading look the same here, and both count as
    // failure.
    if (received == 0)
    {
        CLogOutput::OutputString("socket closed? zero len\n");
        return false;
    }
    *length = static_cast<int>(received);
    if (localAddress)
        *localAddress = LocalAddressOf(message);
    if (senderAddress)
        *senderAddress = ntohl(from.sin_addr.s_addr);
    if (senderPort)
        *senderPort = ntohs(from.sin_port);
    if (!FitsBuffer(received, capacity, verbose))
        return false;
    buffer[received] = 0;
    return true;
}

// Returns how many slots were filled, including those whose Length is -1 because the datagram was
// empty or too large, so the caller must check each Length. 0 means bad arguments or a failed
// receive.
int getMessages(int socket, CDatagram* datagrams, int count, bool verbose)
{
    if (!datagrams || count <= 0)
        return 0;
    // The arrays below hold BatchSize entries, so a larger request is cut down and the caller has
    // to call again for more.
    count = count < BatchSize ? count : BatchSize;
    mmsghdr headers[BatchSize];
    sockaddr_in from[BatchSize];
    iovec parts[BatchSize];
    CControl controls[BatchSize];
    for (int i = 0; i < count; ++i)
    {
        // One unusable slot refuses the whole batch, before anything is taken from the socket.
        if (!datagrams[i].Buffer || datagrams[i].Capacity <= 0)
            return 0;
        from[i] = sockaddr_in{};
        PrepareReceive(headers[i].msg_hdr, from[i], parts[i], controls[i], datagrams[i].Buffer, datagrams[i].Capacity);
        headers[i].msg_len = 0;
    }
    int received;
    // On a blocking socket MSG_WAITFORONE waits for the first datagram only, then takes whatever
    // else is queued without waiting for the batch to fill.
    do
        received = recvmmsg(socket, headers, static_cast<unsigned int>(count), MSG_WAITFORONE, nullptr);
    while (received < 0 && errno == EINTR);
    if (received < 0)
    {
        ReportReceiveError(errno);
        return 0;
    }
    // A shut-down socket reads as empty datagrams, as many as were asked for: said once.
    bool empty = false;
    for (int i = 0; i < received; ++i)
    {
        CDatagram& datagram = datagrams[i];
        const ssize_t length = headers[i].msg_len;
        datagram.Address = ntohl(from[i].sin_addr.s_addr);
        datagram.Port = ntohs(from[i].sin_port);
        datagram.LocalAddress = LocalAddressOf(headers[i].msg_hdr);
        datagram.Length = -1;
        if (length == 0)
            empty = true;
        else if (FitsBuffer(length, datagram.Capacity, verbose))
        {
            datagram.Length = static_cast<int>(length);
            datagram.Buffer[length] = 0;
        }
    }
    if (empty)
        CLogOutput::OutputString("socket closed? zero len\n");
    return received;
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
    // The connected case uses plain send, so fromAddress plays no part in it.
    if (port == 0)
        sent = send(socket, buffer, static_cast<size_t>(length), 0);
    else
    {
        sockaddr_in to;
        iovec part;
        CControl control;
        msghdr message;
        PrepareSend(message, to, part, control, buffer, length, address, port, fromAddress);
        sent = sendmsg(socket, &message, 0);
    }
    if (sent < 0)
    {
        ReportSendError(errno);
        return false;
    }
    if (sent == 0)
    {
        CLogOutput::OutputString("no data sent in send\n");
        return false;
    }
    // A zero length passes the first check but ends in the branch above, so true means that a
    // non-empty datagram went out whole.
    return sent == length;
}

// Returns how many datagrams went out whole. Address, Port and LocalAddress are the fields
// getMessages fills, so a received slot can be sent back to its sender from the address it had
// reached.
int sendMessages(int socket, const CDatagram* datagrams, int count, bool)
{
    if (!datagrams)
        return 0;
    mmsghdr headers[BatchSize];
    sockaddr_in to[BatchSize];
    iovec parts[BatchSize];
    CControl controls[BatchSize];
    int whole = 0;
    for (int first = 0; first < count; first += BatchSize)
    {
        const int size = count - first < BatchSize ? count - first : BatchSize;
        int ready = 0;
        for (int i = 0; i < size; ++i)
        {
            const CDatagram& datagram = datagrams[first + i];
            // Slots without a buffer or with a negative Length, as getMessages marks unusable
            // ones, are passed over. The headers stay packed, so from here on an index into them
            // no longer matches the one in datagrams.
            if (!datagram.Buffer || datagram.Length < 0)
                continue;
            PrepareSend(headers[ready].msg_hdr, to[ready], parts[ready], controls[ready], datagram.Buffer,
                        datagram.Length, datagram.Address, datagram.Port, datagram.LocalAddress);
            headers[ready].msg_len = 0;
            ++ready;
        }
        // sendmmsg may take only part of the batch. With 5 ready and 2 sent, at moves to 2; if the
        // next call fails, entry 2 is reported and skipped, and sending resumes at 3 with 2 left.
        for (int at = 0; at < ready;)
        {
            const int sent = sendmmsg(socket, headers + at, static_cast<unsigned int>(ready - at), 0);
            if (sent <= 0)
            {
                // An interrupted call sent nothing, so the same entry is tried again instead of
                // being skipped.
                if (sent < 0 && errno == EINTR)
                    continue;
                // The call reports the first datagram's failure; the rest go on.
                if (sent < 0)
                    ReportSendError(errno);
                ++at;
                continue;
            }
            for (int i = at; i < at + sent; ++i)
                whole += headers[i].msg_len == parts[i].iov_len && parts[i].iov_len > 0;
            at += sent;
        }
    }
    return whole;
}

} // namespace UDP

// Gives the Winsock name to POSIX close, at global scope, with close's result: 0, or -1 with errno
// set.
int closesocket(int socket)
{
    return close(socket);
}
