#pragma once
// Constants and small helpers shared by the math library and its callers.

#include <climits>

// PI in single precision (bit pattern 0x40490FDB).
inline constexpr float PI = 3.1415927f;
// Tolerance of the math self-tests.
inline constexpr float KINDA_SMALL_NUMBER = 1e-4f;

// Degrees to radians.
constexpr float RAD(float degrees) { return degrees * PI / 180.0f; }

// A wide sum or difference back in the int range, held at its ends: counts and money read from files are added in 64
// bits and stored clamped.
constexpr int ClampToInt(long long value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}
