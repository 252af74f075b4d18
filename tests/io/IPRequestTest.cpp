/*
 * Checks the HTTP client at two levels: its parsing helpers directly on strings, and whole
 * requests against a scripted loopback server. Most request tests go through one helper that sends
 * a single request and hands back the return value, the log and the output stream, which are then
 * compared with tables of cases. The chunk decoder is fed by hand so that pieces can be split at
 * chosen places, while servers that send single bytes do the same over a real socket. Time limits
 * are tested with servers that stay silent, trickle, or do not accept the connection.
 */
#include "framework/io/IPRequest.h"

#include "support/LocalHttpServer.h"
#include "support/CStringText.h"

#include <arpa/inet.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
// Built from pointer and size, so zero bytes inside or at the end of the stream stay part of the
// text that is compared.
std::string StreamText(CByteStream const& stream)
{
    return std::string(reinterpret_cast<char const*>(stream.Data), stream.GetSize());
}

// The four zero bytes expected after the body in the output stream. They count towards the logged
// size: a two-byte body is reported as 6 bytes. Answers refused by their status or header leave
// the stream without them.
std::string const Zeros(4, '\0');

// One request against the test server: what it returned, what it logged and what reached out.
struct Exchange
{
    bool ok = false;
    std::string log;
    std::string body;
};

// An empty post text means that SetPostData is not called at all. No data callback is passed, so
// the body arrives in the output stream, and timeout_ms is the time-out given to SendAndWait.
Exchange Fetch(std::string const& url, EIPRequestType type = EIPRequestType_Get, std::string const& post = "",
               int timeout_ms = 5000)
{
    Exchange result;
    CByteStream out(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
    // The capture surrounds the request's whole life. The connection is tried in the constructor,
    // so a failure to connect is logged before SendAndWait is reached.
    testing::internal::CaptureStdout();
    {
        CIPRequest request(CString(url.c_str()), type);
        if (!post.empty())
            request.SetPostData(post.data(), unsigned(post.size()));
        result.ok = request.SendAndWait(out, timeout_ms, nullptr, nullptr);
    }
    result.log = testing::internal::GetCapturedStdout();
    result.body = StreamText(out);
    return result;
}

// A handler that answers every request with the same bytes.
// A handler that sends the answer one byte per send, so the client meets every border between pieces.
CLocalHttpServer::Handler Trickle(std::string const& response)
{
    // The response is captured by value because the handler runs on after this function, and often
    // the string passed to it, is gone.
    return [response](int socket, std::string const&, int) {
        for (char c : response)
            CLocalHttpServer::Send(socket, std::string(1, c));
    };
}

// Binds the socket to a free loopback port and returns its address; the port is 0 when binding failed.
sockaddr_in BindLoopback(int socket)
{
    // The port starts at 0, which asks the system to pick a free one. bind does not write the
    // chosen port back, so getsockname has to fetch it. It stays in network byte order, hence the
    // ntohs where callers build a URL.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        address.sin_port = 0;
    return address;
}

bool Contains(std::string const& text, std::string const& part)
{
    return text.find(part) != std::string::npos;
}
} // namespace

TEST(IPRequest, SplitURLSeparatesHostPortAndPath)
{
    struct Case
    {
        char const* url;
        char const* host;
        char const* path;
        char const* port;
    };
    Case const cases[] = {
        {"http://10.1.2.3:8080/list?game=x", "10.1.2.3", "/list?game=x", "8080"},
        {"10.1.2.3/a", "10.1.2.3", "/a", "unset"},
        {"10.1.2.3", "10.1.2.3", "unset", "unset"},
        {"http://10.1.2.3", "10.1.2.3", "unset", "unset"},
        {"https://example.org:443", "example.org", "unset", "443"},
    };
    for (Case const& c : cases)
    {
        CString host("unset"), path("unset"), port("unset");
        CIPRequest::SplitURL(CString(c.url), host, path, port);
        EXPECT_EQ(Str(host), c.host) << c.url;
        EXPECT_EQ(Str(path), c.path) << c.url;
        EXPECT_EQ(Str(port), c.port) << c.url;
    }
}

