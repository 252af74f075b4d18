/*
 * Steers a car around what it is about to run into, or slows it down. Each Update heads for the
 * path's first point, collects the obstacles the car would reach soon and tries to pass the first
 * of them. Success stores a direction and restarts the timer; while the timer runs, the target is
 * rebuilt each frame from the car's current position, so the aim moves along with the car. Slowing
 * changes only the speed, so it can combine with a detour still in force.
 */
#include "framework/AI/goals/AIGotoModifier_VehicleAvoidance.h"

#include "framework/AI/pathfinding/DynamicAvoidanceWorld.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/DebugRender.h"
#include "framework/math/Color.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(CAIGotoModifier_VehicleAvoidance, &Class_CAIGotoModifier)

namespace
{
// Obstacles reached later than this are left alone.
constexpr float ConvergeWithin = 3.0f;
// An obstacle must lie at least this much along the car's motion (cosine) to count.
constexpr float AheadCosine = 0.2f;
constexpr float DetourHold = 1.0f;
constexpr float DetourLookAhead = 5.0f;
} // namespace

void CAIGotoModifier_VehicleAvoidance::OnActivate(CObjectComponent_AIBrain& brain)
{
    AvoidanceTimer = 0.0f;
    AvoidanceWorld.Find(brain);
}

bool CAIGotoModifier_VehicleAvoidance::AreEntitiesConverging(const CWorldObjectBase& object,
                                                             const CWorldObjectBase& other, float& time)
{
    const C3DVector d = other.GetPosition() - object.GetPosition();
    const float dist = d.GetMagnitude();
    const C3DVector va = AIAvoidance::MeasuredVelocity(object);
    const float sa = va.GetMagnitude();
    // Only the size of the other's velocity counts, so the closing speed below treats it as
    // driving the same way.
    const float sb = AIAvoidance::MeasuredVelocity(other).GetMagnitude();
    // Also keeps the divisions below away from zero.
    if (!(sa > sb) || !(dist > 0.0f))
        return false;
    // A cosine of 0.2 is about 78 degrees to either side of the car's motion.
    if (((d / dist) | (va / sa)) < AheadCosine)
        return false;
    // With 300 between centres, radii of 50 each and speeds of 150 and 50, this is (300 - 100) /
    // 100 = 2 s, which counts. Overlapping bodies give a negative time and count too.
    time = (dist - AIAvoidance::ObjectRadius(object) - AIAvoidance::ObjectRadius(other)) / (sa - sb);
    return time < ConvergeWithin;
}

void CAIGotoModifier_VehicleAvoidance::GetConvergingObstacles(const CDynamicAvoidanceWorld& world,
                                                              const CWorldObjectBase& object,
                                                              std::vector<CWorldObjectBase*>& obstacles,
                                                              std::vector<float>& times)
{
    const float radius = AIAvoidance::MeasuredVelocity(object).GetMagnitude();
    AIAvoidance::ObjectsInRadius(world, object.GetPosition(), radius, obstacles);
    auto kept = obstacles.begin();
    for (CWorldObjectBase* other : obstacles)
    {
        float time = 0.0f;
        if (other == &object || !AreEntitiesConverging(object, *other, time))
            continue;
        *kept++ = other;
        // Appended in step with the kept obstacles, so the two lists match by index only if the
        // caller passes times in empty.
        times.push_back(time);
    }
    obstacles.erase(kept, obstacles.end());
}

bool CAIGotoModifier_VehicleAvoidance::ComputeDetour(C3DVector& detour, const CWorldObjectBase& object,
                                                     const CWorldObjectBase& obstacle,
                                                     const std::vector<C3DVector>& path) const
{
    // This value stands when the method returns false, so the caller is left heading along its
    // path.
    detour = path.empty() ? object.GetPosition() : path.front();
    const AIAvoidance::CDetourSides sides = AIAvoidance::MeasureDetourSides(AvoidanceWorld.Known(), object, obstacle);
    // Shown whatever the debug switches say.
    AIAvoidance::DrawDetourSides(object, sides);
    // Only the better-fitting side is tested for walls; the other is not tried even when it is
    // clear. Equal fits choose the left.
    const bool right = sides.RightFit > sides.LeftFit;
    if (right ? !sides.RightClear : !sides.LeftClear)
        return false;
    detour = right ? sides.Right : sides.Left;
    return true;
}

bool CAIGotoModifier_VehicleAvoidance::ApplyDynamicAvoidance(COutput& out, float speed,
                                                             CObjectComponent_AIBrain& brain,
                                                             const std::vector<C3DVector>& path)
{
    CWorldObjectBase* owner = brain.GetOwner();
    CDynamicAvoidanceWorld* world = AvoidanceWorld.Get(brain);
    if (!owner || !world || path.empty())
        return false;
    // The call below appends to this list but empties Obstacles itself; without the clear, times
    // would pile up frame after frame.
    Times.clear();
    GetConvergingObstacles(*world, *owner, Obstacles, Times);
    if (Obstacles.empty())
        return false;
    const CWorldObjectBase& obstacle = *Obstacles.front();
    if (ComputeDetour(out.Target, *owner, obstacle, path))
        return true;
    // The dot product is the part of the obstacle's velocity that lies along the car's way. An
    // obstacle doing 80 at 60 degrees to it gives 40, so a requested speed of 100 drops to 40; a
    // standing one gives 0.
    const C3DVector way = (path.front() - owner->GetPosition()).GetUnitOrZero();
    out.Speed = std::min(speed, way | AIAvoidance::MeasuredVelocity(obstacle));
    CDebugRender::DrawLine(owner->GetPosition(), obstacle.GetPosition(), CColor(0.0f, 0.0f, 1.0f, 1.0f), false,
                           nullptr);
    // Slowing is not a detour: false makes the caller count the timer down instead of restarting
    // it.
    return false;
}

void CAIGotoModifier_VehicleAvoidance::Update(float dt, CObjectComponent_AIBrain& brain,
                                              const std::vector<C3DVector>& path, float speed, COutput& out)
{
    if (!AIAvoidance::HeadForFirstPoint(brain, path, speed, out))
        return;
    CWorldObjectBase* owner = brain.GetOwner();
    if (ApplyDynamicAvoidance(out, speed, brain, path))
    {
        AvoidanceTimer = DetourHold;
        // The direction is kept rather than the point, because the car may pass a fixed point
        // before the second is over.
        DetourDirection = (out.Target - owner->GetPosition()).GetUnitOrZero();
    }
    else
    {
        AvoidanceTimer -= dt;
    }
    // This also replaces the point found in this very frame. At a measured speed of 200 the target
    // lies 1000 ahead; at a standstill it is the car's own position.
    if (AvoidanceTimer > 0.0f)
        out.Target = owner->GetPosition() +
                     DetourDirection * (AIAvoidance::MeasuredVelocity(*owner).GetMagnitude() * DetourLookAhead);
}
