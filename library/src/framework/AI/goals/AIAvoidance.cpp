/*
 * Supplies the geometry for steering round other objects. Sizes and velocities come from the
 * physics component, with fallbacks when it is absent, so callers need no checks of their own. The
 * neighbour search has two forms, one asking the avoidance world and one scanning a plain list.
 * The detour measurement builds on the object radius, and its result can be passed on to the
 * drawing function. Nothing here keeps state between calls.
 */
#include "framework/AI/goals/AIAvoidance.h"

#include "framework/AI/pathfinding/DynamicAvoidanceWorld.h"
#include "framework/components/GameComponents/GameComponent_PathingSystem.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/DebugRender.h"
#include "framework/math/Color.h"

#include <cmath>

namespace AIAvoidance
{
namespace
{
constexpr float DefaultRadius = 75.0f;
constexpr float Clearance = 20.0f;
} // namespace

float ObjectRadius(const CWorldObjectBase& object)
{
    const CObjectComponent_Physics* physics = object.GetPhysicsComponent();
    if (!physics)
        return DefaultRadius;
    const C3DBox& bounds = physics->GetBounds();
    // A component without an element has no size to go by.
    if (!bounds.Valid)
        return DefaultRadius;
    // Height is left out: a Size of 60 by 80 has a diagonal of 100 and gives a radius of 50.
    return std::sqrt(bounds.Size.X * bounds.Size.X + bounds.Size.Y * bounds.Size.Y) * 0.5f;
}

C3DVector MeasuredVelocity(const CWorldObjectBase& object)
{
    const CObjectComponent_Physics* physics = object.GetPhysicsComponent();
    return physics ? physics->GetCurrentVelocity() : C3DVector();
}

CDynamicAvoidanceWorld* FindAvoidanceWorld(const CObjectComponent_AIBrain& brain)
{
    CWorldObjectBase* owner = brain.GetOwner();
    CWorld* world = owner ? owner->GetWorld() : nullptr;
    // The pathing system is looked up only once the brain has an owner placed in a world, since
    // that world selects the avoidance world.
    CGameComponent_PathingSystem* pathing = world ? CGameComponent_PathingSystem::Find() : nullptr;
    return pathing ? pathing->GetDynamicAvoidanceWorld(*world) : nullptr;
}

bool HeadForFirstPoint(const CObjectComponent_AIBrain& brain, const std::vector<C3DVector>& path, float speed,
                       CAIGotoModifier::COutput& out)
{
    const CWorldObjectBase* owner = brain.GetOwner();
    // Speed is set even when the call fails. Without an owner Target keeps whatever the caller had
    // in it.
    out.Speed = speed;
    if (owner && !path.empty())
    {
        out.Target = path.front();
        return true;
    }
    if (owner)
        out.Target = owner->GetPosition();
    return false;
}

void ObjectsInRadius(const CDynamicAvoidanceWorld& world, const C3DVector& position, float radius,
                     std::vector<CWorldObjectBase*>& found)
{
    world.GetObjectsInRadius(position, radius, found);
}

void ObjectsInRadius(const std::vector<CWorldObjectBase*>& movers, const C3DVector& position, float radius,
                     std::vector<CWorldObjectBase*>& found)
{
    found.clear();
    for (CWorldObjectBase* mover : movers)
    {
        if (!mover)
            continue;
        const C3DBox& bounds = mover->GetBounds();
        // The mover's own size widens the search: with radius 100 and a bounding radius of 30, a
        // centre 120 away is found, while one exactly 130 away is not.
        const float reach = radius + bounds.GetBoundingRadius();
        const float dx = bounds.Centre.X - position.X;
        const float dy = bounds.Centre.Y - position.Y;
        if (reach * reach > dx * dx + dy * dy)
            found.push_back(mover);
    }
}

CDetourSides MeasureDetourSides(const CDynamicAvoidanceWorld* world, const CWorldObjectBase& object,
                                const CWorldObjectBase& obstacle)
{
    // Two bodies of the default radius give 75 + 75 + 20 = 170.
    const float clearance = ObjectRadius(object) + ObjectRadius(obstacle) + Clearance;
    const C3DVector& at = object.GetPosition();
    const C3DVector forward = object.GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f));
    // A cross product with the Z axis has no Z part, so both side points stay at the obstacle's
    // height.
    const C3DVector right = forward ^ C3DVector(0.0f, 0.0f, 1.0f);
    CDetourSides sides;
    sides.Right = obstacle.GetPosition() + right * clearance;
    sides.Left = obstacle.GetPosition() - right * clearance;
    // The fit is the cosine between heading and side point: near 1 ahead, 0 abeam, negative
    // behind.
    sides.RightFit = forward | (sides.Right - at).GetUnitOrZero();
    sides.LeftFit = forward | (sides.Left - at).GetUnitOrZero();
    if (const CResourceObject_PathData* pathData = world ? world->GetPathData() : nullptr)
    {
        // A hit means blocked, hence the negation.
        sides.RightClear = !pathData->BoundaryRayCast(at, sides.Right, clearance * 0.5f, false);
        sides.LeftClear = !pathData->BoundaryRayCast(at, sides.Left, clearance * 0.5f, false);
    }
    return sides;
}

void DrawDetourSides(const CWorldObjectBase& object, const CDetourSides& sides)
{
    const CColor clear(0.0f, 1.0f, 0.0f, 1.0f);
    const CColor blocked(1.0f, 0.0f, 0.0f, 1.0f);
    CDebugRender::DrawLine(object.GetPosition(), sides.Right, sides.RightClear ? clear : blocked, false, nullptr);
    CDebugRender::DrawLine(object.GetPosition(), sides.Left, sides.LeftClear ? clear : blocked, false, nullptr);
}
} // namespace AIAvoidance
