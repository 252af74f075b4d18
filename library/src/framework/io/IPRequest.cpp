/*
 * Runs an HTTP/1.1 exchange over a non-blocking IPv4 socket: resolve and connect on construction,
 * then send, read the header block and decode the body. Socket waits go through one poll helper,
 * which applies the per-wait time-out, the overall deadline and the stop flag. Exchange gathers
 * bytes until the header block ends, then passes the surplus and later pieces to a state machine
 * that handles counted and chunked bodies. A 302 repeats the exchange on a new request under the
 * same limits. A connection must exist before sending; without one, the send fails and the
 * exchange returns false.
 */
#include "framework/io/IPRequest.h"

#include "framework/core/StringUtil.h"

#include "Platform/Platform_Blackberry/PlatformNetworking.h"
#include "Platform/Platform_Blackberry/PlatformString.h"
#include "framework/core/LogOutput.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// [SECTION] Addresses and connection
// [SECTION] Body decoding
// [SECTION] Exchange

namespace
{
// The stack buffer each receive fills; a larger answer simply takes more rounds.
unsigned int const PieceSize = 1024;
size_t const ReserveStep = 16u * 1024u * 1024u;
// A chunk-size line (digits, extensions, line end) longer than this is not a chunk-size line.
unsigned int const MaxChunkLine = 256;
// Shared by three failures: the peer closes inside the header block, the block grows too long, or
// the status line cannot be parsed.
char const* const InitialLineError = "error reading http response initial line\n";

CString ErrorText(int error)
{
    return CString(std::strerror(error));
}

// A monotonic clock, so setting the system time can neither stretch nor cut short a deadline.
typedef std::chrono::steady_clock Clock;

// The reasons a wait ends are kept apart because callers turn them into different errno values,
// and only two of them get a log line.
enum EWait
{
    Wait_Ready,
    Wait_TimedOut, // the time-out of this one wait
    Wait_PastDeadline, // the request's total time limit
    Wait_Stopped,
    Wait_Failed,
};

// Waits until the socket is ready for events, for at most timeout_ms and never past the deadline, looking at the stop
// flag between polls of at most StopCheckMs.
EWait WaitFor(int socket, short events, int timeout_ms, Clock::time_point deadline, std::atomic<bool> const* stop)
{
    // A time-out of zero or less becomes 1 ms, the same floor that ReceiveTimeout uses.
    Clock::time_point const timeout = Clock::now() + std::chrono::milliseconds(timeout_ms < 1 ? 1 : timeout_ms);
    for (;;)
    {
        // The stop flag is looked at first, so a cancelled request reports Wait_Stopped even when
        // a limit has run out as well.
        if (stop != nullptr && stop->load())
            return Wait_Stopped;
        Clock::time_point const now = Clock::now();
        if (now >= deadline)
            return Wait_PastDeadline;
        if (now >= timeout)
            return Wait_TimedOut;
        // The nearer limit is picked before now is subtracted, so the time_point::max() that
        // ConnectWithin passes never enters the arithmetic. Rounding up matters: with 0.4 ms left,
        // rounding down would give poll a time-out of 0 and the loop would spin until the limit
        // passed.
        long long const left =
            std::chrono::ceil<std::chrono::milliseconds>((timeout < deadline ? timeout : deadline) - now).count();
        pollfd wait;
        wait.fd = socket;
        wait.events = events;
        wait.revents = 0;
        // With 120 ms left and nothing arriving, the polls last about 50, 50 and 20 ms, and the
        // stop flag is read before each.
        int const ready = poll(&wait, 1, static_cast<int>(left < CIPRequest::StopCheckMs ? left : CIPRequest::StopCheckMs));
        // poll also counts an error or a hang-up as ready. That is fine here, because the send,
        // recv or getsockopt that follows reports what happened.
        if (ready > 0)
            return Wait_Ready;
        // A poll that ran out (0) or was interrupted by a signal goes round again, where the flag
        // and both limits are checked afresh.
        if (ready < 0 && errno != EINTR)
            return Wait_Failed;
    }
}

// A wait that ended the request for a reason of its own gets a log line of its own.
void LogWaitEnd(EWait wait)
{
    if (wait == Wait_Stopped)
        CLogOutput::OutputString("http request cancelled\n");
    else if (wait == Wait_PastDeadline)
        CLogOutput::OutputString("http request took longer than its total time limit\n");
}

// Sends every byte unless the socket fails or a wait for room ends; a peer that went away must not raise SIGPIPE.
bool SendAll(int socket, unsigned char const* data, unsigned int size, int timeout_ms, Clock::time_point deadline,
             std::atomic<bool> const* stop)
{
    // A request that never connected has Socket at -1; setting EBADF gives the caller a meaningful
    // error to log.
    if (socket < 0)
    {
        errno = EBADF;
        return false;
    }
    while (size > 0)
    {
        ssize_t sent = send(socket, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        // The socket is non-blocking, so a full send buffer shows up as EAGAIN instead of a pause;
        // wait for room and try the same bytes again.
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            EWait const wait = WaitFor(socket, POLLOUT, timeout_ms, deadline, stop);
            if (wait == Wait_Ready)
                continue;
            LogWaitEnd(wait);
            // Set after LogWaitEnd, since logging may itself change errno, and the caller reads
            // errno to explain the failure.
            errno = wait == Wait_Stopped ? ECANCELED : ETIMEDOUT;
            return false;
        }
        if (sent <= 0)
            return false;
        // send may take only part of the data: if 600 of 1000 bytes went out, the next round
        // offers the remaining 400.
        data += sent;
        size -= static_cast<unsigned int>(sent);
    }
    return true;
}

// Up to size bytes, 0 when the peer closed, -1 on an error or when the wait ended (logged when for a reason of its own).
int Receive(int socket, unsigned char* buffer, unsigned int size, int timeout_ms, Clock::time_point deadline,
            std::atomic<bool> const* stop)
{
    for (;;)
    {
        // Each round starts a fresh timeout_ms, but the deadline is a fixed point in time, so
        // repeated rounds cannot push the end of the request back.
        EWait const wait = WaitFor(socket, POLLIN, timeout_ms, deadline, stop);
        if (wait != Wait_Ready)
        {
            LogWaitEnd(wait);
            return -1;
        }
        ssize_t got = recv(socket, buffer, size, 0);
        // Readiness is only a hint: recv can still find nothing to read, and that means waiting
        // again, not failing.
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        return static_cast<int>(got);
    }
}

// Connects within timeout_ms, or until stopped: a blocking connect to a host that drops the handshake would wait for
// minutes. The socket stays non-blocking: every later wait is a poll.
bool ConnectWithin(int socket, sockaddr const* address, socklen_t length, int timeout_ms, std::atomic<bool> const* stop)
{
    // The existing flags are read first so that adding O_NONBLOCK keeps the others.
    int flags = fcntl(socket, F_GETFL, 0);
    if (flags < 0 || fcntl(socket, F_SETFL, flags | O_NONBLOCK) != 0)
        return false;
    if (connect(socket, address, length) == 0)
        return true;
    // EINPROGRESS is the normal answer of a non-blocking connect: the handshake goes on and the
    // outcome is collected below.
    if (errno != EINPROGRESS)
        return false;
    // A connecting socket becomes writable when the handshake ends, whether well or badly. The
    // total limit does not apply to this wait, hence the deadline that never comes.
    EWait const wait = WaitFor(socket, POLLOUT, timeout_ms, Clock::time_point::max(), stop);
    if (wait != Wait_Ready)
    {
        errno = wait == Wait_Stopped ? ECANCELED : wait == Wait_Failed ? errno : ETIMEDOUT;
        return false;
    }
    // Being writable does not prove success; SO_ERROR holds the real result, 0 when connected. It
    // is copied to errno so the constructor can log a late refusal just like an immediate one.
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        return false;
    errno = error;
    return error == 0;
}
} // namespace

