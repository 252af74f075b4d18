/*
 * Runs a hosted game's listing through plain GET requests that all pass through one send routine,
 * which bounds their time and keeps only the head of a reply. The visible address has to be looked
 * up before registering, because the register query carries the stored texts. Registering stores
 * the id and starts a thread that repeats the keep-alive; unregistering joins that thread before
 * its own request. The address, id and IP texts are shared with the thread and are copied under
 * the lock, while an atomic flag cuts short its wait and requests.
 */
#include "framework/network/MatchMaker.h"

#include "Platform/Platform_Blackberry/PlatformNetworking.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"
#include "framework/io/ByteStream.h"
#include "framework/io/IPRequest.h"
#include "framework/network/NetworkText.h"
#include "framework/network/Stun.h"
#include "framework/threads/Thread.h"

#include <algorithm>
#include <string>

namespace
{
// What a reply body may be and still hold an id with its line ends; only this much of it is kept.
const unsigned int KeptReplyBytes = 256;
// The keep-alive thread's wait is cut into steps this long, so a stop is seen at once.
const unsigned int WaitStepMs = 50;
} // namespace

// Called with each piece of the body as it arrives. Total counts every byte, Head stops at 256:
// with 200 bytes held, a piece of 100 adds 56 and Total becomes 300, which is how Register
// recognises an overlong reply.
void CMatchMaker::KeepReplyHead(unsigned char* data, unsigned int size, void* user)
{
    CReply& reply = *static_cast<CReply*>(user);
    reply.Total += size;
    if (reply.Head.size() < KeptReplyBytes)
        reply.Head.append(reinterpret_cast<const char*>(data),
                          std::min<size_t>(size, KeptReplyBytes - reply.Head.size()));
}

CMatchMaker::CMatchMaker(CServingCheck serving) : Serving(std::move(serving))
{
}

// The thread works through a raw pointer to this object, so it must be joined before the members
// go. No unregister request is sent from here.
CMatchMaker::~CMatchMaker()
{
    StopKeepAlive();
}

