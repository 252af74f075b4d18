#pragma once
// Path helpers shared by the movement goals and modifiers.

#include "framework/math/Vector.h"

#include <vector>

namespace CAIPathUtils
{
// The planar direction (z = 0) in which the path leads away from position, averaged over about distance units: each
// point's direction from position weighs by its share of the covered length, the point that crosses distance only by
// the part that fits. Zero for an empty path or directions that cancel. A point on the position has no direction and
// is skipped.
C3DVector GetAveragePathDirection(const C3DVector& position, const std::vector<C3DVector>& path, float distance);
} // namespace CAIPathUtils