// Five field lines give four entries, because "X-A" and "x-a" become the same key and the later
// value, 2, replaces the first. Names are lower-cased but values keep their case, as "Chunked"
// shows. The date holds colons of its own, so a line may be split at its first colon only.
TEST(IPRequest, HeaderFieldsAreLowerCasedTrimmedAndTheLastWins)
{
    std::map<CString, CString> fields;
    CIPRequest::GetHeaderFields(CString("HTTP/1.1 200 OK\r\nContent-Length:  12 \r\nTransfer-Encoding: Chunked\r\n"
                                        "Date: Mon, 01 Jan 2001 10:20:30 GMT\r\nX-A: 1\r\nx-a: 2\r\n\r\n"),
                                fields);
    EXPECT_EQ(fields.size(), 4u);
    EXPECT_EQ(Str(fields[CString("content-length")]), "12");
    EXPECT_EQ(Str(fields[CString("transfer-encoding")]), "Chunked");
    EXPECT_EQ(Str(fields[CString("date")]), "Mon, 01 Jan 2001 10:20:30 GMT");
    EXPECT_EQ(Str(fields[CString("x-a")]), "2");
}

TEST(IPRequest, ReceiveTimeoutKeepsTheMillisecondsAndIsNeverZero)
{
    struct Case
    {
        int ms;
        long seconds;
        long microseconds;
    };
    // 1500 ms must become 1 second and 500000 microseconds, not a rounded second. Zero and
    // negative values become 1000 microseconds, because a receive time-out of zero on a socket
    // means waiting without limit.
    Case const cases[] = {{1000, 1, 0}, {5000, 5, 0}, {500, 0, 500000}, {1500, 1, 500000}, {0, 0, 1000}, {-7, 0, 1000}};
    for (Case const& c : cases)
    {
        timeval time = CIPRequest::ReceiveTimeout(c.ms);
        EXPECT_EQ(time.tv_sec, c.seconds) << c.ms;
        EXPECT_EQ(time.tv_usec, c.microseconds) << c.ms;
    }
}

