#pragma once
// A small HTTP server on 127.0.0.1 for tests: it takes one connection at a time, reads the request (header block and
// a Content-Length body), records it and lets the test's handler write the answer on the socket.

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CLocalHttpServer
{
public:
    // Gets the connection, the whole request and the number of the connection (0 first). The server closes the
    // connection when the handler returns.
    typedef std::function<void(int socket, std::string const& request, int index)> Handler;

    // Port 0 takes any free port; a port that cannot be had throws.
    explicit CLocalHttpServer(Handler handler, int port = 0);
    ~CLocalHttpServer();

    int GetPort() const { return Port; }
    // "http://127.0.0.1:<port>" followed by the path.
    std::string Url(std::string const& path) const;
    std::vector<std::string> GetRequests() const;

    // Writes every byte, each call one send: tests split answers into pieces with it.
    static void Send(int socket, std::string const& bytes);
    // Blocks until the peer closes the connection: for handlers that must not answer.
    static void WaitForClose(int socket);

private:
    void Run();
    static std::string ReadRequest(int socket);

    Handler OnRequest;
    int Listener = -1;
    int StopPipe[2] = {-1, -1};
    int Port = 0;
    mutable std::mutex Lock;
    std::vector<std::string> Requests;
    std::thread Worker;
};

// A handler that sends the same whole answer on every connection.
inline CLocalHttpServer::Handler Answer(std::string const& response)
{
    return [response](int socket, std::string const&, int) { CLocalHttpServer::Send(socket, response); };
}
