/*
 * Bends the straight line to the next path point upward, at right angles to that line, and works
 * it out again from the owner's position on each call, so the arc flattens as the distance
 * shrinks.
 */
#include "Components/AIGotoModifier_Chopper.h"

#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/core/WorldObjectBase.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS_RECORD(CAIGotoModifier_Chopper, &Class_CAIGotoModifier,
                              return new CAIGotoModifier_Chopper(Class_CObjectBase.GetUniqueObjectName());)

namespace
{
const float SamePoint = 1e-6f;
}

void CAIGotoModifier_Chopper::Update(float, CObjectComponent_AIBrain& brain, const std::vector<C3DVector>& path,
                                     float speed, COutput& out)
{
    const CWorldObjectBase* owner = brain.GetOwner();
    if (path.empty() || !owner)
        return;
    const C3DVector& position = owner->GetPosition();
    const C3DVector toward = path.front() - position;
    const float length = toward.GetMagnitude();
    // The negated comparison also catches a NaN length, which would otherwise reach the division.
    if (!(length > SamePoint))
    {
        out.Target = position;
        out.Speed = 0.0f;
        return;
    }
    const C3DVector n = toward / length;
    // A point 100 ahead on x gives rise 25 and up (0, 0, 1), so the target lies (50, 0, 25) from
    // the owner. For a point straight above or below, rise and up are both zero and the line stays
    // straight.
    const float rise = 0.25f * toward.GetMagnitude2D();
    // The up axis without its part along n.
    const C3DVector up(-n.X * n.Z, -n.Y * n.Z, n.X * n.X + n.Y * n.Y);
    out.Target = position + toward * 0.5f + up * rise;
    out.Speed = std::min(speed, length);
}