TEST(IPRequest, ChunkedBodyDecodesWhereverThePiecesSplit)
{
    // Three ways to write a chunk size: plain "3", "0x1A" with a prefix and an extension after the
    // semicolon, and "1a" followed by a space. Both forms of 1a mean 26 bytes, so the decoded body
    // is 3 + 26 + 26 = 55 bytes long.
    std::string const wire = "3\r\nabc\r\n0x1A;name=value\r\nabcdefghijklmnopqrstuvwxyz\r\n1a \r\n" +
                             std::string(26, 'Z') + "\r\n0\r\n\r\n";
    std::string const expected = "abcabcdefghijklmnopqrstuvwxyz" + std::string(26, 'Z');
    // The first cut visits each position of the wire text, including both ends, and the second
    // moves on from it in steps of 7. Cuts therefore fall inside sizes, line ends and data, and
    // some pieces are empty, which must leave the decoder's state intact.
    for (size_t first = 0; first <= wire.size(); ++first)
    {
        for (size_t second = first; second <= wire.size(); second += 7)
        {
            // A fresh copy for each round, because Consume takes a pointer to bytes it could
            // change.
            std::string bytes = wire;
            CByteStream out(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
            CIPRequest::CBodyDecoder decoder(out, nullptr, nullptr);
            decoder.StartChunked();
            unsigned char* data = reinterpret_cast<unsigned char*>(&bytes[0]);
            decoder.Consume(data, unsigned(first));
            decoder.Consume(data + first, unsigned(second - first));
            decoder.Consume(data + second, unsigned(bytes.size() - second));
            ASSERT_EQ(decoder.GetState(), CIPRequest::CBodyDecoder::State_Done) << first << " " << second;
            ASSERT_EQ(StreamText(out), expected) << first << " " << second;
        }
    }
}

TEST(IPRequest, MalformedChunksFailWithALogLine)
{
    struct Case
    {
        std::string wire;
        char const* log;
    };
    // The sizes are hexadecimal. 10000001 is 268435457, one byte more than 256 MiB, and is refused
    // as a body size, while nine digits are refused as a number. The last case has no line end at
    // all: the line must be given up once it is too long and not collected for ever.
    Case const cases[] = {
        {"zz\r\nabc\r\n0\r\n\r\n", "chunk size unreadable"},
        {"\r\n", "chunk size unreadable"},
        {"1g\r\nabc\r\n", "chunk size unreadable"},
        {"3\r\nabcXY0\r\n\r\n", "chunk not closed by a line end"},
        {"123456789\r\n", "chunk size too large"},
        {"10000001\r\n", "body too large"},
        {"3;" + std::string(300, 'a'), "chunk-size line too long"},
    };
    for (Case const& c : cases)
    {
        std::string bytes = c.wire;
        CByteStream out(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
        CIPRequest::CBodyDecoder decoder(out, nullptr, nullptr);
        decoder.StartChunked();
        testing::internal::CaptureStdout();
        decoder.Consume(reinterpret_cast<unsigned char*>(&bytes[0]), unsigned(bytes.size()));
        std::string log = testing::internal::GetCapturedStdout();
        // The failure must be visible in the state as well as in the log, since a caller feeding
        // pieces has to know when to stop.
        EXPECT_EQ(decoder.GetState(), CIPRequest::CBodyDecoder::State_Failed) << c.wire;
        EXPECT_TRUE(Contains(log, std::string("error reading http chunked body: ") + c.log)) << log;
    }
}

TEST(ThreadIPRequest, GetSendsExactlyTheRequestAndReadsALengthBody)
{
    CLocalHttpServer server(Answer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    std::string url = server.Url("/list");
    Exchange result = Fetch(url, EIPRequestType_Get, "", 1000);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.body, "ok" + Zeros);
    ASSERT_EQ(server.GetRequests().size(), 1u);
    // The request line carries the whole URL and not just the path, and the host field leaves out
    // the port. Comparing the complete text also catches a field added or moved by mistake.
    EXPECT_EQ(server.GetRequests()[0], "GET " + url +
                                           " HTTP/1.1\r\nhost:127.0.0.1\r\nContent-Type: "
                                           "application/x-www-form-urlencoded\r\n\r\n");
    EXPECT_TRUE(Contains(result.log, "IPRequest 127.0.0.1 /list " + std::to_string(server.GetPort()) + "\n"));
    // The returned size is 6 for a two-byte body, as the four closing zeros are counted.
    EXPECT_TRUE(
        Contains(result.log, "Response code: 200\ncontent size specified: 2\nIPRequest returned 6 bytes:\nok\n"))
        << result.log;
}

TEST(ThreadIPRequest, PostSendsTheLengthAndThenTheBody)
{
    CLocalHttpServer server(Answer("HTTP/1.1 201 Created\r\nContent-Length: 4\r\n\r\ndone"));
    std::string url = server.Url("/score");
    Exchange result = Fetch(url, EIPRequestType_Post, "hello");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.body, "done" + Zeros);
    ASSERT_EQ(server.GetRequests().size(), 1u);
    // The length is that of "hello", 5, and the body follows the blank line directly with nothing
    // after it.
    EXPECT_EQ(server.GetRequests()[0], "POST " + url +
                                           " HTTP/1.1\r\nhost:127.0.0.1\r\nContent-Type: application/octet-stream\r\n"
                                           "Content-Length: 5\r\n\r\nhello");
    EXPECT_TRUE(Contains(result.log, "Sending post data: 5 bytes\n"));
}

TEST(ThreadIPRequest, AnswersInOneBytePiecesAndLongHeadersStillParse)
{
    std::string body(3000, 'q');
    std::string longField = "X-Padding: " + std::string(3000, 'p') + "\r\n";
    struct Case
    {
        char const* name;
        std::string response;
        std::string expected;
    };
    // The padding makes a header of more than 3000 bytes, so header reading has to go on over many
    // receives. In the last case both kinds of length are given: a Content-Length of 1 would yield
    // "a", and the expected "abc" shows that chunked encoding takes precedence.
    Case const cases[] = {
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n1a;x=y\r\n" +
                        std::string(26, 'k') + "\r\n0\r\n\r\n",
         "abc" + std::string(26, 'k')},
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n" + body, body},
        {"long header", "HTTP/1.1 200 OK\r\n" + longField + "Content-Length: 3\r\n\r\nend", "end"},
        {"chunks over length",
         "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", "abc"},
    };
    for (Case const& c : cases)
    {
        CLocalHttpServer server(Trickle(c.response));
        Exchange result = Fetch(server.Url("/x"));
        EXPECT_TRUE(result.ok) << c.name << result.log;
        EXPECT_EQ(result.body, c.expected + Zeros) << c.name;
    }
}

