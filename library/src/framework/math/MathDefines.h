#pragma once
// Constants shared by the math library and its callers.

// PI in single precision (bit pattern 0x40490FDB).
inline constexpr float PI = 3.1415927f;
// Tolerance of the math self-tests.
inline constexpr float KINDA_SMALL_NUMBER = 1e-4f;

// Degrees to radians.
constexpr float RAD(float degrees) { return degrees * PI / 180.0f; }
