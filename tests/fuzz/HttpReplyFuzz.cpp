// An HTTP reply: status line, header fields, sized and chunked bodies, redirects. The reply is written into one end of
// a connected socket pair and the request reads it from the other, so nothing leaves the machine; a redirect is sent
// to a port that cannot be named, so its request fails before any connection. The body a request gathered is then
// read as the game's web service would answer it: every request kind's reply rules and the reply and address parsers.

#include "fuzz/FuzzTargets.h"

#include "framework/components/GameComponents/OnlinePlatform_HVK.h"
#include "framework/io/IPRequest.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>

namespace
{
char const* const NowhereUrl = "http://127.0.0.1:notaport/";

// The reply with a last "Location" field of its own in the header block, the one a redirect follows; empty when the
// header fields would not read it so.
std::string Contained(uint8_t const* data, size_t size)
{
    std::string reply(reinterpret_cast<char const*>(data), size);
    size_t const end = reply.find("\r\n\r\n");
    if (end == std::string::npos || end + 4 > CIPRequest::MaxHeaderBytes)
        return reply;
    reply.insert(end + 2, std::string("Location: ") + NowhereUrl + "\r\n");
    std::map<CString, CString> fields;
    CIPRequest::GetHeaderFields(CString(reply.data(), static_cast<unsigned int>(end + 4)), fields);
    std::map<CString, CString>::const_iterator location = fields.find(CString("location"));
    if (location != fields.end() && location->second != CString(NowhereUrl))
        return std::string();
    return reply;
}

void Collect(unsigned char*, unsigned int, void* user)
{
    ++*static_cast<int*>(user);
}

// Hears every result and keeps nothing.
class CIgnoredResults : public COnlinePlatformEventListener
{
};

void ReadAsWebServiceReply(CString const& reply)
{
    CIgnoredResults listener;
    COnlinePlatform_HVK::CSubmitScoreData record;
    record.UserName = CString("fuzz");
    record.Detail = CString("board");
    record.Listener = &listener;
    CString session;
    for (COnlinePlatform_HVK::ERequest request :
         {COnlinePlatform_HVK::Request_Login, COnlinePlatform_HVK::Request_CreateUser,
          COnlinePlatform_HVK::Request_SubmitScore})
        COnlinePlatform_HVK::HandleReply(request, true, reply, record, session);
    std::map<CString, CString> values;
    GetValueMap(reply, values);
    IsValidEmailAddress(reply);
}
} // namespace

int FuzzHttpReply(uint8_t const* data, size_t size)
{
    std::string const reply = Contained(data, size);
    if (reply.empty() && size != 0)
        return 0;
    for (bool callback : {false, true})
    {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
            return 0;
        // The whole reply waits in the socket before the request is sent; the server's end then only listens.
        size_t sent = 0;
        while (sent < reply.size())
        {
            ssize_t now = send(ends[1], reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (now <= 0)
                break;
            sent += static_cast<size_t>(now);
        }
        shutdown(ends[1], SHUT_WR);
        {
            CIPRequest request(CString(NowhereUrl), EIPRequestType_Get);
            request.Socket = ends[0];
            CByteStream out(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
            int pieces = 0;
            request.SendAndWait(out, 1000, callback ? Collect : nullptr, &pieces);
            if (!callback && out.GetWriteData())
            {
                char const* text = reinterpret_cast<char const*>(out.GetWriteData());
                ReadAsWebServiceReply(CString(text, static_cast<unsigned int>(strnlen(text, out.GetSize()))));
            }
        }
        close(ends[1]);
    }
    return 0;
}
