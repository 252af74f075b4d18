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

// How many times the part occurs in the text, overlapping ones included.
inline size_t CountOccurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// How many reports ("Assert!") the output holds.
inline size_t CountReports(const std::string& output)
{
    return CountOccurrences(output, "Assert!");
}
