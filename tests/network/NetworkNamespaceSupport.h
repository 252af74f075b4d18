#pragma once
// For network tests that must not leave the machine or need fixed ports: a body run in a child process inside a network
// namespace of its own (loopback up, optionally with multicast routed to it), and a scripted STUN responder.

#include "framework/network/Stun.h"
#include "framework/network/UDP.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <fcntl.h>
#include <string>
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

// Whether this process is the copy of the test program that Run started inside a namespace: the case it runs then.
inline const char* ChildCase()
{
    return std::getenv("ENGINE_TEST_NETNS_CASE");
}

// Runs `unshare -rn` on this test program for the current test alone, with the case in the environment; the copy's
// exit code, or -1 when it could not be run. A copy of the program, not a fork: the thread checker refuses threads in
// a child forked from a threaded process, and a new user namespace cannot be made from one either.
inline int RunCopyInNamespace(const char* caseName)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    char program[4096] = {};
    if (!test || readlink("/proc/self/exe", program, sizeof(program) - 1) <= 0)
        return -1;
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0)
    {
        // Only async-signal-safe calls until exec.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0)
            dup2(quiet, STDOUT_FILENO);
        setenv("ENGINE_TEST_NETNS_CASE", caseName, 1);
        execl("/usr/bin/unshare", "unshare", "-rn", program, filter.c_str(), static_cast<char*>(nullptr));
        _exit(250);
    }
    if (child < 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the body inside a new network namespace (loopback up; with `multicast` also the multicast flag and a route for
// 224.0.0.0/4 on it), in a copy of this test program; the body's result (0 to 99) comes back, or -1 when no namespace
// can be made here, or 99 when the copy ended without giving one. `caseName` tells the calls of one test apart. The
// copy's standard output is dropped.
template <typename Body>
int Run(const char* caseName, Body body, bool multicast = false)
{
    if (const char* inside = ChildCase())
    {
        // In the copy: only the named case runs, and its result ends the copy.
        if (std::strcmp(inside, caseName) != 0)
            return 0;
        std::fflush(stdout);
        // Offset, so that a copy that ended some other way (a failed assertion before the case) is not taken for one.
        _exit(SetUpLoopback(multicast) ? 100 + body() : 201);
    }
    static int namespaces = -1;
    if (namespaces < 0)
        namespaces = std::system("unshare -rn true >/dev/null 2>&1") == 0 ? 1 : 0;
    if (!namespaces)
        return -1;
    const int result = RunCopyInNamespace(caseName);
    if (result >= 200)
        return -1;
    return result >= 100 ? result - 100 : 99;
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