// [SECTION] Addresses and connection

CIPRequest::CIPRequest(CString const& url, EIPRequestType type, int connect_timeout_ms, std::atomic<bool> const* stop)
    : Socket(-1), URL(url), RequestType(type), PostData(CByteStream::BS_Mode_ReadWrite, nullptr, 0),
      TotalTimeoutMs(DefaultTotalTimeoutMs), Stop(stop)
{
    CPlatformNetworking::Init();
    CString port;
    SplitURL(URL, Host, Path, port);
    CLogOutput::OutputString("IPRequest " + Host + " " + Path + " " + port + "\n");
    CString service = port.length() ? port : CString("80");

    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* addresses = nullptr;
    // getaddrinfo returns its own error codes, not errno values, which is why the failure is
    // worded by gai_strerror.
    int result = getaddrinfo(Host.c_str(), service.c_str(), &hints, &addresses);
    if (result != 0)
    {
        CLogOutput::Printf("getaddrinfo failed: %s, %s -> %s", Host.c_str(), service.c_str(), gai_strerror(result));
        return;
    }
    int lastError = 0;
    // Addresses are tried in order until one connects. The connect time-out counts per address:
    // with 5000 ms and three silent IPv4 hosts, the loop can take about 15 seconds.
    for (addrinfo* address = addresses; address != nullptr; address = address->ai_next)
    {
        // Only IPv4 is spoken: other families are passed over.
        if (address->ai_family != AF_INET)
        {
            lastError = EAFNOSUPPORT;
            continue;
        }
        int candidate = socket(AF_INET, SOCK_STREAM, 0);
        if (candidate < 0)
        {
            lastError = errno;
            CLogOutput::Printf("Socket creation error %s", URL.c_str());
            continue;
        }
        if (ConnectWithin(candidate, address->ai_addr, sizeof(sockaddr_in), connect_timeout_ms, Stop))
        {
            // From here the request owns the descriptor and its destructor closes it; a candidate
            // that fails is closed inside the loop.
            Socket = candidate;
            break;
        }
        // Saved before close, which may overwrite errno.
        lastError = errno;
        close(candidate);
        // A cancelled request must not go on to the next address.
        if (lastError == ECANCELED)
            break;
    }
    freeaddrinfo(addresses);
    if (Socket < 0)
        CLogOutput::Printf("Connection failed: %s", std::strerror(lastError));
}

