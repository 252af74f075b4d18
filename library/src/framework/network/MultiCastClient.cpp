#include "framework/network/MultiCastClient.h"

#include "Platform/Platform_Blackberry/PlatformNetworking.h"
#include "framework/core/LogOutput.h"
#include "framework/io/IPRequest.h"
#include "framework/threads/Thread.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

CMultiCastClient::CMultiCastClient(const CString& group) : CMultiCastEndpoint(group)
{
}

CMultiCastClient::~CMultiCastClient()
{
    Stop();
}


void CMultiCastClient::RegisterListener(CMultiCastMessageListener* listener)
{
    CThreadCriticalSection::CScopedLock hold(Lock);
    if (listener && std::find(Listeners.begin(), Listeners.end(), listener) == Listeners.end())
        Listeners.push_back(listener);
}

void CMultiCastClient::UnregisterListener(CMultiCastMessageListener* listener)
{
    CThreadCriticalSection::CScopedLock hold(Lock);
    Listeners.erase(std::remove(Listeners.begin(), Listeners.end(), listener), Listeners.end());
}

void CMultiCastClient::CreateSockets()
{
    if (!OpenSocket("Opening datagram socket....OK.\n"))
        return;
    const int reuse = 1;
    if (setsockopt(Socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse)) < 0)
    {
        CLogOutput::OutputString("Setting SO_REUSEADDR error");
        return;
    }
    CLogOutput::OutputString("Setting SO_REUSEADDR...OK.\n");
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
    group.imr_multiaddr.s_addr = inet_addr(Group.c_str());
    group.imr_interface.s_addr = inet_addr(CIPRequest::GetLocalIPAddress().c_str());
    if (setsockopt(Socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof(group)) < 0)
    {
        CLogOutput::OutputString("Adding multicast group error");
        return;
    }
    CLogOutput::OutputString("Adding multicast group...OK.\n");
#ifdef IP_MULTICAST_ALL
    // Only this group's datagrams: by default the socket would hear every group any socket of the machine joined.
    const int own = 0;
    setsockopt(Socket, IPPROTO_IP, IP_MULTICAST_ALL, &own, sizeof(own));
#endif
}

void CMultiCastClient::Listen()
{
    if (Thread)
        return;
    CloseSocket();
    CreateSockets();
    Thread = new CThread(CString("multicastclient"), ReceiveUpdate, this, 16000);
    Thread->Resume();
}

void CMultiCastClient::Stop()
{
    CSmartPointer<CThread> thread = Thread;
    if (!thread)
        return;
    thread->Exit();
    if (Socket > 0)
    {
        CLogOutput::OutputString("CMultiCastClient::Stop() Closing socket");
        shutdown(Socket, SHUT_RDWR);
    }
    thread->WaitForExit();
    Thread = nullptr;
}

bool CMultiCastClient::IsListening() const
{
    return Thread && !Thread->HasExited();
}

void CMultiCastClient::Deliver(const CString& text)
{
    CThreadCriticalSection::CScopedLock hold(Lock);
    // By index with the size read again: a listener may unregister itself (the lock is recursive).
    for (size_t i = 0; i < Listeners.size(); ++i)
        Listeners[i]->OnReceiveMulticastMessage(*this, text);
}

unsigned long CMultiCastClient::ReceiveUpdate(CThread& thread, void* data)
{
    auto& client = *static_cast<CMultiCastClient*>(data);
    char buffer[1024];
    const ssize_t received = client.Socket > 0 ? recv(client.Socket, buffer, 1023, 0) : -1;
    if (received <= 0 || received >= static_cast<ssize_t>(TooLarge))
    {
        CLogOutput::OutputString("Reading datagram message error\n");
        thread.Exit();
        return 0;
    }
    buffer[received] = 0;
    CThreadCriticalSection::CScopedLock hold(client.Lock);
    CLogOutput::OutputString("Reading datagram message...OK.\n");
    CLogOutput::Printf("The message from multicast server is: %s \n", buffer);
    client.Deliver(CString(buffer, static_cast<unsigned int>(received)));
    return 0;
}
