#pragma once
// Text and number conversion: one name for each text operation that differs between hosts. Wide characters are
// 32 bits; widening sign-extends each byte, narrowing keeps the low 8 bits, so a round trip gives the same bytes.
// Every function here stays inside the buffer sizes it is given.

#include <cstdarg>

// Copies at most limit characters (limit = sourceLength when above 0, else capacity), stopping at the NUL and never
// past capacity - 1; terminates the destination and stores the number copied in count (when not null).
wchar_t* ANSI_STRING_TO_WIDE_STRING(unsigned* count, wchar_t* destination, int capacity, char const* source,
                                    int sourceLength);
char* WIDE_STRING_TO_ANSI_STRING(unsigned* count, char* destination, int capacity, wchar_t const* source,
                                 int sourceLength);

// Difference of the first differing characters, else of the lengths; null counts as empty.
int WSCMP(wchar_t const* a, wchar_t const* b);
wchar_t* WCSCPY(wchar_t* destination, wchar_t const* source);

// The C library's formatting, cut at size (NUL included); returns the number of characters written.
int SPRINTF(char* buffer, int size, char const* format, ...) __attribute__((format(printf, 3, 4)));
int VSPRINTF(char* buffer, int size, char const* format, va_list args);

// The engine's own wide formatter: "*", "." and digits, then d/u/x (int), f/g (double), s (wide text). Returns the
// number of conversions made, not a character count. "%%" prints nothing: every "%" opens a conversion.
int SPRINTF(wchar_t* buffer, int count, wchar_t const* format, ...);
int VSPRINTF(wchar_t* buffer, int count, wchar_t const* format, va_list args);

char* FLOAT_TO_STRING(float value, char* buffer, int size);
// Only radix 10 is supported: any other radix warns "Assert!" and still writes decimal.
char* INT_TO_STRING(int value, char* buffer, int size, int radix);
wchar_t* INT_TO_STRING(int value, wchar_t* buffer, int count, int radix);

// atoi / atof: leading white space, sign and digits; 0 when there is no number (null counts as empty).
int STRING_TO_INT(char const* text);
float STRING_TO_FLOAT(char const* text);
// True when one number was read; only then is value written.
bool STRING_TO_INT(int& value, char const* text);
bool STRING_TO_FLOAT(float& value, char const* text);
// The wide forms read the first 99 characters.
bool STRING_TO_INT(int& value, wchar_t const* text);
bool STRING_TO_FLOAT(float& value, wchar_t const* text);
int STRING_TO_INT(wchar_t const* text);
float STRING_TO_FLOAT(wchar_t const* text);
