#pragma once
// Runs an action and returns what it wrote to standard output (the log's platform half writes there).

#include <gtest/gtest.h>

#include <string>

template <typename Action>
std::string CaptureStdoutOf(Action action)
{
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

// How many reports ("Assert!") the output holds.
inline size_t CountReports(const std::string& output)
{
    size_t count = 0;
    for (size_t at = output.find("Assert!"); at != std::string::npos; at = output.find("Assert!", at + 1))
        ++count;
    return count;
}
