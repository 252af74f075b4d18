/*
 * Works through each string one character at a time and holds no state between calls, so the three
 * functions can be used in any order and on any thread.
 */
#include "framework/network/NetworkText.h"

#include <cstring>

namespace NetworkText
{
CString Shown(const CString& text)
{
    CString out;
    for (unsigned int i = 0; i < text.length(); ++i)
    {
        const char c = text.c_str()[i];
        if (c != '@' && c != '[' && c != ']')
            out += c;
    }
    return out;
}

CString LevelKey(const CString& key)
{
    // strchr also finds the NUL that ends its set, so a zero character needs the second test to
    // pass.
    for (unsigned int i = 0; i < key.length(); ++i)
        if (std::strchr(".@()[]", key.c_str()[i]) && key.c_str()[i] != 0)
            return CString();
    return key;
}

unsigned int Number(const CString& text)
{
    const char* c = text.c_str();
    while (*c == ' ' || (*c >= '\t' && *c <= '\r'))
        ++c;
    bool negative = false;
    if (*c == '+' || *c == '-')
        negative = *c++ == '-';
    unsigned long long value = 0;
    // Digits stop counting once the value is past 32 bits, so the 64-bit sum cannot wrap:
    // 4294967296 ends as 4294967295.
    for (; *c >= '0' && *c <= '9'; ++c)
        if (value <= 0xFFFFFFFFull)
            value = value * 10 + static_cast<unsigned int>(*c - '0');
    if (negative)
        return 0;
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<unsigned int>(value);
}
} // namespace NetworkText
