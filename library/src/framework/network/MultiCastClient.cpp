/*
 * Receives text datagrams of a multicast group on its own thread and passes them to registered
 * listeners. Listen opens and binds the socket, joins the group and starts the thread, whose
 * passes run from ReceiveUpdate through ReceiveOne to Deliver. Lock guards the listener list and
 * is held while listeners are called. Stop wakes the thread and waits for it, but leaves the
 * descriptor open; the next Listen or the base destructor closes it.
 */
#include "framework/network/MultiCastClient.h"

#include "Platform/Platform_Blackberry/PlatformNetworking.h"
#include "framework/core/LogOutput.h"
#include "framework/io/IPRequest.h"
#include "framework/network/NetworkText.h"
#include "framework/threads/Thread.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

CMultiCastClient::CMultiCastClient(const CString& group) : CMultiCastEndpoint(group)
{
    // The lambda holds a bare this, which stays valid because the base class forbids copying.
    Receiver = [this](char* buffer, unsigned int capacity) { return ReceiveFromSocket(buffer, capacity); };
    Clock = []
    { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
}

CMultiCastClient::~CMultiCastClient()
{
    // The thread works on this object's members, so it has to end before they are destroyed. The
    // base destructor closes the socket after that.
    Stop();
}


void CMultiCastClient::RegisterListener(CMultiCastMessageListener* listener)
{
    CThreadCriticalSection::CScopedLock hold(Lock);
    // Null is ignored, and a listener registered twice is stored once, so it hears each datagram
    // once.
    if (listener && std::find(Listeners.begin(), Listeners.end(), listener) == Listeners.end())
        Listeners.push_back(listener);
}

void CMultiCastClient::UnregisterListener(CMultiCastMessageListener* listener)
{
    // Called from another thread, this waits until a running delivery is over, so the listener can
    // be destroyed once the call returns.
    CThreadCriticalSection::CScopedLock hold(Lock);
    Listeners.erase(std::remove(Listeners.begin(), Listeners.end(), listener), Listeners.end());
}

void CMultiCastClient::CreateSockets()
{
    if (!OpenSocket("Opening datagram socket....OK.\n"))
        return;
    const int reuse = 1;
    // Has to be set before the bind to have effect there; it lets several sockets on the machine
    // share the port.
    if (setsockopt(Socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse)) < 0)
    {
        CLogOutput::OutputString("Setting SO_REUSEADDR error");
        return;
    }
    CLogOutput::OutputString("Setting SO_REUSEADDR...OK.\n");
#ifdef IP_MULTICAST_ALL
    // Only this group's datagrams: by default the socket would hear every group any socket of the machine joined.
    // Set before the bind, since from the bind on the socket queues what it hears.
    const int own = 0;
    setsockopt(Socket, IPPROTO_IP, IP_MULTICAST_ALL, &own, sizeof(own));
#endif
    LocalAddress = sockaddr_in();
    LocalAddress.sin_family = AF_INET;
    LocalAddress.sin_port = htons(Port);
    LocalAddress.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(Socket, reinterpret_cast<const sockaddr*>(&LocalAddress), sizeof(LocalAddress)) < 0)
    {
        CLogOutput::Printf("Binding datagram socket error: %s\n", std::strerror(errno));
        return;
    }
    CLogOutput::OutputString("Binding datagram socket...OK.\n");
    ip_mreq group{};
    // inet_addr already returns network byte order, so there is no htonl here as there is for
    // INADDR_ANY.
    group.imr_multiaddr.s_addr = inet_addr(Group.c_str());
    group.imr_interface.s_addr = inet_addr(CIPRequest::GetLocalIPAddress().c_str());
    if (setsockopt(Socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof(group)) < 0)
    {
        CLogOutput::OutputString("Adding multicast group error");
        return;
    }
    CLogOutput::OutputString("Adding multicast group...OK.\n");
}

void CMultiCastClient::Listen()
{
    // Only Stop clears the pointer, so after the loop has ended on a socket error, Stop has to be
    // called before listening can start again.
    if (Thread)
        return;
    CloseSocket();
    CreateSockets();
    // Reset before the thread starts; left true from an earlier Stop, it would make the first
    // empty datagram end the loop.
    Stopping = false;
    Thread = new CThread(CString("multicastclient"), ReceiveUpdate, this, 16000);
    Thread->Resume();
}