CIPRequest::~CIPRequest()
{
    if (Socket != -1)
        close(Socket);
}

void CIPRequest::SetPostData(void const* data, unsigned int size)
{
    CopyPostData(PostData, data, size);
}

// Null data leaves the stream untouched; a size of 0 with a valid pointer copies nothing.
void CIPRequest::CopyPostData(CByteStream& postData, void const* data, unsigned int size)
{
    if (data == nullptr)
        return;
    postData.PreallocateForWrite(size);
    if (size > 0)
        std::memcpy(postData.GetWriteData(), data, size);
}

void CIPRequest::SplitURL(CString const& url, CString& host, CString& path, CString& port)
{
    char const* text = url.c_str();
    unsigned int length = url.length();
    unsigned int hostStart = 0;
    // Written as i + 3 <= length because length is unsigned: length - 3 would wrap round for a
    // text shorter than three characters.
    for (unsigned int i = 0; i + 3 <= length; ++i)
    {
        if (std::memcmp(text + i, "://", 3) == 0)
        {
            hostStart = i + 3;
            break;
        }
    }
    unsigned int hostEnd = hostStart;
    while (hostEnd < length && text[hostEnd] != '/')
        ++hostEnd;
    if (hostEnd < length)
        path = url.substr(hostEnd, CString::npos);
    CString hostText = url.substr(hostStart, hostEnd - hostStart);
    for (unsigned int i = 0; i < hostText.length(); ++i)
    {
        if (hostText[i] == ':')
        {
            port = hostText.substr(i + 1, CString::npos);
            host = hostText.substr(0, i);
            return;
        }
    }
    host = hostText;
}

