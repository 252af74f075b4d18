#pragma once
// Wrapping of the render-data animators' clocks and angles. Data may hold tiny periods and frames may be long, so the
// wrap is one fmod, never a subtraction loop.

#include <cmath>

// A value above the period comes back into (0, period]; a period of 0 or less (or not a number) leaves it alone.
inline float WrapDownToPeriod(float value, float period)
{
    if (!(period > 0.0f) || !(value > period))
        return value;
    if (!std::isfinite(value))
        return period;
    const float wrapped = std::fmod(value, period);
    return wrapped > 0.0f ? wrapped : period;
}
