#pragma once
// Sends standard output to /dev/null while silenced, so that a framework's log does not mix with the benchmark's
// table; restored when it goes.

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

class CQuietStdout
{
public:
    CQuietStdout() : Saved(dup(1)), Null(open("/dev/null", O_WRONLY)) {}
    ~CQuietStdout()
    {
        Restore();
        close(Saved);
        close(Null);
    }
    CQuietStdout(const CQuietStdout&) = delete;
    CQuietStdout& operator=(const CQuietStdout&) = delete;

    void Silence()
    {
        std::fflush(stdout);
        dup2(Null, 1);
    }
    void Restore()
    {
        std::fflush(stdout);
        dup2(Saved, 1);
    }

private:
    int Saved;
    int Null;
};
