#pragma once
// A small blocking HTTP/1.1 client on BSD sockets: one CIPRequest is one exchange. The constructor resolves and
// connects; SendAndWait sends, reads the status and header fields, follows redirects and hands the body over.
//
// Every wait on the socket is bounded three ways: by the time-out per receive, by the request's total time limit (a
// server that trickles a byte now and then never meets the first) and by the stop flag, looked at every
// StopCheckMs, so another thread can end a request within that time.

#include "framework/core/BaseString.h"
#include "framework/io/ByteStream.h"

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <vector>


#include <sys/time.h>

enum EIPRequestType
{
    EIPRequestType_Post = 0,
    EIPRequestType_Get = 1, // every value other than 0 behaves as this one
};

class CIPRequest
{
public:
    typedef void (*DataCallback)(unsigned char* data, unsigned int size, void* user);

    // Failures are logged and leave Socket at -1; SendAndWait then fails. A connect that takes longer than
    // connect_timeout_ms fails. When stop is given, the request gives up soon after *stop becomes true; the flag must
    // outlive the request.
    CIPRequest(CString const& url, EIPRequestType type, int connect_timeout_ms = DefaultConnectTimeoutMs,
               std::atomic<bool> const* stop = nullptr);
    virtual ~CIPRequest();

    // Copies the body of a POST to the start of PostData (a later call overwrites it and never shrinks it).
    void SetPostData(void const* data, unsigned int size);
    // The copy both request kinds make: the body always starts the stream's buffer and the position stays put.
    static void CopyPostData(CByteStream& postData, void const* data, unsigned int size);
    // Returns true when a whole answer arrived. With on_data null the body is appended to out; otherwise on_data
    // receives it. Either way out ends with four zero bytes so that a text body is terminated.
    bool SendAndWait(CByteStream& out, int timeout_ms, DataCallback on_data, void* user);
    // The status code of the last answer read (after redirects, the final one's); 0 before one was read. A body
    // under any status but 404 and 500 is handed over: a caller that wants only a success checks for 200.
    int GetStatus() const { return Status; }

    // host is always assigned, path only when a "/" follows the host, port only when the host text holds a ":".
    static void SplitURL(CString const& url, CString& host, CString& path, CString& port);
    // Field names lower-cased, names and values trimmed; a later field of the same name wins.
    static void GetHeaderFields(CString const& header, std::map<CString, CString>& fields);
    // The machine's IPv4 address as dotted text, "127.0.0.1" when it cannot be found.
    static CString GetLocalIPAddress();
    // The receive time-out for a time-out in milliseconds: whole seconds plus the rest, never zero (zero would block
    // for ever).
    static timeval ReceiveTimeout(int timeout_ms);

    // Takes a body piece by piece, whatever the borders between pieces, and checks every length against the bytes
    // that arrived. Delivers to the callback when there is one, else gathers the body and appends it to out once
    // it is finished (or on Flush). A body longer than MaxBodyBytes fails.
    class CBodyDecoder
    {
    public:
        enum EState
        {
            State_Length,    // a known count of bytes
            State_ChunkSize, // gathering a chunk-size line
            State_ChunkData,
            State_ChunkEnd, // the line end that closes a chunk's data
            State_Done,
            State_Failed,
        };

        CBodyDecoder(CByteStream& out, DataCallback on_data, void* user);
        void StartLength(unsigned int length);
        void StartChunked();
        void Consume(unsigned char* data, unsigned int size);
        // Appends what was gathered to out: for a body cut short.
        void Flush();
        bool Finished() const { return State == State_Done || State == State_Failed; }
        EState GetState() const { return State; }

    private:
        unsigned int Step(unsigned char* data, unsigned int size);
        void ParseChunkSize();
        void Deliver(unsigned char* data, unsigned int size);
        void Fail(char const* message);
        void Reserve(unsigned int more);

        CByteStream& Out;
        DataCallback OnData;
        void* User;
        EState State;
        unsigned int Remaining;
        unsigned int Total; // chunk bytes announced so far
        std::string Line;
        std::vector<unsigned char> Pending;
    };

    // Redirects followed before a request gives up.
    static const int MaxRedirects = 5;
    // A longer body fails instead of exhausting memory.
    static const unsigned int MaxBodyBytes = 256u * 1024u * 1024u;
    static const int DefaultConnectTimeoutMs = 5000;
    // The default of TotalTimeoutMs.
    static const int DefaultTotalTimeoutMs = 300000;
    // How long a wait goes on before it looks at the stop flag again.
    static const int StopCheckMs = 50;
    // The header block must end within this many bytes.
    static const unsigned int MaxHeaderBytes = 16384;

    int Socket;
    CString URL;
    CString Host;
    CString Path;
    EIPRequestType RequestType;
    CByteStream PostData;
    // The whole exchange (redirects included) ends in failure once this many milliseconds have passed since
    // SendAndWait began.
    int TotalTimeoutMs;

private:
    CIPRequest(CIPRequest const&) = delete;
    CIPRequest& operator=(CIPRequest const&) = delete;

    // The end of the whole exchange and the flag that stops it early.
    struct SLimits
    {
        std::chrono::steady_clock::time_point Deadline;
        std::atomic<bool> const* Stop;
    };

    bool Exchange(CByteStream& out, int timeout_ms, DataCallback on_data, void* user, int redirects,
                  SLimits const& limits);

    std::atomic<bool> const* Stop;
    int Status = 0;
};