void CIPRequest::GetHeaderFields(CString const& header, std::map<CString, CString>& fields)
{
    std::vector<CString> lines;
    int count = TokeniseQuoted(header, lines, CString("\n\r"), false);
    for (int i = 0; i < count; ++i)
    {
        CString const& line = lines[i];
        for (unsigned int c = 0; c < line.length(); ++c)
        {
            if (line[c] != ':')
                continue;
            CString name = line.substr(0, c).remove_surrounding_whitespace().to_lower();
            fields[name] = line.substr(c + 1, CString::npos).remove_surrounding_whitespace();
            break;
        }
    }
}

CString CIPRequest::GetLocalIPAddress()
{
    CString result("127.0.0.1");
    int probe = socket(AF_INET, SOCK_DGRAM, 0);
    if (probe < 0)
        return result;
    // Connecting a datagram socket sends nothing; it only picks the interface that reaches the internet.
    sockaddr_in remote;
    std::memset(&remote, 0, sizeof remote);
    remote.sin_family = AF_INET;
    remote.sin_port = htons(53);
    inet_pton(AF_INET, "8.8.8.8", &remote.sin_addr);
    sockaddr_in local;
    socklen_t localLength = sizeof local;
    // Room for the longest dotted address, 15 characters, and the closing zero.
    char text[16];
    if (connect(probe, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&local), &localLength) == 0 &&
        inet_ntop(AF_INET, &local.sin_addr, text, sizeof text) != nullptr)
        result = text;
    close(probe);
    return result;
}

// For example, 1500 ms becomes 1 second and 500000 microseconds, and 0 becomes 1000 microseconds.
timeval CIPRequest::ReceiveTimeout(int timeout_ms)
{
    if (timeout_ms < 1)
        timeout_ms = 1;
    timeval time;
    time.tv_sec = timeout_ms / 1000;
    time.tv_usec = (timeout_ms % 1000) * 1000;
    return time;
}

// [SECTION] Body decoding

CIPRequest::CBodyDecoder::CBodyDecoder(CByteStream& out, DataCallback on_data, void* user)
    : Out(out), OnData(on_data), User(user), State(State_Done), Remaining(0), Total(0)
{
}

// A length of 0 is finished at once, so the caller does not wait for bytes that will never come.
void CIPRequest::CBodyDecoder::StartLength(unsigned int length)
{
    if (length > MaxBodyBytes)
        return Fail("error reading http body: content length too large\n");
    Remaining = length;
    State = length > 0 ? State_Length : State_Done;
    Reserve(length);
}

// Also entered again after every chunk, so it must leave Total alone: that sum spans the whole
// body.
void CIPRequest::CBodyDecoder::StartChunked()
{
    State = State_ChunkSize;
    Line.clear();
}

// Step takes at least one byte each time, so the loop ends. Bytes after the end of the body are
// dropped. Gathered data is written out on failure too, so out then holds what arrived before the
// error.
void CIPRequest::CBodyDecoder::Consume(unsigned char* data, unsigned int size)
{
    while (size > 0 && !Finished())
    {
        unsigned int used = Step(data, size);
        data += used;
        size -= used;
    }
    if (Finished())
        Flush();
}

// The stream grows by a fixed step, so a body written to it piece by piece costs the square of its size: pieces are
// gathered here and written once.
void CIPRequest::CBodyDecoder::Flush()
{
    if (Pending.empty())
        return;
    // The cast cannot lose anything, as the decoder accepts at most MaxBodyBytes. Emptying Pending
    // afterwards makes a second Flush do nothing.
    Out.Write(Pending.data(), static_cast<unsigned int>(Pending.size()));
    Pending.clear();
    Pending.shrink_to_fit();
}

// Growth at least doubles: with 1000 bytes held in a capacity of 1000, a 100-byte chunk needs 1100
// but reserves 2000.
void CIPRequest::CBodyDecoder::Reserve(unsigned int more)
{
    if (OnData != nullptr)
        return;
    // A length is only a claim until the bytes arrive: at most ReserveStep is set aside ahead of them.
    size_t needed = Pending.size() + (more < ReserveStep ? more : ReserveStep);
    // Many small chunks must not each cost a copy of all before them.
    if (needed > Pending.capacity())
        Pending.reserve(needed > 2 * Pending.capacity() ? needed : 2 * Pending.capacity());
}

