/*
 * Turns a channel's error number, of either sign, into the C library's text.
 */
#include "Platform/host/HostPcmChannel.h"

#include <cstring>

CString CHostPcmChannel::ErrorText(int code)
{
    return CString(std::strerror(code < 0 ? -code : code));
}
