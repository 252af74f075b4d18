#pragma once
// Runs test code in a network of its own: a child process in a new user and network namespace with only loopback up,
// so fixed ports and address look-ups touch nothing of the machine's.

#include <cstdio>
#include <cstring>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// The body's exit code, or -1 when the namespace cannot be made here. The child's standard output goes nowhere.
template <typename Body> int InNetworkNamespace(Body body)
{
    const pid_t child = fork();
    if (child == 0)
    {
        if (!freopen("/dev/null", "w", stdout))
            _exit(202);
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            _exit(200);
        const int control = socket(AF_INET, SOCK_DGRAM, 0);
        ifreq request{};
        std::strcpy(request.ifr_name, "lo");
        if (control < 0 || ioctl(control, SIOCGIFFLAGS, &request) != 0)
            _exit(201);
        request.ifr_flags |= IFF_UP;
        if (ioctl(control, SIOCSIFFLAGS, &request) != 0)
            _exit(201);
        close(control);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) >= 200)
        return -1;
    return WEXITSTATUS(status);
}
