/*
 * Log text, failed-check reports, threads and clocks for the engine, built on stdio, pthreads and
 * the POSIX clocks. Narrow or wide, a message is formatted into a fixed buffer and ends in
 * WriteText, which puts it on standard output as a line. The clock has two modes held in three
 * atomics: it follows the real time plus an offset, or it stands still and moves only by a fixed
 * step when TimeAdvanceFrame is called. TimeSetFrameStep switches between the two without a jump,
 * while the tick counter ignores both the step and the offset.
 */
#include "Platform/Platform_Blackberry/PlatformServices.h"

#include "Platform/Platform_Blackberry/PlatformString.h"
#include "framework/core/LogOutput.h"

#include <SDL.h>

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

// [SECTION] Log output
// [SECTION] Reports
// [SECTION] Other services
// [SECTION] Clocks

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Log output
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
// Counts elements, not bytes: it sizes both the char and the wchar_t buffers, so the two must be
// declared with it wherever text is formatted or narrowed.
const int kMessageSize = 2048;

// The finished text is written as it stands: it is never used as a format again, so a '%' in it stays a '%'. A
// message is a line: one that lacks its line feed gets it, so the next message never runs on after it.
void WriteText(char const* text, size_t length)
{
    // An empty message prints nothing, not even a line feed, and the look at the last character
    // below needs at least one.
    if (!length)
        return;
    std::fwrite(text, 1, length, stdout);
    if (text[length - 1] != '\n')
        std::fputc('\n', stdout);
}

void WriteText(char const* text)
{
    WriteText(text, std::strlen(text));
}

// Narrows a wide message into a buffer of the same size.
void WriteWide(wchar_t const* text)
{
    char narrow[kMessageSize];
    WIDE_STRING_TO_ANSI_STRING(nullptr, narrow, kMessageSize, text, 0);
    WriteText(narrow);
}

int FormatWide(wchar_t* buffer, wchar_t const* format, va_list args)
{
    return VSPRINTF(buffer, kMessageSize, format, args);
}
}

void CPlatformServices::OutputDebugLog(CString const& text)
{
    // Goes out with its own length and no intermediate buffer, so kMessageSize does not bound it.
    WriteText(text.c_str(), text.length());
    std::fflush(stdout);
}

int CPlatformServices::OutputDebugLogf(char const* format, ...)
{
    char buffer[kMessageSize];
    va_list args;
    va_start(args, format);
    int result = VSPRINTF(buffer, kMessageSize, format, args);
    va_end(args);
    WriteText(buffer);
    std::fflush(stdout);
    // The formatter's own result is handed back; a line feed added by WriteText is not counted in
    // it.
    return result;
}

int CPlatformServices::OutputDebugLogf(wchar_t const* format, ...)
{
    wchar_t buffer[kMessageSize];
    va_list args;
    va_start(args, format);
    int result = FormatWide(buffer, format, args);
    va_end(args);
    WriteWide(buffer);
    return result;
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Reports
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
void Report(char const* format, va_list args)
{
    char buffer[kMessageSize];
    VSPRINTF(buffer, kMessageSize, format, args);
    WriteText(buffer);
}

void Report(wchar_t const* format, va_list args)
{
    wchar_t buffer[kMessageSize];
    FormatWide(buffer, format, args);
    WriteWide(buffer);
}

// An engine check's bare "Assert!" says nothing of what failed: the report names the expression and where it is.
template <typename Char>
bool ReportedBareCheck(Char const* expression, Char const* file, int line, Char const* format)
{
    // The comparison takes in the terminating zero, so only a format that is exactly "Assert!"
    // matches; "Assert! x" differs at the eighth character and is formatted normally. A shorter
    // format fails at its own terminator, so the loop does not read past its end.
    static const char Bare[] = "Assert!";
    for (size_t i = 0; i < sizeof(Bare); ++i)
        if (!format || format[i] != static_cast<Char>(Bare[i]))
            return false;
    std::string text = "Assert! ";
    for (Char const* at = expression; at && *at; ++at)
        text += static_cast<char>(*at);
    text += " failed at ";
    for (Char const* at = file; at && *at; ++at)
        text += static_cast<char>(*at);
    text += ":" + std::to_string(line);
    WriteText(text.c_str(), text.size());
    return true;
}
} // namespace

// The four reports differ only in their argument types: one body serves them all.
#define REPORT_WHEN_FALSE(condition, format)                                                                           \
    if (condition || ReportedBareCheck(expression, file, line, format))                                                \
        return;                                                                                                        \
    va_list args;                                                                                                      \
    va_start(args, format);                                                                                            \
    Report(format, args);                                                                                              \
    va_end(args)

