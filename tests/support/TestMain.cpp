// Every test program starts as the game does: the UI's classes are registered before any test builds a framework or
// creates a widget by name.
//
// With HOLLOWPINE_TEST_FORK=1 in the environment the program runs each test it selects in a child process of its own,
// forked once start-up is done: every test still starts from a fresh process (nothing an earlier test left behind
// reaches it), but the start-up a sanitized program pays (loading, registering its globals with the checker, static
// constructors) is paid once per program instead of once per test. The test command's first stage runs the test
// programs that way; a test that fails names itself and shows its output.
// GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX choose a share of the tests as Google Test would; HOLLOWPINE_TEST_TIMES
// names a folder where each program appends the seconds each of its tests took; HOLLOWPINE_TEST_TIMEOUT (seconds)
// stops a test that hangs.

#include "framework/UI/UIRegisterClasses.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <link.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Google Test's filter patterns: '*' any run of characters, '?' one.
bool GlobMatches(const char* pattern, const char* text)
{
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*text != 0)
    {
        if (*pattern == '?' || *pattern == *text)
        {
            ++pattern;
            ++text;
        }
        else if (*pattern == '*')
        {
            star = pattern++;
            resume = text;
        }
        else if (star != nullptr)
        {
            pattern = star + 1;
            text = ++resume;
        }
        else
            return false;
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

bool AnyMatches(const std::string& patterns, const std::string& name)
{
    size_t start = 0;
    while (start <= patterns.size())
    {
        size_t end = patterns.find(':', start);
        if (end == std::string::npos)
            end = patterns.size();
        if (GlobMatches(patterns.substr(start, end - start).c_str(), name.c_str()))
            return true;
        start = end + 1;
    }
    return false;
}

// "POSITIVE[-NEGATIVE]", each a ':'-separated list of patterns; an empty positive part selects every test.
bool FilterSelects(const std::string& filter, const std::string& name)
{
    const size_t dash = filter.find('-');
    std::string positive = filter.substr(0, dash);
    if (positive.empty())
        positive = "*";
    if (!AnyMatches(positive, name))
        return false;
    return dash == std::string::npos || !AnyMatches(filter.substr(dash + 1), name);
}

long EnvironmentNumber(const char* name, long otherwise)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == 0)
        return otherwise;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != nullptr && *end == 0 ? value : otherwise;
}

double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Runs one test in a child whose output goes to the file; its exit status as the shell would give it (128 + the
// signal's number when killed).
int RunInChild(const std::string& name, long timeoutSeconds, int output, bool& timedOut)
{
    // Nothing the parent has buffered may be written again by the child.
    std::fflush(nullptr);
    if (output >= 0 && (ftruncate(output, 0) != 0 || lseek(output, 0, SEEK_SET) != 0))
        output = -1;
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0)
    {
        std::perror("fork");
        return 1;
    }
    if (child == 0)
    {
        // A child outlives no parent that a time limit killed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
        unsetenv("HOLLOWPINE_TEST_FORK");
        if (output >= 0)
        {
            dup2(output, STDOUT_FILENO);
            dup2(output, STDERR_FILENO);
            close(output);
        }
        GTEST_FLAG_SET(filter, name);
        const int result = RUN_ALL_TESTS();
        std::fflush(stdout);
        std::fflush(stderr);
        // A child ends without what a program's end does: the checkers stop a process at their first finding
        // anyway, and a leak check (a scan of every global of the program, the third of a second a sanitized test
        // program pays at its end) and the static destructors run where every test runs again in a program that
        // ends the ordinary way, the test command's shuffled stage.
        _exit(result);
    }
    timedOut = false;
    const double deadline = timeoutSeconds > 0 ? Now() + static_cast<double>(timeoutSeconds) : 0.0;
    long pause = 1;
    int status = 0;
    for (;;)
    {
        const pid_t done = waitpid(child, &status, deadline > 0.0 ? WNOHANG : 0);
        if (done == child)
            break;
        if (done < 0)
            return 1;
        if (Now() > deadline)
        {
            timedOut = true;
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        // Most tests take milliseconds; a long one is polled more slowly.
        timespec wait{0, pause * 1000000L};
        nanosleep(&wait, nullptr);
        pause = pause < 50 ? pause * 2 : 50;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

// Reads a byte of every page of every writable segment the program has loaded: a page the parent has read is mapped
// in each child from the start, where every child would otherwise fault it in again. The checkers do not watch these
// reads: they land on globals' guard bytes too.
volatile unsigned char PageSink;
__attribute__((no_sanitize("address", "thread"))) int MapSegment(dl_phdr_info* info, size_t, void*)
{
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    for (int h = 0; h < info->dlpi_phnum; ++h)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[h];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_W) == 0)
            continue;
        const uintptr_t begin = info->dlpi_addr + header.p_vaddr;
        const uintptr_t end = begin + header.p_memsz;
        unsigned char sum = 0;
        for (uintptr_t at = begin & ~(page - 1); at < end; at += page)
            sum = static_cast<unsigned char>(sum + *reinterpret_cast<volatile const unsigned char*>(at < begin ? begin : at));
        PageSink = sum;
    }
    return 0;
}

