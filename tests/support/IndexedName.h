#pragma once
// A name as the engine's look-ups take it: the whole text, with no number split off its end.

#include "framework/core/IndexedString.h"

inline CIndexedString Named(const char* text)
{
    return CIndexedString(CString(text), CIndexedString::NoNumber);
}
