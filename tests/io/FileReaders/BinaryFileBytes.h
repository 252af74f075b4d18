#pragma once
// Bytes of binary files for the reader tests, built in code: little-endian unless the format is big-endian.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class CFileBytes
{
public:
    CFileBytes& Text(const char* text)
    {
        Data.insert(Data.end(), text, text + std::strlen(text));
        return *this;
    }
    CFileBytes& U8(uint8_t value)
    {
        Data.push_back(value);
        return *this;
    }
    CFileBytes& U16(uint16_t value) { return U8(static_cast<uint8_t>(value)).U8(static_cast<uint8_t>(value >> 8)); }
    CFileBytes& U32(uint32_t value)
    {
        return U16(static_cast<uint16_t>(value)).U16(static_cast<uint16_t>(value >> 16));
    }
    CFileBytes& F32(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return U32(bits);
    }
    CFileBytes& Vec(float x, float y, float z) { return F32(x).F32(y).F32(z); }
    // Each character as one 16-bit unit, then a zero unit.
    CFileBytes& WideZ(const char* text)
    {
        for (const char* c = text; *c; ++c)
            U16(static_cast<uint8_t>(*c));
        return U16(0);
    }
    CFileBytes& Raw(const std::vector<uint8_t>& bytes)
    {
        Data.insert(Data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    CFileBytes& Zeros(size_t count)
    {
        Data.resize(Data.size() + count, 0);
        return *this;
    }

    std::vector<uint8_t> Data;
};

// Big-endian values, for the formats that store them so.
inline void PutU16BE(std::vector<uint8_t>& bytes, uint32_t value)
{
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value));
}

inline void PutU32BE(std::vector<uint8_t>& bytes, uint32_t value)
{
    PutU16BE(bytes, value >> 16);
    PutU16BE(bytes, value & 0xFFFF);
}

// Overwrites the two bytes at the offset.
inline void SetU16BE(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

// An uncompressed 24-bit TGA image, top row first, every pixel grey of the level its index in greys gives (the last
// level repeats).
inline std::vector<uint8_t> GreyTga(uint16_t width, uint16_t height, const std::vector<uint8_t>& greys = {0})
{
    CFileBytes bytes;
    bytes.U8(0).U8(0).U8(2).Zeros(5).U16(0).U16(0).U16(width).U16(height).U8(24).U8(0x20);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i)
    {
        const uint8_t grey = greys[i < greys.size() ? i : greys.size() - 1];
        bytes.U8(grey).U8(grey).U8(grey);
    }
    return bytes.Data;
}
