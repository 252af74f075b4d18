#pragma once
// The engine's string as a standard one, for comparisons whose failures print readably.

#include "framework/core/BaseString.h"

#include <string>

inline std::string Str(const CString& text)
{
    return std::string(text.c_str(), text.length());
}