// The return value and the stream are checked together: 404 and 500 give false and leave the
// stream empty, without even the closing zeros, while a 403 counts as an answer whose body is
// delivered.
TEST(ThreadIPRequest, StatusDecidesTheOutcome)
{
    struct Case
    {
        std::string response;
        bool ok;
        std::string body;
    };
    Case const cases[] = {
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope", false, ""},
        {"HTTP/1.1 500 Oops\r\nContent-Length: 4\r\n\r\nnope", false, ""},
        // Every other status has its body read.
        {"HTTP/1.1 403 Forbidden\r\nContent-Length: 6\r\n\r\ndenied", true, "denied" + Zeros},
        {"HTTP/1.0 204 No Content\r\nContent-Length: 0\r\n\r\n", true, Zeros},
        // Without a length or chunks the body is not read.
        {"HTTP/1.1 200 OK\r\n\r\nunread", true, Zeros},
    };
    for (Case const& c : cases)
    {
        CLocalHttpServer server(Answer(c.response));
        Exchange result = Fetch(server.Url("/s"));
        EXPECT_EQ(result.ok, c.ok) << c.response;
        EXPECT_EQ(result.body, c.body) << c.response;
    }
    // A separate request for the log: after a 404 the status is reported, but the line with the
    // returned size must be absent.
    CLocalHttpServer server(Answer("HTTP/1.1 404 Not Found\r\n\r\n"));
    Exchange result = Fetch(server.Url("/s"));
    EXPECT_TRUE(Contains(result.log, "Response code: 404\n"));
    EXPECT_FALSE(Contains(result.log, "IPRequest returned"));
}

TEST(ThreadIPRequest, IncompleteOrBrokenAnswersFail)
{
    struct Case
    {
        std::string response;
        std::string log;
        std::string body;
    };
    // What was received before a failure stays in the stream, followed by the zeros, so callers
    // must go by the return value and not by the content. The chunk size 10000000 is hexadecimal
    // for exactly 256 MiB; it is too large here because 3 bytes were already taken. Failures in
    // the header itself leave the stream empty.
    Case const cases[] = {
        {"", "IPRequest returned 4 bytes:\n", Zeros},
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort", "http body incomplete: connection closed\n",
         "short" + Zeros},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", "http body incomplete: connection closed\n",
         "ab" + Zeros},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", "http body incomplete", "abc" + Zeros},
        {"HTTP/1.1 200 OK\r\nContent-Length: -3\r\n\r\nabc", "error reading http content length\n", Zeros},
        // Bodies beyond 256 MiB are refused before anything is held for them.
        {"HTTP/1.1 200 OK\r\nContent-Length: 268435457\r\n\r\nabc",
         "error reading http body: content length too large\n", Zeros},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999\r\n\r\nabc",
         "error reading http body: content length too large\n", Zeros},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n10000000\r\nxyz",
         "error reading http chunked body: body too large\n", "abc" + Zeros},
        {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n", "error reading http response initial line\n", ""},
        {"SPDY 200\r\n\r\n", "error reading http response initial line\n", ""},
    };
    for (Case const& c : cases)
    {
        CLocalHttpServer server(Answer(c.response));
        Exchange result = Fetch(server.Url("/broken"));
        EXPECT_FALSE(result.ok) << c.response;
        EXPECT_TRUE(Contains(result.log, c.log)) << c.response << "\n" << result.log;
        EXPECT_EQ(result.body, c.body) << c.response;
    }
}