// A failed check only prints and returns, so the caller runs on and must cope with the condition
// being false. The bare-check test comes before va_start, so the early return leaves no argument
// list open.
void RQAssert(bool condition, char const* expression, char const* file, int line, char const* format, ...)
{
    REPORT_WHEN_FALSE(condition, format);
}

void RQWarning(bool condition, char const* expression, char const* file, int line, char const* format, ...)
{
    REPORT_WHEN_FALSE(condition, format);
}

void RQAssert(bool condition, wchar_t const* expression, wchar_t const* file, int line, wchar_t const* format, ...)
{
    REPORT_WHEN_FALSE(condition, format);
}

void RQWarning(bool condition, wchar_t const* expression, wchar_t const* file, int line, wchar_t const* format, ...)
{
    REPORT_WHEN_FALSE(condition, format);
}

#undef REPORT_WHEN_FALSE

// Does nothing, so execution carries on after a failed check that calls it.
void RQDebugBreak()
{
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Other services
// ---------------------------------------------------------------------------------------------------------------------

bool GEnableCallstackCapture = false;

// Leaves the caller's list as it was.
void CaptureCallstack(std::vector<CDebugCallInformation>&, unsigned int, unsigned int, bool)
{
}

namespace
{
// A log window and a log file exist on other platforms; here they are never made, so Shutdown finds them empty.
CLogOutputListener* LogWindowOutputListener = nullptr;
FILE* LogFile = nullptr;
}

void CPlatformServices::Sleep(unsigned int milliseconds)
{
    usleep(static_cast<useconds_t>(milliseconds) * 1000u);
}

namespace
{
// Guards LaunchedURLs; both functions that touch the list take it.
std::mutex LaunchedLock;
std::vector<CString> LaunchedURLs;
} // namespace

void CPlatformServices::ExternalLaunchURL(CString const& url)
{
    // A headless run has no browser to hand the address to.
    const char* display = std::getenv("DISPLAY");
    // A variable that is set but empty counts as no display, the same as one that is missing.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display && *display) || (wayland && *wayland))
    {
        SDL_OpenURL(url.c_str());
        return;
    }
    std::lock_guard<std::mutex> hold(LaunchedLock);
    // Kept in call order, duplicates included, for GetLaunchedURLs to return.
    LaunchedURLs.push_back(url);
}

std::vector<CString> CPlatformServices::GetLaunchedURLs()
{
    std::lock_guard<std::mutex> hold(LaunchedLock);
    // The copy is made while the lock is held, so the caller can walk it while other threads add
    // addresses.
    return LaunchedURLs;
}

bool CPlatformServices::MessageBoxOK(CString const& message, CString const& caption)
{
    // No dialog appears and nothing waits: the text goes to the log as "caption : message" and the
    // answer is true at once.
    CLogOutput::OutputString(caption + " : " + message);
    return true;
}

void CPlatformServices::CreateLogWindow(CString const&)
{
}

void CPlatformServices::CreateLogFile(CFile const&)
{
}

void CPlatformServices::ExecuteShellCommand(CString const&, CString const&, CString const&)
{
}

void CPlatformServices::Shutdown()
{
    delete LogWindowOutputListener;
    LogWindowOutputListener = nullptr;
    // Deleting a null pointer is harmless, but fclose needs a real file, hence the test. Resetting
    // both pointers lets Shutdown run twice.
    if (LogFile)
        std::fclose(LogFile);
    LogFile = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------------
// [SECTION] Clocks
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
timespec ReadClock(clockid_t clock)
{
    // Zeroed first, so a clock that cannot be read gives 0 and not stray memory.
    timespec now{};
    clock_gettime(clock, &now);
    return now;
}
}

namespace
{
double RealSeconds()
{
    timespec now = ReadClock(CLOCK_REALTIME);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Other threads read the clock while the main thread steps it.
std::atomic<double> FrameStep{0.0};
std::atomic<double> SteppedSeconds{0.0};
// Added to the real clock: keeps it continuous after a stepped stretch.
std::atomic<double> RealOffset{0.0};
} // namespace

void TimeInit()
{
    // Back to the plain real clock. SteppedSeconds can keep its old value because TimeSetFrameStep
    // sets it afresh whenever stepping starts.
    FrameStep = 0.0;
    RealOffset = 0.0;
}

double TimeGetSeconds()
{
    // A positive step means stepped mode: the time stays the same between two calls of
    // TimeAdvanceFrame, however long the frame takes.
    if (FrameStep.load() > 0.0)
        return SteppedSeconds.load();
    return RealSeconds() + RealOffset.load();
}

double TimeGetMs()
{
    if (FrameStep.load() > 0.0 || RealOffset.load() != 0.0)
        return TimeGetSeconds() * 1000.0;
    // With no step and no offset the reading converts directly: 5 s and 250000000 ns give 250 +
    // 5000 = 5250 ms.
    timespec now = ReadClock(CLOCK_REALTIME);
    return static_cast<double>(now.tv_nsec) / 1e6 + static_cast<double>(now.tv_sec) * 1000.0;
}

void TimeSetFrameStep(double seconds)
{
    // Zero and negative values both mean "follow the real clock".
    const double step = seconds > 0.0 ? seconds : 0.0;
    const double was = FrameStep.load();
    // Stepping starts from the time shown now, and leaving it turns the difference into the
    // offset. Started at 100 s with four steps of 0.5, the clock shows 102; if the real clock then
    // reads 100.1, the offset becomes 1.9 and the time goes on from 102. A change from one
    // positive step to another takes neither branch and keeps the current time.
    if (was <= 0.0 && step > 0.0)
        SteppedSeconds = RealSeconds() + RealOffset.load();
    else if (was > 0.0 && step <= 0.0)
        RealOffset = SteppedSeconds.load() - RealSeconds();
    // Stored last: a reader that sees the new mode must already find the starting time or offset
    // that belongs to it.
    FrameStep = step;
}

void TimeAdvanceFrame()
{
    const double step = FrameStep.load();
    // A separate load and store, not one atomic addition, so only one thread may advance the
    // clock.
    if (step > 0.0)
        SteppedSeconds = SteppedSeconds.load() + step;
}

// The monotonic clock in nanoseconds stands in for the device's cycle counter.
uint64_t TimeGetTicks()
{
    timespec now = ReadClock(CLOCK_MONOTONIC);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

uint64_t TimeGetTickRate()
{
    // Ticks are nanoseconds, so a tick difference divided by this rate is in seconds.
    return 1000000000ull;
}

// [SECTION] Threads

namespace
{
// Carries the engine's function and argument through the single pointer that pthread_create passes
// on. It lives on the heap because CreateThread may return before the new thread reads it.
struct ThreadStart
{
    unsigned long (*Function)(void*);
    void* Argument;
};

void* RunThread(void* start)
{
    // Copied and freed before the call, because the function may end the thread through
    // DestroyThread and never come back here. Its result is dropped.
    const ThreadStart run = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    run.Function(run.Argument);
    return nullptr;
}
} // namespace

static_assert(sizeof(pthread_t) <= sizeof(unsigned long), "a thread handle must hold a pthread_t");

unsigned long CPlatformServices::CreateThread(void*, unsigned int, unsigned long (*function)(void*), void* argument,
                                              unsigned int, unsigned long* id)
{
    // Detached, because nothing joins engine threads: they end themselves and their owners wait on a flag.
    pthread_attr_t attributes;
    const int return_val = pthread_attr_init(&attributes);
    RQWarning(!return_val, "!return_val", "library/src/Platform/Platform_Blackberry/PlatformServices", __LINE__,
              "Assert!");
    if (return_val)
        RQDebugBreak();
    else
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);

    ThreadStart* start = new ThreadStart{function, argument};
    pthread_t thread;
    // If the attributes could not be set up, the thread starts with the defaults, which are
    // joinable, and is detached further down instead.
    const int created = pthread_create(&thread, return_val ? nullptr : &attributes, RunThread, start);
    if (!return_val)
        pthread_attr_destroy(&attributes);
    unsigned long handle = 0;
    if (created == 0)
    {
        handle = static_cast<unsigned long>(thread);
        if (return_val)
            pthread_detach(thread);
    }
    else
    {
        // No thread started, so RunThread will not free the start block. The handle stays 0, which
        // tells the caller of the failure.
        delete start;
    }
    if (id)
        *id = handle;
    return handle;
}

void CPlatformServices::DestroyThread()
{
    pthread_exit(nullptr);
}

unsigned long CPlatformServices::GetCurrentThread()
{
    return static_cast<unsigned long>(pthread_self());
}

void CPlatformServices::SetThreadPriority(void* thread, int priority)
{
    int policy;
    sched_param parameters;
    // The pointer is not an address to follow: it carries the handle's value, as CreateThread
    // returned it.
    const pthread_t handle = static_cast<pthread_t>(reinterpret_cast<unsigned long>(thread));
    // Setting a priority also needs a policy, so the present one is read and passed back
    // unchanged. A thread that cannot be queried is left alone.
    if (pthread_getschedparam(handle, &policy, &parameters) != 0)
        return;
    parameters.sched_priority = priority;
    pthread_setschedparam(handle, policy, &parameters);
}
