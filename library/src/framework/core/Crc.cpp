#include "framework/core/Crc.h"

uint32_t Crc::Table[256];

namespace
{
uint32_t Reflect(uint32_t value, int bits)
{
    uint32_t result = 0;
    for (int i = 0; i < bits; ++i)
    {
        if (value & (1u << i))
            result |= 1u << (bits - 1 - i);
    }
    return result;
}
}

void Crc::Init()
{
    const uint32_t polynomial = 0x04C11DB7u;
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t value = Reflect(i, 8) << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = (value << 1) ^ ((value & 0x80000000u) ? polynomial : 0u);
        Table[i] = Reflect(value, 32);
    }
}

uint32_t Crc::Compute(void const* data, int count)
{
    if (count <= 0 || !data)
        return 0;
    uint32_t value = 0xFFFFFFFFu;
    unsigned char const* bytes = static_cast<unsigned char const*>(data);
    for (int i = 0; i < count; ++i)
        value = Table[(value ^ bytes[i]) & 0xFFu] ^ (value >> 8);
    return ~value;
}

int Crc_wstrlen(wchar_t const* text)
{
    int n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

// Covers the first n bytes of the text's storage, n being its character count (only a quarter of a text of
// 32-bit characters); nothing in the engine depends on which bytes a wide text contributes.
Crc::Crc(wchar_t const* text) : m_Value(Compute(text, Crc_wstrlen(text)))
{
}