void CIPRequest::CBodyDecoder::Deliver(unsigned char* data, unsigned int size)
{
    if (size == 0)
        return;
    if (OnData != nullptr)
        OnData(data, size, User);
    else
        Pending.insert(Pending.end(), data, data + size);
}

// State_Failed counts as finished, so setting it ends the loops in Consume and Exchange.
void CIPRequest::CBodyDecoder::Fail(char const* message)
{
    CLogOutput::OutputString(message);
    State = State_Failed;
}

// Consumes the start of data in the current state; returns how many bytes it took (at least one).
unsigned int CIPRequest::CBodyDecoder::Step(unsigned char* data, unsigned int size)
{
    switch (State)
    {
    case State_Length:
    case State_ChunkData:
    {
        // Never takes more than the body still needs: with 10 bytes remaining, pieces of 4, 4 and
        // 4 are taken as 4, 4 and 2.
        unsigned int take = size < Remaining ? size : Remaining;
        Deliver(data, take);
        Remaining -= take;
        if (Remaining == 0)
        {
            // A counted body ends here, while a chunk must still be closed by its line end. Line
            // is cleared because State_ChunkEnd counts its bytes from empty.
            State = State == State_Length ? State_Done : State_ChunkEnd;
            Line.clear();
        }
        return take;
    }
    case State_ChunkEnd:
        Line.push_back(static_cast<char>(data[0]));
        // The first byte must be "\r" and the second "\n"; the length of Line says which one is
        // due, so the pair may be split between two receives.
        if (Line[Line.size() - 1] != "\r\n"[Line.size() - 1])
            Fail("error reading http chunked body: chunk not closed by a line end\n");
        else if (Line.size() == 2)
            StartChunked();
        return 1;
    case State_ChunkSize:
        // Taken byte by byte, because a size line may break off anywhere in a piece and the data
        // after it must not be swallowed.
        Line.push_back(static_cast<char>(data[0]));
        if (Line.size() >= 2 && Line[Line.size() - 2] == '\r' && Line[Line.size() - 1] == '\n')
            ParseChunkSize();
        else if (Line.size() >= MaxChunkLine)
            Fail("error reading http chunked body: chunk-size line too long\n");
        return 1;
    default:
        return size;
    }
}

// The digits of a chunk-size line, an optional "0x" first; an extension after ";" is ignored.
void CIPRequest::CBodyDecoder::ParseChunkSize()
{
    // Step calls this only when Line ends in "\r\n", so the subtraction cannot wrap. For "1a;x=y"
    // the digits give 1 * 16 + 10 = 26 and reading stops at the ";".
    size_t end = Line.size() - 2;
    size_t i = 0;
    // The prefix counts only when something follows it. A bare "0x" is read as the digit 0
    // followed by a stray "x", and is refused below instead of passing as the last chunk.
    if (end >= 3 && Line[0] == '0' && (Line[1] == 'x' || Line[1] == 'X'))
        i = 2;
    unsigned long long size = 0;
    size_t digits = 0;
    for (; i < end && CStringUtil::HexDigitValue(Line[i]) >= 0; ++i, ++digits)
    {
        size = size * 16 + static_cast<unsigned long long>(CStringUtil::HexDigitValue(Line[i]));
        // Checked after every digit, so size is at most 32 bits wide before each multiplication
        // and the 64-bit value cannot overflow however many digits arrive.
        if (size > 0xFFFFFFFFull)
            return Fail("error reading http chunked body: chunk size too large\n");
    }
    while (i < end && (Line[i] == ' ' || Line[i] == '\t'))
        ++i;
    if (digits == 0 || (i < end && Line[i] != ';'))
        return Fail("error reading http chunked body: chunk size unreadable\n");
    // Total never exceeds MaxBodyBytes, so the subtraction cannot wrap. With 200 MiB already
    // announced, a chunk of 60 MiB fails because only 56 MiB are left.
    if (size > MaxBodyBytes - Total)
        return Fail("error reading http chunked body: body too large\n");
    Total += static_cast<unsigned int>(size);
    Line.clear();
    Remaining = static_cast<unsigned int>(size);
    // The last chunk ends the body; trailers are not read.
    State = size == 0 ? State_Done : State_ChunkData;
    Reserve(Remaining);
}

