#pragma once
// What the multicast server and client share: the group they were made for and the socket they open on use.

#include "framework/core/BaseString.h"

#include <unistd.h>

class CMultiCastEndpoint
{
public:
    static const unsigned short Port = 4321;

    explicit CMultiCastEndpoint(const CString& group) : Group(group) {}
    CMultiCastEndpoint(const CMultiCastEndpoint&) = delete;
    CMultiCastEndpoint& operator=(const CMultiCastEndpoint&) = delete;

protected:
    ~CMultiCastEndpoint() { CloseSocket(); }
    void CloseSocket()
    {
        if (Socket > 0)
            close(Socket);
        Socket = 0;
    }
    // A new IPv4 datagram socket, logging the failure line or the given success line; false on failure.
    bool OpenSocket(const char* okLine);

    int Socket = 0;
    CString Group;
};
