#pragma once
// Text splitters for the ASCII asset readers. Tokens gather into a buffer of the call's own that grows as needed,
// so tokens have no length limit and several threads may split at once.

#include "framework/core/BaseString.h"

#include <vector>

class CStringUtil
{
public:
    // Splits at spaces; a double-quoted run (spaces kept) is one token, '""' an empty one. Element i of tokens is
    // reused when it exists; elements past the returned count keep what they held.
    static int tokenise(char const* text, std::vector<CString>& tokens);
    // Splits at commas; a double-quoted field keeps its commas; empty fields give no element. The list ends up
    // holding exactly the fields found.
    static void ParseCsv(char const* text, std::vector<CString>& fields);

    // The value of a hexadecimal digit in either letter case; -1 for any other character.
    static int HexDigitValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
};
