#pragma once
// Constants the tests of orientations share.

#include <cmath>

// The sine and cosine of 45 degrees: the parts of a quarter turn's half-angle quaternion.
inline const float Half = std::sqrt(0.5f);
