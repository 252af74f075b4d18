#pragma once
// Announces a text to a multicast group: one datagram (the text and a zero byte) every second from the thread
// "multicastserver" until stopped. The text is opaque here; the multiplayer screens compose and read it.

#include "framework/core/BaseString.h"
#include "framework/network/MultiCastEndpoint.h"
#include "framework/core/SharedObject.h"

#include <netinet/in.h>

class CThread;

class CMultiCastServer : public CMultiCastEndpoint
{
public:

    explicit CMultiCastServer(const CString& group);
    ~CMultiCastServer();

    // Starts announcing; a call while announcing stops the earlier announcement first, so one socket and one thread
    // are ever in use.
    void Broadcast(const CString& text);
    // Returns once the thread has ended (up to about a second); nothing when not announcing.
    void Stop();
    bool IsBroadcasting() const { return Thread.Get() != nullptr; }
    const CString& GetMessage() const { return Message; }

private:
    static unsigned long SendUpdate(CThread& thread, void* server);
    void CreateSockets();

    sockaddr_in Destination{};
    CSmartPointer<CThread> Thread;
    CString Message;
};
