#pragma once
// What both avoidance goto modifiers measure of movers and obstacles: their size, their actual motion, the avoidance
// world they meet in, who lies near them, and the two ways around an obstacle.

#include "framework/AI/goals/AIGotoModifier.h"
#include "framework/AI/pathfinding/DynamicAvoidanceWorld.h"
#include "framework/core/SharedObject.h"
#include "framework/math/Vector.h"

#include <vector>

class CObjectComponent_AIBrain;
class CWorldObjectBase;

namespace AIAvoidance
{
// Half the planar diagonal of the physics bounds; 75 without a physics component or without known bounds.
float ObjectRadius(const CWorldObjectBase& object);
// The physics component's measured velocity; zero without one (a standing obstacle).
C3DVector MeasuredVelocity(const CWorldObjectBase& object);
// The avoidance world of the brain's world, or null (no owner, world, pathing system or avoidance world yet).
CDynamicAvoidanceWorld* FindAvoidanceWorld(const CObjectComponent_AIBrain& brain);
// The avoidance world a modifier works in. The pathing system makes it after the world's objects were activated, so
// it is looked up again on use until found.
class CAvoidanceWorldLink
{
public:
    void Find(const CObjectComponent_AIBrain& brain) { World = FindAvoidanceWorld(brain); }
    CDynamicAvoidanceWorld* Get(const CObjectComponent_AIBrain& brain)
    {
        if (!World)
            Find(brain);
        return World.Get();
    }
    const CDynamicAvoidanceWorld* Known() const { return World.Get(); }

private:
    CWeakPointer<CDynamicAvoidanceWorld> World;
};

// Heads for path[0] at the speed; false, holding the owner's place, when there is no owner or no point.
bool HeadForFirstPoint(const CObjectComponent_AIBrain& brain, const std::vector<C3DVector>& path, float speed,
                       CAIGotoModifier::COutput& out);

// Replaces found with the registered objects within radius of the position (planar), taking no scratch memory.
void ObjectsInRadius(const CDynamicAvoidanceWorld& world, const C3DVector& position, float radius,
                     std::vector<CWorldObjectBase*>& found);
// The same answer from a plain list of movers, each tested as the avoidance world's grid tests its own.
void ObjectsInRadius(const std::vector<CWorldObjectBase*>& movers, const C3DVector& position, float radius,
                     std::vector<CWorldObjectBase*>& found);

// The two points beside an obstacle, clear of both bodies by 20, how well each fits the mover's heading and whether
// the way to each is free of walls.
struct CDetourSides
{
    C3DVector Right;
    C3DVector Left;
    float RightFit = 0.0f;
    float LeftFit = 0.0f;
    bool RightClear = true;
    bool LeftClear = true;
};
// Without an avoidance world or its path data both sides count as clear.
CDetourSides MeasureDetourSides(const CDynamicAvoidanceWorld* world, const CWorldObjectBase& object,
                                const CWorldObjectBase& obstacle);
// A line from the mover to each side: green when clear, red when blocked.
void DrawDetourSides(const CWorldObjectBase& object, const CDetourSides& sides);
} // namespace AIAvoidance
