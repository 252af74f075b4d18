/*
 * Repeats one text to a multicast group from a thread of its own. Broadcast ends any earlier
 * thread, opens a new socket aimed at the group, stores the text and starts the thread; each
 * SendUpdate pass sends once and then waits about a second. Socket, Destination and Message are
 * shared with that thread without a lock, so they may change only while it is not running.
 */
#include "framework/network/MultiCastServer.h"

#include "Platform/Platform_Blackberry/PlatformNetworking.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"
#include "framework/io/IPRequest.h"
#include "framework/threads/Thread.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

CMultiCastServer::CMultiCastServer(const CString& group) : CMultiCastEndpoint(group)
{
}

CMultiCastServer::~CMultiCastServer()
{
    Stop();
}


void CMultiCastServer::CreateSockets()
{
    if (!OpenSocket("Opening the datagram socket...OK.\n"))
        return;
    Destination = sockaddr_in();
    Destination.sin_family = AF_INET;
    Destination.sin_addr.s_addr = inet_addr(Group.c_str());
    Destination.sin_port = htons(Port);
    in_addr local{};
    local.s_addr = inet_addr(CIPRequest::GetLocalIPAddress().c_str());
    // Chooses the interface the datagrams leave by. A failure is logged but does not stop the
    // announcement, which then goes out by the system's own choice of interface.
    if (setsockopt(Socket, IPPROTO_IP, IP_MULTICAST_IF, &local, sizeof(local)) < 0)
        CLogOutput::OutputString("Setting local interface error");
    else
        CLogOutput::OutputString("Setting the local interface...OK\n");
}

void CMultiCastServer::Broadcast(const CString& text)
{
    // The old thread has to be gone before its socket is closed and Message is overwritten, as it
    // reads both.
    Stop();
    CloseSocket();
    CreateSockets();
    Message = text;
    Thread = new CThread(CString("multicastserver"), SendUpdate, this, 16000);
    Thread->Resume();
}

void CMultiCastServer::Stop()
{
    CSmartPointer<CThread> thread = Thread;
    if (!thread)
        return;
    thread->Exit();
    thread->WaitForExit();
    Thread = nullptr;
}

unsigned long CMultiCastServer::SendUpdate(CThread& thread, void* data)
{
    auto& server = *static_cast<CMultiCastServer*>(data);
    // The extra byte is the terminating zero, so a text of 5 characters is sent as 6 bytes. A
    // missing socket is treated like a failed send and ends the thread.
    const ssize_t sent = server.Socket > 0 ? sendto(server.Socket, server.Message.c_str(), server.Message.length() + 1,
                                                    0, reinterpret_cast<const sockaddr*>(&server.Destination),
                                                    sizeof(server.Destination))
                                           : -1;
    if (sent < 0)
    {
        CLogOutput::OutputString("Sending datagram message error\n");
        thread.Exit();
        return 0;
    }
    CLogOutput::OutputString("Sending datagram message...OK\n");
    // In short steps, so a stop does not wait the whole second.
    for (int i = 0; i < 20 && !thread.IsExitRequested(); ++i)
        CPlatformServices::Sleep(50);
    return 0;
}
