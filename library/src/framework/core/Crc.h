#pragma once
// Standard CRC-32 (reflected 0x04C11DB7, as zlib and PNG use it) from a table filled once at framework start-up.

#include <cstdint>

class Crc
{
public:
    explicit Crc(wchar_t const* text);

    // Fills the table; calling it again changes nothing.
    static void Init();
    // CRC-32 of count bytes; 0 for a count of 0 or less. Init must have run.
    static uint32_t Compute(void const* data, int count);

    uint32_t GetValue() const { return m_Value; }

    static uint32_t Table[256];

private:
    uint32_t m_Value;
};

// Number of characters of a NUL-terminated wide text (0 for null).
int Crc_wstrlen(wchar_t const* text);
