#pragma once
// A hosted internet game's listing on the match-maker, an HTTP service that keeps the list of open games: the register
// request whose reply is the server id, the keep-alive thread "keepserveralive" that refreshes the listing every 20 s
// while hosting, and the unregister request. Also finds the address under which the host is seen from outside, by
// the STUN NAT test from the game port.
//
// Values in the requests are percent-encoded, so a server name with a space or an "&" cannot break the request line
// or add a query key. The network game component owns one and forwards its match-maker calls to it; Register,
// Unregister and FindVisibleAddress run on the main thread and wait for their requests.

#include "Platform/Platform_Blackberry/ThreadCriticalSection.h"
#include "framework/core/BaseString.h"
#include "framework/core/SharedObject.h"

#include <atomic>
#include <functional>
#include <string>

class CThread;

class CMatchMaker
{
public:
    // Whether the game is hosted now: keep-alives go out only then. Called on the keep-alive thread, so it must read
    // what it reads under a lock or atomically, and the lock must not be held around Register, Unregister or the
    // destructor, which wait for that thread.
    typedef std::function<bool()> CServingCheck;

    static const int RegisterTimeoutMs = 10000;
    static const int KeepAliveTimeoutMs = 1000;
    static const int UnregisterTimeoutMs = 10000;
    static const unsigned int KeepAliveIntervalMs = 20000;
    // A longer reply is no id: the match-maker's ids are short, and a cut one would name another game.
    static const unsigned int MaxServerIdLength = 64;

    explicit CMatchMaker(CServingCheck serving);
    // Stops and joins the keep-alive thread.
    ~CMatchMaker();
    CMatchMaker(const CMatchMaker&) = delete;
    CMatchMaker& operator=(const CMatchMaker&) = delete;

    // Sends "/registerserver?game=..&name=<serverName>_<text>&ip=..&port=..&extvisible=0|1" to the match-maker at
    // `address` ("http://host[:port]"), keeps the reply as the server id (empty when the request failed or the reply
    // is no id) and starts the keep-alive thread. An earlier keep-alive thread is stopped and joined first.
    void Register(const CString& address, const CString& game, const CString& serverName, const CString& text,
                  bool externallyVisible);
    // One keep-alive "/keepserveralive?id=<id>", only while serving and with an id; the reply is not read.
    void UpdateRegistered();
    // Stops and joins the keep-alive thread (so no keep-alive can follow), then sends "/unregisterserver?id=<id>"
    // when a registration got an id. The id stays readable.
    void Unregister();
    bool IsKeepAliveRunning() const { return Thread.Get() != nullptr; }

    // The STUN NAT test against `stunServer` ("host[:port]", port 3478 by default; empty: no answer, and nothing is
    // sent) from the game port. Fills the visible IP and port texts, "0.0.0.0" and the game port without an answer;
    // true when the NAT lets anyone reach the mapped port (an independent filter).
    bool FindVisibleAddress(const CString& stunServer, unsigned short gamePort);

    // The host's local IP address, refreshed.
    CString GetIPAddress();
    CString GetServerId() const;
    CString GetVisibleIP() const;
    CString GetVisiblePort() const;

    // Bytes outside A-Z a-z 0-9 - _ . ~ become %XX.
    static CString PercentEncode(const CString& value);
    // The reply body as an id: line ends dropped, and no id (empty) when longer than MaxServerIdLength.
    static CString ServerIdFromReply(const char* body, unsigned int size);

private:
    static unsigned long KeepAliveThreadUpdate(CThread& thread, void* matchMaker);
    void StopKeepAlive();
    // A copy of a field taken under the lock.
    CString Read(const CString& field) const;
    // The start of a reply body and the body's whole size.
    struct CReply
    {
        std::string Head;
        unsigned long long Total = 0;
    };
    static void KeepReplyHead(unsigned char* data, unsigned int size, void* reply);
    // Sends a GET to the match-maker, the reply into `reply` when given; false when the request failed.
    bool Send(const CString& address, const CString& pathAndQuery, int timeoutMs, CReply* reply);

    CServingCheck Serving;
    CSmartPointer<CThread> Thread;
    // Set while the keep-alive thread is being stopped: ends its wait and its request early.
    std::atomic<bool> Stopping{false};
    bool Registered = false;
    mutable CThreadCriticalSection Lock;
    // Under the lock: the keep-alive thread reads them and refreshes the IP address.
    CString Address;
    CString ServerId;
    CString IPAddress{"127.0.0.1"};
    CString VisibleIP;
    CString VisiblePort;
};
