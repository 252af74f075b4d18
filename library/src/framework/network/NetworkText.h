#pragma once
// Text from other machines (announcements, server lists, client variables) lands in property paths, macros and text
// widgets. These keep it inert there.

#include "framework/core/BaseString.h"

namespace NetworkText
{
// The text without "@", "[" and "]": no property macro and no colour tag can come from it.
CString Shown(const CString& text);
// A level key is one property-path word: one holding ".", "@", "(", ")", "[" or "]" counts as empty.
CString LevelKey(const CString& key);
// A decimal number as atoi reads it (no digits give 0), clamped to the unsigned 32-bit range instead of overflowing.
unsigned int Number(const CString& text);
} // namespace NetworkText
