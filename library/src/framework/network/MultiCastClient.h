#pragma once
// Listens to a multicast group on port 4321 and hands every text datagram to its listeners, on the thread
// "multicastclient" and under the client's lock, so a listener unregistered is never called afterwards.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/BaseString.h"
#include "framework/network/MultiCastEndpoint.h"
#include "framework/core/SharedObject.h"

#include <netinet/in.h>
#include <vector>

class CMultiCastClient;
class CThread;

class CMultiCastMessageListener
{
public:
    virtual void OnReceiveMulticastMessage(CMultiCastClient& client, const CString& text) = 0;

protected:
    ~CMultiCastMessageListener() = default;
};

class CMultiCastClient : public CMultiCastEndpoint
{
public:
    // A datagram of this many bytes or more ends the listening.
    static const unsigned int TooLarge = 1022;

    explicit CMultiCastClient(const CString& group);
    ~CMultiCastClient();

    void RegisterListener(CMultiCastMessageListener* listener);
    void UnregisterListener(CMultiCastMessageListener* listener);
    // Joins the group and starts the thread; a call while listening does nothing.
    void Listen();
    // Ends a waiting receive by shutting the socket down and returns once the thread has ended.
    void Stop();
    bool IsListening() const;

    // Tells every listener of one received datagram (the receiving thread calls it; tests may too).
    void Deliver(const CString& text);

private:
    static unsigned long ReceiveUpdate(CThread& thread, void* client);
    void CreateSockets();

    std::vector<CMultiCastMessageListener*> Listeners;
    sockaddr_in LocalAddress{};
    CSmartPointer<CThread> Thread;
    mutable CThreadCriticalSection Lock;
};
