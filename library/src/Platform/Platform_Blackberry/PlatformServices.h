#pragma once
// Host services every subsystem calls for output and diagnostics, and the engine's clocks.

#include "framework/core/BaseString.h"

#include <cstdint>
#include <vector>

class CFile;
struct CDebugCallInformation;

class CPlatformServices
{
public:
    // Writes the text as it stands to standard output and flushes it.
    static void OutputDebugLog(CString const& text);
    // Formats into 2048 characters, writes and flushes; returns what VSPRINTF returned. Listeners are not reached.
    static int OutputDebugLogf(char const* format, ...) __attribute__((format(printf, 1, 2)));
    // Wide form: formats through the wide VSPRINTF, writes the narrowed text without a flush; returns the
    // number of conversions.
    static int OutputDebugLogf(wchar_t const* format, ...);

    // Suspends the calling thread for that many milliseconds.
    static void Sleep(unsigned int milliseconds);
    // Asks the system browser to open the URL when there is a display (a failure is ignored); without one the URL is
    // only kept, for tests, in GetLaunchedURLs.
    static void ExternalLaunchURL(CString const& url);
    static std::vector<CString> GetLaunchedURLs();
    // No dialog on this platform: logs "caption : message" and returns true.
    static bool MessageBoxOK(CString const& message, CString const& caption);
    // No log window or log file on this platform: both do nothing.
    static void CreateLogWindow(CString const& title);
    static void CreateLogFile(CFile const& file);
    static void ExecuteShellCommand(CString const& command, CString const& arguments, CString const& folder);
    // Closes the log window and log file, if any.
    static void Shutdown();

    // Threads. A handle is the OS thread's identity; 0 is never a valid one.
    // Starts a detached OS thread running the function with the argument (attributes, stack size and flags are not
    // used); writes the handle to id when given. Returns 0 when no thread could be made.
    static unsigned long CreateThread(void* attributes, unsigned int stackSize, unsigned long (*function)(void*),
                                      void* argument, unsigned int flags, unsigned long* id);
    // Ends the calling OS thread; does not return.
    [[noreturn]] static void DestroyThread();
    static unsigned long GetCurrentThread();
    // Keeps the thread's scheduling policy and sets its priority.
    static void SetThreadPriority(void* thread, int priority);
};

// Reports: when the condition is false, the formatted text (at most 2047 characters) is written to standard output
// as it stands, as a line, without a flush. An engine check's bare "Assert!" is written as "Assert! <expression> failed
// at <file>:<line>". Execution goes on; callers follow every failed report with RQDebugBreak.
void RQAssert(bool condition, char const* expression, char const* file, int line, char const* format, ...)
    __attribute__((format(printf, 5, 6)));
void RQWarning(bool condition, char const* expression, char const* file, int line, char const* format, ...)
    __attribute__((format(printf, 5, 6)));
void RQAssert(bool condition, wchar_t const* expression, wchar_t const* file, int line, wchar_t const* format, ...);
void RQWarning(bool condition, wchar_t const* expression, wchar_t const* file, int line, wchar_t const* format, ...);
// The debugger break hook: nothing on this platform.
void RQDebugBreak();

// Read by the core's stack report before it asks for a call stack.
extern bool GEnableCallstackCapture;
// No call stacks on this platform: the vector is left as it was.
void CaptureCallstack(std::vector<CDebugCallInformation>& calls, unsigned int skip, unsigned int depth, bool symbols);

// Clocks. Seconds and milliseconds are the real-time clock (time stamps from the epoch; use differences for time
// steps); ticks are a monotonic counter at TimeGetTickRate ticks per second. TimeInit goes back to the real clock.
void TimeInit();
double TimeGetSeconds();
double TimeGetMs();
// A scripted run's frame clock: with a step above 0, seconds and milliseconds stand still within a frame and move by
// exactly the step at each TimeAdvanceFrame, so whatever reads them follows the script's frames; 0 goes back to the
// real-time clock, which then continues from where the stepped clock stood. Set on the main thread.
void TimeSetFrameStep(double seconds);
void TimeAdvanceFrame();
uint64_t TimeGetTicks();
uint64_t TimeGetTickRate();
