/*
 * Turns nearby converging walkers into a sideways force while passing the goal's speed through.
 * OnBeginPlay must run first, since it finds the avoidance world that both Update and
 * ApplyDynamicAvoidance search; without that world there is no push and no detour. Both share the
 * Obstacles list, so each call replaces what the other left in it.
 */
#include "framework/AI/goals/AISteeringModifier_BipedAvoidance.h"

#include "framework/AI/goals/AIGotoModifier_BipedAvoidance.h"
#include "framework/AI/pathfinding/DynamicAvoidanceWorld.h"
#include "framework/components/GameComponents/GameComponent_PathingSystem.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/core/WorldObjectBase.h"

IMPLEMENT_OBJECT_CLASS(CAISteeringModifier_BipedAvoidance, &Class_CAISteeringModifier)

float GDAForceScale = 5000.0f;

void CAISteeringModifier_BipedAvoidance::OnBeginPlay(CObjectComponent_AIBrain& brain)
{
    CGameComponent_PathingSystem* pathing = CGameComponent_PathingSystem::Find();
    CWorld* world = brain.GetWorld();
    // Held weakly, so every use tests it again; Update does not look for a new world once this one
    // is gone.
    AvoidanceWorld = pathing && world ? pathing->GetDynamicAvoidanceWorld(*world) : nullptr;
}

void CAISteeringModifier_BipedAvoidance::GetConvergingObstacles(const CDynamicAvoidanceWorld& world,
                                                                const CWorldObjectBase& object,
                                                                std::vector<CWorldObjectBase*>& obstacles)
{
    CAIGotoModifier_BipedAvoidance::GetConvergingObstacles(world, object, obstacles);
}

bool CAISteeringModifier_BipedAvoidance::ComputeDetour(const CDynamicAvoidanceWorld* world, C3DVector& detour,
                                                       const CWorldObjectBase& object, const CWorldObjectBase& obstacle,
                                                       const std::vector<C3DVector>& path)
{
    return CAIGotoModifier_BipedAvoidance::ComputeDetour(world, detour, object, obstacle, path);
}

void CAISteeringModifier_BipedAvoidance::Update(COutput& out, float /*dt*/, CWorldObjectBase& object,
                                                CObjectComponent_AIBrain& /*brain*/,
                                                const std::vector<C3DVector>& path, float speed)
{
    out.Force = C3DVector();
    out.UseSteering = false;
    out.UseThrottle = false;
    out.Speed = speed;
    // Set before the early returns, so with no world or no obstacles the caller gets a valid zero
    // force rather than last frame's push.
    out.ApplyForce = true;

    CDynamicAvoidanceWorld* world = AvoidanceWorld.Get();
    if (!world)
        return;
    GetConvergingObstacles(*world, object, Obstacles);
    if (Obstacles.empty())
        return;
    const C3DVector& position = object.GetPosition();
    const C3DVector direction = path.empty() ? C3DVector() : (path.front() - position).GetUnitOrZero();
    // Cross product with the up axis: heading (1, 0, 0) gives (0, -1, 0). An empty path gives a
    // zero vector here, and so no push.
    const C3DVector right = direction ^ C3DVector(0.0f, 0.0f, 1.0f);
    for (const CWorldObjectBase* obstacle : Obstacles)
    {
        if (!obstacle)
            continue;
        const C3DVector away = position - obstacle->GetPosition();
        const float distance = away.GetMagnitude();
        // On the object's own position it lies on neither side; dividing would send NaN to the physics.
        if (!(distance > 0.0f))
            continue;
        // Picks the side of the heading on which the object already stands relative to the
        // obstacle; one straight ahead gives 0 and pushes right.
        const C3DVector push = (right | away) >= 0.0f ? right : -right;
        // At the default scale an obstacle 100 units away adds a force of 50 on level ground, one
        // 50 units away adds 100; several obstacles add up or cancel.
        out.Force += push * (GDAForceScale / distance);
    }
}

bool CAISteeringModifier_BipedAvoidance::ApplyDynamicAvoidance(C3DVector& target, CObjectComponent_AIBrain& brain,
                                                               const std::vector<C3DVector>& path)
{
    CDynamicAvoidanceWorld* world = AvoidanceWorld.Get();
    CWorldObjectBase* owner = brain.GetOwner();
    if (!world || !owner)
        return false;
    GetConvergingObstacles(*world, *owner, Obstacles);
    if (Obstacles.empty() || !Obstacles.front())
        return false;
    C3DVector detour;
    if (!ComputeDetour(world, detour, *owner, *Obstacles.front(), path))
        return false;
    // Written only on success, so a caller's target survives every false return.
    target = detour;
    return true;
}
