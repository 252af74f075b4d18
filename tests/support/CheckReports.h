#pragma once
// Reading failed engine checks in captured output.

#include <string>

// The output with each failed engine check's details ("Assert! <expression> failed at <file>:<line>") cut to its
// "Assert!", for tests that count the checks rather than read them.
inline std::string WithoutCheckDetails(const std::string& output)
{
    std::string result;
    size_t start = 0;
    while (start < output.size())
    {
        size_t end = output.find('\n', start);
        end = end == std::string::npos ? output.size() : end + 1;
        const std::string line = output.substr(start, end - start);
        const bool check = line.rfind("Assert! ", 0) == 0 && line.find(" failed at ") != std::string::npos;
        result += check ? std::string("Assert!") + (line.back() == '\n' ? "\n" : "") : line;
        start = end;
    }
    return result;
}