void MapWritableSegments()
{
    dl_iterate_phdr(MapSegment, nullptr);
}

int RunEachInChild(const char* program)
{
    MapWritableSegments();
    const std::string filter = GTEST_FLAG_GET(filter);
    const bool alsoDisabled = GTEST_FLAG_GET(also_run_disabled_tests);
    std::vector<std::string> selected;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s)
    {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t)
        {
            const testing::TestInfo& info = *suite.GetTestInfo(t);
            const std::string name = std::string(info.test_suite_name()) + "." + info.name();
            if (!alsoDisabled && (std::strncmp(info.test_suite_name(), "DISABLED_", 9) == 0 ||
                                  std::strncmp(info.name(), "DISABLED_", 9) == 0))
                continue;
            if (FilterSelects(filter, name))
                selected.push_back(name);
        }
    }
    // The share of the tests this run takes, counted over the selected tests in order as Google Test counts them;
    // the children then run their one test whole.
    const long shards = EnvironmentNumber("GTEST_TOTAL_SHARDS", 1);
    const long shard = EnvironmentNumber("GTEST_SHARD_INDEX", 0);
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
    unsetenv("GTEST_SHARD_STATUS_FILE");
    const long timeout = EnvironmentNumber("HOLLOWPINE_TEST_TIMEOUT", 0);
    FILE* times = nullptr;
    if (const char* folder = std::getenv("HOLLOWPINE_TEST_TIMES"); folder != nullptr && *folder != 0)
    {
        const char* base = std::strrchr(program, '/');
        const std::string path = std::string(folder) + "/" + (base ? base + 1 : program) + "." +
                                 std::to_string(static_cast<long>(getpid())) + ".times";
        times = std::fopen(path.c_str(), "a");
    }
    // A child's output is shown when its test fails.
    FILE* output = std::tmpfile();
    GTEST_FLAG_SET(brief, true);
    std::vector<std::string> failed;
    size_t ran = 0;
    const double started = Now();
    for (size_t index = 0; index < selected.size(); ++index)
    {
        if (shards > 1 && static_cast<long>(index % static_cast<size_t>(shards)) != shard)
            continue;
        const std::string& name = selected[index];
        const double begun = Now();
        bool timedOut = false;
        const int status = RunInChild(name, timeout, output != nullptr ? fileno(output) : -1, timedOut);
        const double seconds = Now() - begun;
        ++ran;
        if (times != nullptr)
            std::fprintf(times, "%.3f\t%s\n", seconds, name.c_str());
        if (status == 0)
            std::printf("[       OK ] %s (%.0f ms)\n", name.c_str(), seconds * 1000.0);
        else
        {
            failed.push_back(name);
            // What the failed test printed, its failures among it.
            if (output != nullptr)
            {
                std::rewind(output);
                char buffer[4096];
                for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, output)) > 0;)
                    std::fwrite(buffer, 1, read, stdout);
            }
            if (timedOut)
                std::printf("[  FAILED  ] %s (stopped after %ld s)\n", name.c_str(), timeout);
            else
                std::printf("[  FAILED  ] %s (exit status %d, %.0f ms)\n", name.c_str(), status, seconds * 1000.0);
        }
    }
    if (times != nullptr)
        std::fclose(times);
    if (output != nullptr)
        std::fclose(output);
    std::printf("[==========] %zu tests, each in a process of its own, ran. (%.1f s total)\n", ran, Now() - started);
    if (failed.empty())
    {
        std::printf("[  PASSED  ] %zu tests.\n", ran);
        return 0;
    }
    std::printf("[  FAILED  ] %zu tests, listed below:\n", failed.size());
    for (const std::string& name : failed)
        std::printf("[  FAILED  ] %s\n", name.c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    UIRegisterClasses();
    testing::InitGoogleTest(&argc, argv);
    const char* fork = std::getenv("HOLLOWPINE_TEST_FORK");
    // Listing, repeating and shuffling are about one process running many tests: those run as ever.
    if (fork != nullptr && std::strcmp(fork, "1") == 0 && !GTEST_FLAG_GET(list_tests) && GTEST_FLAG_GET(repeat) == 1 &&
        !GTEST_FLAG_GET(shuffle) && GTEST_FLAG_GET(internal_run_death_test).empty())
        return RunEachInChild(argv[0]);
    return RUN_ALL_TESTS();
}
