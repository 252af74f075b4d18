/*
 * Opens the IPv4 datagram socket for both multicast sides. Socket is assigned on success alone,
 * and an earlier descriptor is not closed here, so callers run CloseSocket first.
 */
#include "framework/network/MultiCastEndpoint.h"

#include "Platform/Platform_Blackberry/PlatformNetworking.h"
#include "framework/core/LogOutput.h"

#include <sys/socket.h>

bool CMultiCastEndpoint::OpenSocket(const char* okLine)
{
    CPlatformNetworking::Init();
    const int created = socket(AF_INET, SOCK_DGRAM, 0);
    if (created < 0)
    {
        CLogOutput::OutputString("Opening datagram socket error\n");
        return false;
    }
    Socket = created;
    CLogOutput::OutputString(okLine);
    return true;
}