CString CMatchMaker::PercentEncode(const CString& value)
{
    static const char Hex[] = "0123456789ABCDEF";
    CString encoded;
    for (unsigned int i = 0; i < value.length(); ++i)
    {
        // Unsigned, so that a byte from 0x80 up shifts to an index of 8 to 15 and not to a
        // negative one. A space, 0x20, becomes "%20".
        const unsigned char c = static_cast<unsigned char>(value.c_str()[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~')
        {
            encoded += static_cast<char>(c);
            continue;
        }
        encoded += '%';
        encoded += Hex[c >> 4];
        encoded += Hex[c & 15];
    }
    return encoded;
}

CString CMatchMaker::ServerIdFromReply(const char* body, unsigned int size)
{
    if (!body)
        return CString();
    // The text ends at the first NUL or at size, whichever comes first, so the body needs no
    // terminator. Only trailing line ends go: "ab12\r\n" gives "ab12".
    const char* end = std::find(body, body + size, '\0');
    while (end > body && (end[-1] == '\r' || end[-1] == '\n'))
        --end;
    const unsigned int length = static_cast<unsigned int>(end - body);
    if (length > MaxServerIdLength)
        return CString();
    return CString(body, length);
}

bool CMatchMaker::Send(const CString& address, const CString& pathAndQuery, int timeoutMs, CReply* reply)
{
    if (address.empty())
    {
        CLogOutput::Printf("WARNING: Match-maker: no address is set; \"%s\" is not sent\n", pathAndQuery.c_str());
        return false;
    }
    CPlatformNetworking::Init();
    CIPRequest request(address + pathAndQuery, EIPRequestType_Get,
                       std::min(timeoutMs, static_cast<int>(CIPRequest::DefaultConnectTimeoutMs)), &Stopping);
    // The time-out bounds the whole exchange: a match-maker that trickles its answer must not hold the game.
    request.TotalTimeoutMs = timeoutMs;
    CByteStream received(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
    // KeepReplyHead writes through its user pointer unconditionally, so a caller that wants no
    // reply still needs a target that outlives the wait.
    CReply ignored;
    return request.SendAndWait(received, timeoutMs, KeepReplyHead, reply ? reply : &ignored);
}

void CMatchMaker::Register(const CString& address, const CString& game, const CString& serverName, const CString& text,
                           bool externallyVisible)
{
    StopKeepAlive();
    // Name and text are joined before encoding: "My Game" and "2" give "name=My%20Game_2". The ip
    // value is empty if FindVisibleAddress has never run.
    const CString query = CString("/registerserver?game=") + PercentEncode(game) +
                          "&name=" + PercentEncode(serverName + "_" + text) + "&ip=" + PercentEncode(GetVisibleIP()) +
                          "&port=" + PercentEncode(GetVisiblePort()) + "&extvisible=" + (externallyVisible ? "1" : "0");
    CReply reply;
    const bool answered = Send(address, query, RegisterTimeoutMs, &reply);
    // A body longer than what is kept is no id either.
    const CString id = answered && reply.Total <= KeptReplyBytes
                           ? ServerIdFromReply(reply.Head.data(), static_cast<unsigned int>(reply.Head.size()))
                           : CString();
    if (id.empty())
        CLogOutput::OutputString("WARNING: Match-maker: the registration got no server id; the game is not listed\n");
    else
        CLogOutput::Printf("Match-maker: registered as %s\n", NetworkText::Shown(id).c_str());
    {
        CThreadCriticalSection::CScopedLock hold(Lock);
        Address = address;
        ServerId = id;
    }
    // Decides whether Unregister sends anything. The thread starts even without an id; its passes
    // then return before sending.
    Registered = !id.empty();
    Stopping = false;
    Thread = new CThread(CString("keepserveralive"), KeepAliveThreadUpdate, this, 16000);
    Thread->Resume();
}

void CMatchMaker::UpdateRegistered()
{
    if (!Serving || !Serving())
        return;
    const CString id = GetServerId();
    if (id.empty())
        return;
    GetIPAddress();
    Send(Read(Address), CString("/keepserveralive?id=") + PercentEncode(id), KeepAliveTimeoutMs, nullptr);
}

unsigned long CMatchMaker::KeepAliveThreadUpdate(CThread& thread, void* data)
{
    CMatchMaker& self = *static_cast<CMatchMaker*>(data);
    self.UpdateRegistered();
    // Up to 400 steps of 50 ms make the 20 s. The wait follows the request, so the first
    // keep-alive goes out right after registering.
    for (unsigned int waited = 0; waited < KeepAliveIntervalMs && !thread.IsExitRequested(); waited += WaitStepMs)
        CPlatformServices::Sleep(WaitStepMs);
    return 0;
}

void CMatchMaker::StopKeepAlive()
{
    CSmartPointer<CThread> thread = Thread;
    if (!thread)
        return;
    // Raised before the join, since a request in progress would otherwise hold the caller until
    // its time-out. Must not run on the keep-alive thread, which would wait for itself.
    Stopping = true;
    thread->Exit();
    thread->WaitForExit();
    Thread = nullptr;
    // Later requests watch the same flag; left set, it would end the unregister request that
    // follows.
    Stopping = false;
}

void CMatchMaker::Unregister()
{
    StopKeepAlive();
    if (!Registered)
        return;
    // Cleared first, so a second call sends nothing, whether or not this request succeeds.
    Registered = false;
    Send(Read(Address), CString("/unregisterserver?id=") + PercentEncode(GetServerId()), UnregisterTimeoutMs, nullptr);
}

bool CMatchMaker::FindVisibleAddress(const CString& stunServer, unsigned short gamePort)
{
    CPlatformNetworking::Init();
    // Stays as it is when no server answers: no address, the game port.
    StunAddress4 mapped;
    mapped.port = gamePort;
    mapped.addr = 0;
    // The result when no server is set, which makes the function return false.
    int type = StunNatType_Blocked;
    if (stunServer.empty())
        CLogOutput::OutputString("Match-maker: no STUN server is set; the visible address stays unknown\n");
    else
    {
        StunAddress4 server;
        stunParseServerName(stunServer.c_str(), server);
        type = stunNatType(server, false, nullptr, nullptr, gamePort, &mapped);
    }
    const unsigned int a = mapped.addr;
    CThreadCriticalSection::CScopedLock hold(Lock);
    VisibleIP = CString::Printf("%u.%u.%u.%u", (a >> 24) & 255, (a >> 16) & 255, (a >> 8) & 255, a & 255);
    VisiblePort = CString::Printf("%u", static_cast<unsigned int>(mapped.port));
    return type == StunNatType_IndependentFilter;
}

CString CMatchMaker::GetIPAddress()
{
    CPlatformNetworking::Init();
    const CString address = CIPRequest::GetLocalIPAddress();
    CThreadCriticalSection::CScopedLock hold(Lock);
    IPAddress = address;
    return IPAddress;
}

// Takes the field by reference so that the copy is made while the lock is held; passing it by
// value would read it before locking.
CString CMatchMaker::Read(const CString& field) const
{
    CThreadCriticalSection::CScopedLock hold(Lock);
    return field;
}

CString CMatchMaker::GetServerId() const
{
    return Read(ServerId);
}

CString CMatchMaker::GetVisibleIP() const
{
    return Read(VisibleIP);
}

CString CMatchMaker::GetVisiblePort() const
{
    return Read(VisiblePort);
}
