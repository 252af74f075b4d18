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
};
