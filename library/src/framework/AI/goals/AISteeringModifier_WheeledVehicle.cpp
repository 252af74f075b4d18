/*
 * Drives a car by steering and throttle. Each update gathers the converging obstacles, turns the
 * heading error into a steering command, shifts and clamps that command for the obstacles, then
 * derives a speed from the bend and a throttle from the speed still lacking. The order matters:
 * ApplyObstacleAvoidance adds to out.Steering, so the controller's value must be there first. The
 * avoidance world is held weakly and fetched on activation, then again from Update whenever it is
 * absent.
 */
#include "framework/AI/goals/AISteeringModifier_WheeledVehicle.h"

#include "framework/AI/AIDebugFlags.h"
#include "framework/AI/goals/AIGotoModifier_VehicleAvoidance.h"
#include "framework/AI/goals/AIPathUtils.h"
#include "framework/AI/pathfinding/DynamicAvoidanceWorld.h"
#include "framework/AI/pathfinding/ResourceObject_PathData.h"
#include "framework/components/GameComponents/GameComponent_PathingSystem.h"
#include "framework/components/ObjectComponent_AIBrain.h"
#include "framework/components/ObjectComponent_Physics.h"
#include "framework/core/WorldObjectBase.h"
#include "framework/graphics/DebugRender.h"
#include "framework/math/Color.h"
#include "framework/math/MathDefines.h"
#include "framework/math/Quaternion.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(CAISteeringModifier_WheeledVehicle, &Class_CAISteeringModifier)

namespace
{
// Half of the -1 .. 1 steering range.
constexpr float MaxSteering = 0.5f;
constexpr float MinCornerSpeed = 100.0f;
// Seconds of travel at the goal's speed over which the path direction is averaged; at speed 600
// that is 1800 units.
constexpr float LookAheadSeconds = 3.0f;
constexpr float DebugLineStep = 50.0f;

} // namespace

CAISteeringModifier_WheeledVehicle::CAISteeringModifier_WheeledVehicle(const CIndexedString& name)
    : CAISteeringModifier(name), SteeringController(2.0f, 0.8f, 0.2f, PI / 2.0f, -1.0f, 1.0f)
{
}

void CAISteeringModifier_WheeledVehicle::FetchAvoidanceWorld(CObjectComponent_AIBrain& brain)
{
    CGameComponent_PathingSystem* pathing = CGameComponent_PathingSystem::Find();
    // Remembered so that Update retries only where a pathing system was found; without one,
    // nothing is looked up again until the next activation.
    HasPathingSystem = pathing != nullptr;
    CWorld* world = brain.GetWorld();
    AvoidanceWorld = pathing && world ? pathing->GetDynamicAvoidanceWorld(*world) : nullptr;
}

void CAISteeringModifier_WheeledVehicle::OnActivate(CObjectComponent_AIBrain& brain)
{
    FetchAvoidanceWorld(brain);
}

void CAISteeringModifier_WheeledVehicle::GetConvergingObstacles(const CDynamicAvoidanceWorld& world,
                                                                const CWorldObjectBase& object,
                                                                std::vector<CWorldObjectBase*>& obstacles,
                                                                std::vector<float>& times)
{
    times.clear();
    CAIGotoModifier_VehicleAvoidance::GetConvergingObstacles(world, object, obstacles, times);
}

void CAISteeringModifier_WheeledVehicle::DrawText(const CWorldObjectBase& object, const CString& text, float r,
                                                  float g, float b)
{
    CDebugRender::Draw3DText(text, object.GetPosition() + C3DVector(0.0f, 0.0f, DebugTextHeight), 1.0f,
                             CColor(r, g, b, 1.0f), nullptr);
    // Stacks the next line above this one; Update resets the height each frame, otherwise the text
    // would climb without end.
    DebugTextHeight += DebugLineStep;
}