TEST(ThreadIPRequest, RedirectIsFollowedAndALoopEndsAfterFive)
{
    // "/start" sends the client on to "/final"; "/loop" sends it back to itself.
    CLocalHttpServer server([](int socket, std::string const& request, int) {
        // Skips the four characters of "GET " and stops before the protocol, which leaves the full
        // URL because the client sends it whole. That makes the text usable as the Location of the
        // answer.
        std::string url = request.substr(4, request.find(" HTTP/1.1") - 4);
        if (Contains(url, "/final"))
            CLocalHttpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nhere");
        else
            CLocalHttpServer::Send(socket, "HTTP/1.1 302 Found\r\nLocation: " +
                                               (Contains(url, "/start") ? url.replace(url.find("/start"), 6, "/final")
                                                                        : url) +
                                               "\r\n\r\n");
    });
    Exchange result = Fetch(server.Url("/start"));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.body, "here" + Zeros);
    EXPECT_TRUE(Contains(result.log, "Redirect to " + server.Url("/final")));
    EXPECT_EQ(server.GetRequests().size(), 2u);

    result = Fetch(server.Url("/loop"));
    EXPECT_FALSE(result.ok);
    // The first fetch made two requests. The loop adds the original one and five redirected ones,
    // six in all, before the client gives up.
    EXPECT_EQ(server.GetRequests().size(), 2u + 6u);
    EXPECT_TRUE(Contains(result.log, "Too many redirects (5)\n"));
}

TEST(ThreadIPRequest, DataCallbackReceivesTheBodyAndOutOnlyTheZeros)
{
    CLocalHttpServer server(Trickle("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nwxyz\r\n0\r\n\r\n"));
    std::string received;
    CByteStream out(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
    testing::internal::CaptureStdout();
    CIPRequest request(CString(server.Url("/cb").c_str()), EIPRequestType_Get);
    bool ok = request.SendAndWait(
        out, 5000,
        [](unsigned char* data, unsigned int size, void* user) {
            // The data is not a terminated string and may come in several pieces, so the size is
            // used and the text is appended. The user pointer is the address of the string passed
            // as the last argument.
            static_cast<std::string*>(user)->append(reinterpret_cast<char*>(data), size);
        },
        &received);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ok);
    EXPECT_EQ(received, "wxyz");
    EXPECT_EQ(StreamText(out), Zeros);
}

TEST(ThreadIPRequest, SilentServerTimesOut)
{
    // The connection is held open without an answer. Closing it would end the receive at once and
    // the 200 ms time-out would go untested.
    CLocalHttpServer server([](int socket, std::string const&, int) { CLocalHttpServer::WaitForClose(socket); });
    Exchange result = Fetch(server.Url("/slow"), EIPRequestType_Get, "", 200);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(Contains(result.log, "Recv error - probably timedout\n"));
}

