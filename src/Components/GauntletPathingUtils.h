#pragma once
// The gauntlet mode's fallback destination for path finding: a point just across the nearest navigation boundary
// from a position, far enough in for the object's body, for scripts whose target lies off the navigable area.

#include "framework/math/Vector.h"

class CResourceObject_PathData;
class CScript;
class CWorldObjectBase;

namespace CGauntletPathingUtils
{
// Boundary edges are looked for within this many units of the position on each axis.
constexpr float SearchHalfSize = 100.0f;

// The nearest point n of the boundary edges near q (the earlier edge on a tie), moved on away from q by half the x
// size of the object's physics bounds (0 without physics); q on the boundary gives n itself. False when no edge
// lies near.
bool GetFallbackDestination(const CResourceObject_PathData& pathData, const CWorldObjectBase& object,
                            const C3DVector& q, C2DVector& result);

// Lua "GauntletGetFallbackPathingDestination"(object, x, y, z): the x and y of the fallback point for the pathing
// system's path data, or nothing without an object, path data or a boundary edge near.
int ScriptGetFallbackPathingDestination(CScript* script);
} // namespace CGauntletPathingUtils
