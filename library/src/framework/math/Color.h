/*
 * Holds colours as plain channel values, with no clamping and no conversion between the float and
 * byte forms; both start as opaque black.
 */
#pragma once
// Colours: four floats (nominally 0..1) and four bytes (0..255), both red, green, blue, alpha in that order.

#include <cstdint>

class CColor
{
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    CColor() = default;
    CColor(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

    // Channels are compared exactly, so colours that differ only by rounding are unequal, and a
    // NaN channel makes a colour unequal even to itself.
    bool operator==(CColor const& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(CColor const& o) const { return !(*this == o); }
};

class CByteColor
{
public:
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;

    CByteColor() = default;
    CByteColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) : r(red), g(green), b(blue), a(alpha) {}

    bool operator==(CByteColor const& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(CByteColor const& o) const { return !(*this == o); }
};