// A server that sends a byte every 20 ms never lets the receive time-out pass: the total time limit ends the request,
// in the header as in the body.
TEST(ThreadIPRequest, TricklingServerMeetsTheTotalTimeLimit)
{
    struct Case
    {
        std::string head;
        std::string failure;
    } const cases[] = {
        {"HTTP/1.1 200 OK\r\nX-Slow: ", "Recv error - probably timedout\n"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n", "http body incomplete: receive failed or timed out\n"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.failure);
        // The case is captured by reference, which works because the server is destroyed at the
        // end of the loop body, before the case goes away.
        CLocalHttpServer server([&c](int socket, std::string const&, int) {
            CLocalHttpServer::Send(socket, c.head);
            // One byte at a time until the client goes away.
            for (pollfd closed{socket, POLLIN, 0}; poll(&closed, 1, 20) == 0;)
                CLocalHttpServer::Send(socket, "x");
        });
        CByteStream out(CByteStream::BS_Mode_ReadWrite, nullptr, 0);
        testing::internal::CaptureStdout();
        auto const start = std::chrono::steady_clock::now();
        bool ok;
        {
            CIPRequest request(CString(server.Url("/").c_str()), EIPRequestType_Get);
            // Set between construction and sending, and far below the 5000 ms receive time-out
            // passed next, so the two limits can be told apart by how long the call takes.
            request.TotalTimeoutMs = 300;
            ok = request.SendAndWait(out, 5000, nullptr, nullptr);
        }
        double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::string const log = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(ok);
        // The lower bound shows that the request was not given up early, the upper one that it did
        // not wait for the receive time-out.
        EXPECT_GE(seconds, 0.3);
        EXPECT_LT(seconds, 5.0);
        EXPECT_TRUE(Contains(log, "http request took longer than its total time limit\n" + c.failure)) << log;
    }
}

TEST(IPRequest, ConnectThatIsNeverAnsweredTimesOut)
{
    // A listener that never accepts, with its queue already full: the next handshake is dropped unanswered.
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = BindLoopback(listener);
    ASSERT_NE(address.sin_port, 0);
    // On Linux a backlog of 0 still leaves room for one finished connection, which the next socket
    // takes.
    ASSERT_EQ(listen(listener, 0), 0);
    int queued = socket(AF_INET, SOCK_STREAM, 0);
    // The system completes this handshake without an accept, so connect succeeds and the queue is
    // full from here on. The socket must stay open until the request has been tried.
    ASSERT_EQ(connect(queued, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    std::string const url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    testing::internal::CaptureStdout();
    {
        // The third argument limits the connection attempt to 200 ms. The constructor reports the
        // failure through the log and leaves Socket at -1.
        CIPRequest request(CString(url.c_str()), EIPRequestType_Get, 200);
        EXPECT_EQ(request.Socket, -1);
    }
    std::string const log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Contains(log, "Connection failed: Connection timed out")) << log;
    close(queued);
    close(listener);
}

TEST(IPRequest, RefusedConnectionFailsAtSending)
{
    // A port that was free a moment ago: nothing listens there.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = BindLoopback(probe);
    ASSERT_NE(address.sin_port, 0);
    // Closing the probe frees its port number, so that a connection to it is refused at once
    // instead of timing out.
    close(probe);

    Exchange result = Fetch("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/");
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(Contains(result.log, "Connection failed: Connection refused"));
    // The constructor has no return value, so the failed connection shows up again on sending,
    // where the socket is no valid descriptor, and it is that call which returns false.
    EXPECT_TRUE(Contains(result.log, "Error setting socket timeout: Bad file descriptor"));
    EXPECT_TRUE(Contains(result.log, "Request failed: GET "));

    // The port is neither a number nor a known service name, so the failure comes from resolving
    // the address, before any connection is tried.
    result = Fetch("http://127.0.0.1:notaport/");
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(Contains(result.log, "getaddrinfo failed: 127.0.0.1, notaport -> "));
}

TEST(IPRequest, LocalAddressIsDottedIPv4)
{
    CString address = CIPRequest::GetLocalIPAddress();
    in_addr parsed;
    // inet_pton returns 1 only for a complete dotted address; an empty text or a host name gives
    // 0.
    EXPECT_EQ(inet_pton(AF_INET, address.c_str(), &parsed), 1) << address.c_str();
}