void CAISteeringModifier_WheeledVehicle::Update(COutput& out, float dt, CWorldObjectBase& object,
                                                CObjectComponent_AIBrain& brain, const std::vector<C3DVector>& path,
                                                float speed)
{
    // The avoidance world may be made after this modifier was activated.
    if (HasPathingSystem && !AvoidanceWorld.Get())
        FetchAvoidanceWorld(brain);
    DebugTextHeight = DebugLineStep;

    // Emptied first because the search is skipped without a world or an owner, and last frame's
    // obstacles would then still steer the car.
    Obstacles.clear();
    Times.clear();
    CWorldObjectBase* owner = brain.GetOwner();
    if (CDynamicAvoidanceWorld* world = AvoidanceWorld.Get(); world && owner)
        GetConvergingObstacles(*world, *owner, Obstacles, Times);
    // One time per obstacle, whatever the search left behind.
    Times.resize(Obstacles.size(), 0.0f);

    const C3DVector& position = object.GetPosition();
    const C3DVector target = path.empty() ? position : path.front();
    // Flattened to the ground plane, so a point above or below the car does not change the heading
    // error.
    const C3DVector direction = C3DVector(target.X - position.X, target.Y - position.Y, 0.0f).GetUnitOrZero();
    const CEulerRotation desired = direction.ToEuler();
    const C3DVector ahead = CAIPathUtils::GetAveragePathDirection(position, path, speed * LookAheadSeconds);
    const CObjectComponent_Physics* physics = object.GetPhysicsComponent();
    const C3DVector measured = physics ? physics->GetCurrentVelocity() : C3DVector();
    // Speed along the car's own nose: sideways sliding counts for nothing, and rolling backwards
    // is negative, which raises the throttle below.
    const float forwardSpeed = object.GetRotation().RotateVector(C3DVector(1.0f, 0.0f, 0.0f)) | measured;
    const CEulerRotation diff = Difference(desired, CurrentRotation(object));

    const float steer = SteeringController.Update(diff.Yaw, dt);
    if (GDrawDADebug)
    {
        const CPIDController& c = SteeringController;
        DrawText(object,
                 CString::Printf("P:%.3fx%.3f I:%.3fx%.3f D:%.3fx%.3f error:%.3f", c.Error, c.ProportionalGain,
                                 c.Integral, c.IntegralTime, c.ErrorChange, c.DerivativeTime, c.PreviousError),
                 0.1f, 0.5f, 0.2f);
    }
    out.Steering = steer;
    out.UseSteering = true;

    ApplyObstacleAvoidance(out, dt, object, brain, direction, Obstacles, Times, speed);

    // Sharp bends and a path that turns back slow the car, never below a crawl.
    const float factor = std::min(std::fabs(diff.Yaw) / (PI / 2.0f), 1.0f);
    // A heading error of PI / 4 gives a factor of 0.5, so a goal speed of 800 becomes 400.
    const float cornerSpeed = std::max((1.0f - factor) * speed, MinCornerSpeed);
    // The dot product compares the averaged path with the way to the next point: 1 on a straight,
    // 0.5 for a 60 degree bend, which cuts 400 to 200. It is negative when the path turns back,
    // and the floor then applies.
    const float desiredSpeed = std::max(cornerSpeed * (ahead | direction), MinCornerSpeed);
    out.Speed = desiredSpeed;
    // Proportional to the missing speed: 50 units short gives 0.5, 100 or more gives full
    // throttle. At or above the desired speed it is 0 and the car merely coasts.
    out.Throttle = std::clamp((desiredSpeed - forwardSpeed) * 0.01f, 0.0f, 1.0f);
    out.UseThrottle = true;
    if (GDrawDADebug)
        DrawText(object, CString("speed:") + CString::Printf("%f", cornerSpeed) + " cornering:" +
                             CString::Printf("%f", desiredSpeed - cornerSpeed),
                 1.0f, 0.5f, 0.0f);
}

void CAISteeringModifier_WheeledVehicle::ApplyObstacleAvoidance(COutput& out, float dt, CWorldObjectBase& object,
                                                                CObjectComponent_AIBrain& /*brain*/,
                                                                const C3DVector& direction,
                                                                const std::vector<CWorldObjectBase*>& obstacles,
                                                                const std::vector<float>& times, float /*speed*/)
{
    float adjust = 0.0f;
    const C3DVector right = direction ^ C3DVector(0.0f, 0.0f, 1.0f);
    // Callers may pass lists of unequal length; only obstacles that have a time are used.
    const size_t count = std::min(obstacles.size(), times.size());
    for (size_t i = 0; i < count; ++i)
    {
        if (!obstacles[i])
            continue;
        const C3DVector offset = obstacles[i]->GetPosition() - object.GetPosition();
        const float distance = offset.GetMagnitude();
        // On the object's own position it lies on neither side; dividing would put NaN into the steering.
        if (!(distance > 0.0f))
            continue;
        // The sideways share of the direction to the obstacle: 0 straight ahead, near 1 or -1
        // directly to the right or left.
        const float side = right | (offset / distance);
        // An obstacle straight ahead and 1 second away gives 1 * 10 * 3 = 30; at side 0.5 and 2
        // seconds it gives 0.5 * 10 * 2 = 10. Times up to 3 seconds keep the last factor at 1 or
        // more, so the push does not change sign.
        const float push = (side > 0.0f ? 1.0f - side : 1.0f + side) * 10.0f * (4.0f - times[i]);
        // Positive steering turns toward larger yaw, away from an obstacle on the right. One
        // exactly ahead counts as being on the left, so the car still picks a side.
        adjust += side > 0.0f ? push : -push;
    }
    if (GDrawDADebug && std::fabs(adjust) > 1e-4f)
        DrawText(object, CString("steering adjust ") + CString::Printf("%f", adjust), 0.0f, 0.2f, 1.0f);
    // The push is scaled by the frame time: 10 at dt 0.02 moves the steering by 0.2. The clamp
    // runs even with no obstacles, so it also limits the plain controller command from Update.
    out.Steering = std::clamp(out.Steering + adjust * dt, -MaxSteering, MaxSteering);
    if (GDrawDADebug && std::fabs(adjust) > 1e-5f)
        DrawText(object, CString::Printf("av:%.3f", adjust), 0.0f, 0.5f, 1.0f);
}

void CAISteeringModifier_WheeledVehicle::ApplyBoundaryAvoidance(COutput& out, float /*dt*/, CWorldObjectBase& object,
                                                                CObjectComponent_AIBrain& /*brain*/,
                                                                const C3DVector& direction, float speed)
{
    CDynamicAvoidanceWorld* world = AvoidanceWorld.Get();
    CResourceObject_PathData* pathData = world ? world->GetPathData() : nullptr;
    if (!pathData)
        return;
    const C3DVector& position = object.GetPosition();
    float hit = 1.0f;
    // The ray reaches as far as the car travels in half a second, which assumes a direction of
    // unit length. Without a hit the output speed stays as it was.
    if (!pathData->BoundaryRayCast(position, position + direction * speed * 0.5f, pathData->GetEntityRadius(), hit,
                                   true))
        return;
    // Scales with how far along the ray the hit lies: halfway gives 0.25 + 0.375 = 0.625 of the
    // speed, and a hit at the very start still leaves a quarter.
    out.Speed = speed * (0.25f + 0.75f * hit);
    if (GDrawDADebug)
        DrawText(object, CString("slow down ") + CString::Printf("%f", out.Speed), 1.0f, 0.2f, 0.0f);
}