namespace
{
// Ends every answer: four zero bytes so that a text body is terminated, and the log lines.
bool Finish(CByteStream& out, bool success)
{
    out << 0;
    CLogOutput::OutputString("IPRequest returned " + CString(out.GetPosition()) + " bytes:\n");
    // Only short answers are echoed to the log, up to their first zero byte.
    if (out.GetSize() < 100)
    {
        unsigned int length = 0;
        while (length < out.GetSize() && out.Data[length] != 0)
            ++length;
        CLogOutput::OutputString(CString(reinterpret_cast<char const*>(out.Data), length) + "\n");
    }
    return success;
}
} // namespace

// [SECTION] Exchange

bool CIPRequest::SendAndWait(CByteStream& out, int timeout_ms, DataCallback on_data, void* user)
{
    SLimits limits;
    // Fixed once here and handed down through redirects, so a chain of them shares one time budget
    // instead of starting a new one at each hop.
    limits.Deadline = Clock::now() + std::chrono::milliseconds(TotalTimeoutMs < 1 ? 1 : TotalTimeoutMs);
    limits.Stop = Stop;
    return Exchange(out, timeout_ms, on_data, user, 0, limits);
}

bool CIPRequest::Exchange(CByteStream& out, int timeout_ms, DataCallback on_data, void* user, int redirects,
                          SLimits const& limits)
{
    bool post = RequestType == EIPRequestType_Post;
    char const* method = post ? "POST" : "GET";
    char const* contentType =
        post ? "Content-Type: application/octet-stream" : "Content-Type: application/x-www-form-urlencoded";

    // The waits below poll with the time-out themselves; setting the option stays as the first logged sign of a
    // request without a socket.
    timeval timeout = ReceiveTimeout(timeout_ms);
    if (setsockopt(Socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0)
        CLogOutput::OutputString("Error setting socket timeout: " + ErrorText(errno));

    CString request = CString(method) + " " + URL + " HTTP/1.1\r\n" + "host:" + Host + "\r\n" + contentType + "\r\n";
    if (post)
        request += "Content-Length: " + CString(PostData.GetSize()) + "\r\n";
    request += "\r\n";

    bool sent = SendAll(Socket, reinterpret_cast<unsigned char const*>(request.c_str()), request.length(), timeout_ms,
                        limits.Deadline, limits.Stop);
    // Kept before the log call below, which may change errno.
    int error = errno;
    CLogOutput::OutputString("Sending request: " + request + "\n");
    if (!sent)
    {
        CLogOutput::OutputString("Request failed: " + request + " -> " + ErrorText(error) + "\n");
        return false;
    }
    if (post)
    {
        sent = PostData.GetSize() == 0 ||
               SendAll(Socket, PostData.Data, PostData.GetSize(), timeout_ms, limits.Deadline, limits.Stop);
        error = errno;
        CLogOutput::Printf("Sending post data: %d bytes\n", static_cast<int>(PostData.GetSize()));
        if (!sent)
        {
            CLogOutput::OutputString("Request failed: " + request + " -> " + ErrorText(error) + "\n");
            return false;
        }
    }

    // Gather pieces until the blank line that ends the header block.
    unsigned char piece[PieceSize];
    std::vector<unsigned char> head;
    size_t headerLength = 0;
    for (;;)
    {
        int got = Receive(Socket, piece, PieceSize, timeout_ms, limits.Deadline, limits.Stop);
        if (got < 0)
        {
            CLogOutput::OutputString("Recv error - probably timedout\n");
            return false;
        }
        if (got == 0)
        {
            // A peer that closes without sending a byte still leaves out terminated; one that
            // closes partway through the header block leaves out untouched.
            if (head.empty())
                return Finish(out, false);
            CLogOutput::OutputString(InitialLineError);
            return false;
        }
        // Steps back three bytes because the blank line may straddle two receives: if 1024 bytes
        // ended in "\r\n\r" and the next piece starts with "\n", the search from 1021 finds it.
        // Starting later would miss it; starting at 0 would rescan everything.
        size_t searchFrom = head.size() >= 3 ? head.size() - 3 : 0;
        head.insert(head.end(), piece, piece + got);
        for (size_t i = searchFrom; i + 4 <= head.size() && headerLength == 0; ++i)
            if (std::memcmp(&head[i], "\r\n\r\n", 4) == 0)
                headerLength = i + 4;
        if (headerLength != 0)
            break;
        // Bounds the memory a header can use: head holds at most 16384 + 1024 = 17408 bytes.
        if (head.size() > MaxHeaderBytes)
        {
            CLogOutput::OutputString(InitialLineError);
            return false;
        }
    }

    CString header(reinterpret_cast<char const*>(head.data()), static_cast<unsigned int>(headerLength));
    int major = 0;
    int minor = 0;
    int status = 0;
    // All three numbers must be present, but only the status is used afterwards: "HTTP/1.1 200 OK"
    // yields 1, 1 and 200.
    if (std::sscanf(header.c_str(), "HTTP/%d.%d %d", &major, &minor, &status) != 3)
    {
        CLogOutput::OutputString(InitialLineError);
        return false;
    }
    std::map<CString, CString> fields;
    GetHeaderFields(header, fields);
    CLogOutput::Printf("Response code: %d\n", status);
    // Stored before the early returns, so a caller can still tell a 404 from a 500 after
    // SendAndWait has failed.
    Status = status;

    if (status == 404 || status == 500)
        return false;

    if (status == 302)
    {
        // The first exchange runs with 0, so five redirects are followed and a sixth 302 ends the
        // request.
        if (redirects >= MaxRedirects)
        {
            CLogOutput::Printf("Too many redirects (%d)\n", redirects);
            return false;
        }
        CString location = fields[CString("location")];
        CIPRequest redirected(location, RequestType, timeout_ms, limits.Stop);
        CLogOutput::OutputString("Redirect to " + location);
        // Calls Exchange and not SendAndWait, which would set a new deadline and lose the redirect
        // count.
        const bool answered = redirected.Exchange(out, timeout_ms, on_data, user, redirects + 1, limits);
        Status = redirected.Status;
        return answered;
    }

    CBodyDecoder body(out, on_data, user);
    std::map<CString, CString>::const_iterator chunked = fields.find(CString("transfer-encoding"));
    std::map<CString, CString>::const_iterator length = fields.find(CString("content-length"));
    int size = 0;
    if (length != fields.end())
    {
        size = STRING_TO_INT(length->second.c_str());
        CLogOutput::Printf("content size specified: %d\n", size);
        // Refused before the cast to unsigned below, which would turn -1 into 4294967295.
        if (size < 0)
        {
            CLogOutput::OutputString("error reading http content length\n");
            return Finish(out, false);
        }
    }
    // Chunks, when announced, decide where the body ends whatever the length says.
    if (chunked != fields.end() && chunked->second.compare(CString("chunked"), true) == 0)
        body.StartChunked();
    else
        body.StartLength(static_cast<unsigned int>(size));

    // The last header piece often carries the start of the body: if 1024 bytes arrived and the
    // header took 300, the other 724 are consumed here. Skipping this would lose them.
    body.Consume(head.data() + headerLength, static_cast<unsigned int>(head.size() - headerLength));
    while (!body.Finished())
    {
        int got = Receive(Socket, piece, PieceSize, timeout_ms, limits.Deadline, limits.Stop);
        if (got <= 0)
        {
            CLogOutput::OutputString(got == 0 ? "http body incomplete: connection closed\n"
                                              : "http body incomplete: receive failed or timed out\n");
            // What arrived of a cut-off body is still handed over, although the result is false.
            // It must be written before Finish adds the terminating zeros.
            body.Flush();
            return Finish(out, false);
        }
        body.Consume(piece, static_cast<unsigned int>(got));
    }
    // The loop also ends on State_Failed, so being finished is not enough to report success.
    return Finish(out, body.GetState() == CBodyDecoder::State_Done);
}
