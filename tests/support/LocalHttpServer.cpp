/*
 * Serves loopback connections one after another on a worker thread. The constructor opens the
 * listener and a pipe, then starts the thread, whose loop polls both; a byte on the pipe ends it.
 * Each accepted connection is read to the end of its body, added to Requests under Lock, handed to
 * OnRequest and closed.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <strings.h>

CLocalHttpServer::CLocalHttpServer(Handler handler, int port) : OnRequest(std::move(handler))
{
    Listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof address;
    // A fixed port is bound again at once by the next test, whatever connections of the last one linger.
    int reuse = 1;
    if (Listener >= 0 && port != 0)
        setsockopt(Listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (Listener < 0 || bind(Listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(Listener, 8) != 0 || getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        pipe(StopPipe) != 0)
        throw std::runtime_error("test HTTP server could not listen on 127.0.0.1");
    // For port 0 the system picks the number, and getsockname has written it into address in
    // network byte order.
    Port = ntohs(address.sin_port);
    Worker = std::thread(&CLocalHttpServer::Run, this);
}

CLocalHttpServer::~CLocalHttpServer()
{
    char stop = 1;
    (void)!write(StopPipe[1], &stop, 1);
    // Run looks at the pipe only between connections, so this waits for a handler still at work.
    // The descriptors are closed afterwards because the loop uses them until it returns.
    Worker.join();
    close(Listener);
    close(StopPipe[0]);
    close(StopPipe[1]);
}

std::string CLocalHttpServer::Url(std::string const& path) const
{
    return "http://127.0.0.1:" + std::to_string(Port) + path;
}

std::vector<std::string> CLocalHttpServer::GetRequests() const
{
    std::lock_guard<std::mutex> hold(Lock);
    return Requests;
}

void CLocalHttpServer::Send(int socket, std::string const& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        // send may take only part of the bytes. MSG_NOSIGNAL turns a closed peer into an error
        // return instead of a SIGPIPE that would end the process.
        ssize_t sent = send(socket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        done += size_t(sent);
    }
}

void CLocalHttpServer::WaitForClose(int socket)
{
    char byte;
    while (recv(socket, &byte, 1, 0) > 0)
    {
    }
}

std::string CLocalHttpServer::ReadRequest(int socket)
{
    std::string request;
    size_t headerEnd = std::string::npos;
    size_t bodyLength = 0;
    char buffer[4096];
    // Until the blank line is found the length is unknown. "POST / HTTP/1.1" with "Content-Length:
    // 5" gives headerEnd 38, so reading stops at 43 bytes. A peer that closes early leaves a
    // partial request, which is returned as it is.
    while (headerEnd == std::string::npos || request.size() < headerEnd + bodyLength)
    {
        ssize_t got = recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        request.append(buffer, size_t(got));
        if (headerEnd == std::string::npos && (headerEnd = request.find("\r\n\r\n")) != std::string::npos)
        {
            headerEnd += 4;
            for (size_t line = 0; line < headerEnd;)
            {
                size_t next = request.find("\r\n", line);
                if (strncasecmp(request.c_str() + line, "Content-Length:", 15) == 0)
                    bodyLength = size_t(std::strtoul(request.c_str() + line + 15, nullptr, 10));
                line = next + 2;
            }
        }
    }
    return request;
}

void CLocalHttpServer::Run()
{
    for (;;)
    {
        pollfd waits[2] = {{Listener, POLLIN, 0}, {StopPipe[0], POLLIN, 0}};
        // After an interrupted poll nothing is known to be ready, and accept could block with the
        // pipe unwatched.
        if (poll(waits, 2, -1) < 0 && errno == EINTR)
            continue;
        if (waits[1].revents != 0)
            return;
        int client = accept(Listener, nullptr, nullptr);
        if (client < 0)
            continue;
        int on = 1;
        // Sends small pieces at once instead of holding them back to be merged.
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::string request = ReadRequest(client);
        int index;
        {
            // The request is recorded before the handler answers, so a client that has its answer
            // finds it in GetRequests. Lock is released first, which lets the handler call
            // GetRequests itself.
            std::lock_guard<std::mutex> hold(Lock);
            index = int(Requests.size());
            Requests.push_back(request);
        }
        OnRequest(client, request, index);
        close(client);
    }
}