void CMultiCastClient::Stop()
{
    // This second reference keeps the thread object alive until the wait below is over.
    CSmartPointer<CThread> thread = Thread;
    if (!thread)
        return;
    Stopping = true;
    thread->Exit();
    if (Socket > 0)
    {
        CLogOutput::OutputString("CMultiCastClient::Stop() Closing socket");
        // The receive has no timeout, so without this the wait below could last until the next
        // datagram. The descriptor is not closed here, since the thread may still be using it.
        shutdown(Socket, SHUT_RDWR);
    }
    thread->WaitForExit();
    Thread = nullptr;
}

bool CMultiCastClient::IsListening() const
{
    // The thread can end by itself after a socket error, so a set pointer alone does not mean
    // listening.
    return Thread && !Thread->HasExited();
}

void CMultiCastClient::Deliver(const CString& text)
{
    CThreadCriticalSection::CScopedLock hold(Lock);
    // Over a copy, each listener still registered when its turn comes: one may unregister itself or another during
    // its call (the lock is recursive) without making the next one miss the announcement.
    const std::vector<CMultiCastMessageListener*> listeners = Listeners;
    for (CMultiCastMessageListener* listener : listeners)
        if (std::find(Listeners.begin(), Listeners.end(), listener) != Listeners.end())
            listener->OnReceiveMulticastMessage(*this, text);
}

long CMultiCastClient::ReceiveFromSocket(char* buffer, unsigned int capacity)
{
    // With no socket the read fails at once, and ReceiveOne then ends the thread instead of
    // looping on nothing.
    if (Socket <= 0)
        return -1;
    for (;;)
    {
        // MSG_TRUNC: the datagram's whole size, so an oversized one is known as such.
        const ssize_t received = recv(Socket, buffer, capacity, MSG_TRUNC);
        // A signal that interrupts the wait is no socket error, so the read is repeated.
        if (received >= 0 || errno != EINTR)
            return static_cast<long>(received);
    }
}

bool CMultiCastClient::MayLog(CLogPace& pace)
{
    const double now = Clock();
    // With a line logged at 10.0, one at 10.4 is held back and one at 11.0 goes out, the
    // difference no longer being below 1. A clock that jumps backwards lets the line out rather
    // than blocking it until the old time is reached again. The caller resets HeldBack after
    // reporting it.
    if (pace.Started && now - pace.Last < 1.0 && now >= pace.Last)
    {
        ++pace.HeldBack;
        return false;
    }
    pace.Started = true;
    pace.Last = now;
    return true;
}

bool CMultiCastClient::ReceiveOne()
{
    char buffer[1024];
    // One byte is kept back for the terminating zero written below.
    const long received = Receiver(buffer, sizeof(buffer) - 1);
    if (received < 0 || (received == 0 && Stopping))
    {
        CLogOutput::OutputString("Reading datagram message error\n");
        return false;
    }
    // The size has to be checked before it is used as an index: a datagram of 5000 bytes returns
    // 5000 although at most 1023 were written. The server adds a zero byte, so its longest
    // accepted text has 1020 characters, 1021 bytes in all.
    if (received == 0 || received >= static_cast<long>(TooLarge))
    {
        const unsigned int dropped = ++Dropped;
        if (MayLog(DropPace))
        {
            CLogOutput::OutputString("Reading datagram message error\n");
            CLogOutput::Printf("WARNING: CMultiCastClient: dropped a datagram of %ld bytes (an announcement has 1 to "
                               "%u); %u dropped so far\n",
                               received, TooLarge - 1, dropped);
            DropPace.HeldBack = 0;
        }
        // A dropped datagram still counts as a good pass, so a bad sender cannot end the
        // listening.
        return true;
    }
    buffer[received] = 0;
    const CString text(buffer, static_cast<unsigned int>(received));
    // Deliver takes the same lock again, which works because it is recursive.
    CThreadCriticalSection::CScopedLock hold(Lock);
    if (MayLog(TextPace))
    {
        CLogOutput::OutputString("Reading datagram message...OK.\n");
        if (TextPace.HeldBack)
            CLogOutput::Printf("(%u more datagrams since the last one logged)\n", TextPace.HeldBack);
        CLogOutput::Printf("The message from multicast server is: %s \n", NetworkText::Shown(text).c_str());
        TextPace.HeldBack = 0;
    }
    Deliver(text);
    return true;
}

unsigned long CMultiCastClient::ReceiveUpdate(CThread& thread, void* data)
{
    // Requesting the exit from inside the pass keeps the thread from starting another one.
    if (!static_cast<CMultiCastClient*>(data)->ReceiveOne())
        thread.Exit();
    return 0;
}
