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
