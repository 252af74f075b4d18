#pragma once
// Listens to a multicast group on port 4321 and hands every text datagram to its listeners, on the thread
// "multicastclient" and under the client's lock, so a listener unregistered is never called afterwards.
// Anyone on the network can send to the group: an empty or oversized datagram is dropped and counted, and the
// listening ends only on a socket error or Stop. Log lines per datagram are spaced a second apart, so a flood cannot
// fill the log.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/BaseString.h"
#include "framework/network/MultiCastEndpoint.h"
#include "framework/core/SharedObject.h"

#include <atomic>
#include <functional>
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
    // A datagram of this many bytes or more, like an empty one, is dropped.
    static const unsigned int TooLarge = 1022;
    // Receives one datagram into the buffer (at most `capacity` bytes written) and returns its whole size, which may
    // exceed the capacity, or a negative number on a socket error.
    typedef std::function<long(char* buffer, unsigned int capacity)> CReceiver;
    // Seconds on any steady scale; it only spaces out log lines.
    typedef std::function<double()> CClock;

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

    // One pass of the receiving loop: receives a datagram and delivers or drops it. False when the listening ends:
    // a socket error, or the socket shut down by Stop.
    bool ReceiveOne();
    // Stand-ins for the socket and the clock (tests, the fuzz target); set them before Listen.
    void SetReceiver(CReceiver receiver) { Receiver = std::move(receiver); }
    void SetClock(CClock clock) { Clock = std::move(clock); }
    // Datagrams dropped as empty or too large since construction.
    unsigned int GetDroppedCount() const { return Dropped; }

private:
    static unsigned long ReceiveUpdate(CThread& thread, void* client);
    void CreateSockets();
    long ReceiveFromSocket(char* buffer, unsigned int capacity);
    // Whether a log line of this kind may go out now (one a second); counts the ones held back.
    struct CLogPace
    {
        bool Started = false;
        double Last = 0.0;
        unsigned int HeldBack = 0;
    };
    bool MayLog(CLogPace& pace);

    std::vector<CMultiCastMessageListener*> Listeners;
    sockaddr_in LocalAddress{};
    CSmartPointer<CThread> Thread;
    mutable CThreadCriticalSection Lock;
    CReceiver Receiver;
    CClock Clock;
    // Set by Stop before it shuts the socket down, so the empty read that follows ends the loop.
    std::atomic<bool> Stopping{false};
    std::atomic<unsigned int> Dropped{0};
    // Used by the receiving thread only.
    CLogPace TextPace;
    CLogPace DropPace;
};
