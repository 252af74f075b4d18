#pragma once
// For network tests that must not leave the machine or need fixed ports: a body run in a child process inside a network
// namespace of its own (loopback up, optionally with multicast routed to it), and a scripted STUN responder.

#include "framework/network/Stun.h"
#include "framework/network/UDP.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <net/if.h>
#include <net/route.h>
#include <sched.h>
#include <set>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace NetworkNamespace
{
const unsigned int Loopback = 0x7F000001;
const unsigned int ChangedLoopback = 0x7F000002;
// TEST-NET-1: never this host's own, so a mapped address there means a NAT.
const unsigned int Elsewhere = 0xC0000201;

// Loopback up; with `multicast` also its multicast flag and the route 224.0.0.0/4 through it. False on a refusal.
inline bool SetUpLoopback(bool multicast)
{
    const int control = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request{};
    std::strcpy(request.ifr_name, "lo");
    bool done = control >= 0 && ioctl(control, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP | (multicast ? IFF_MULTICAST : 0);
    done = done && ioctl(control, SIOCSIFFLAGS, &request) == 0;
    if (done && multicast)
    {
        rtentry route{};
        auto* destination = reinterpret_cast<sockaddr_in*>(&route.rt_dst);
        destination->sin_family = AF_INET;
        destination->sin_addr.s_addr = htonl(0xE0000000);
        auto* mask = reinterpret_cast<sockaddr_in*>(&route.rt_genmask);
        mask->sin_family = AF_INET;
        mask->sin_addr.s_addr = htonl(0xF0000000);
        reinterpret_cast<sockaddr_in*>(&route.rt_gateway)->sin_family = AF_INET;
        route.rt_flags = RTF_UP;
        char device[] = "lo";
        route.rt_dev = device;
        done = ioctl(control, SIOCADDRT, &route) == 0;
    }
    if (control >= 0)
        close(control);
    return done;
}

// Runs the body in a child process inside a new network namespace; its exit code (below 200) comes back, or -1 when
// the namespace cannot be made here. The child's standard output goes to /dev/null.
template <typename Body>
int Run(Body body, bool multicast = false)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0)
    {
        if (!std::freopen("/dev/null", "w", stdout))
            _exit(202);
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            _exit(200);
        if (!SetUpLoopback(multicast))
            _exit(201);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) >= 200)
        return -1;
    return WEXITSTATUS(status);
}

// Which tests a scripted STUN server answers, and what it reports.
struct CStunScript
{
    std::set<int> Answered;
    // 0: the requester's own address.
    unsigned int MappedIp = 0;
    // Test 10 reports a mapped port one higher (a mapping that depends on the destination).
    bool DependentMapping = false;
};

inline void ServeStun(int socket, const CStunScript& script)
{
    for (;;)
    {
        char buffer[2048];
        sockaddr_in from{};
        socklen_t size = sizeof(from);
        const ssize_t received = recvfrom(socket, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (received <= 0)
            return;
        StunMessage request;
        if (!stunParseMessage(buffer, static_cast<unsigned int>(received), request, false))
            continue;
        const int test = request.id[0];
        if (!script.Answered.count(test))
            continue;
        StunMessage response;
        response.msgType = StunMessage_BindingResponse;
        std::memcpy(response.id, request.id, 16);
        response.hasMappedAddress = true;
        response.mappedAddress.addr = script.MappedIp ? script.MappedIp : ntohl(from.sin_addr.s_addr);
        response.mappedAddress.port = ntohs(from.sin_port) + (test == 10 && script.DependentMapping ? 1 : 0);
        response.hasChangedAddress = true;
        response.changedAddress.addr = ChangedLoopback;
        response.changedAddress.port = 1;
        char out[2048];
        const unsigned int length = stunEncodeMessage(response, out, sizeof(out), StunAtrString(), false);
        sendto(socket, out, length, 0, reinterpret_cast<const sockaddr*>(&from), size);
    }
}

// A scripted STUN server in a process of its own on a free port of loopback, ended with the object. It ends itself
// after 20 s of silence in any case.
class CStunResponder
{
public:
    explicit CStunResponder(const CStunScript& script)
    {
        const int socket = UDP::openPort(0, 0, false, Port);
        if (socket < 0)
            return;
        timeval limit{20, 0};
        setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        std::fflush(stdout);
        Process = fork();
        if (Process == 0)
        {
            ServeStun(socket, script);
            _exit(0);
        }
        closesocket(socket);
    }
    ~CStunResponder()
    {
        if (Process > 0)
        {
            kill(Process, SIGKILL);
            waitpid(Process, nullptr, 0);
        }
    }
    CStunResponder(const CStunResponder&) = delete;
    CStunResponder& operator=(const CStunResponder&) = delete;

    // 0 when no socket could be opened.
    unsigned short GetPort() const { return Process > 0 ? Port : 0; }

private:
    unsigned short Port = 0;
    pid_t Process = -1;
};
} // namespace NetworkNamespace
