#pragma once
// Drives a car: a PID controller turns the heading error into steering, cars about to run into others steer aside,
// and the bend ahead sets the desired speed and from it the throttle. It neither brakes nor reverses.

#include "framework/AI/goals/AISteeringModifier.h"
#include "framework/AI/goals/PIDController.h"
#include "framework/AI/pathfinding/DynamicAvoidanceWorld.h"
#include "framework/core/SharedObject.h"

class CAISteeringModifier_WheeledVehicle : public CAISteeringModifier
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAISteeringModifier_WheeledVehicle(const CIndexedString& name);

    void OnActivate(CObjectComponent_AIBrain& brain) override;
    void Update(COutput& out, float dt, CWorldObjectBase& object, CObjectComponent_AIBrain& brain,
                const std::vector<C3DVector>& path, float speed) override;

    // Pushes the steering away from each obstacle, harder the straighter ahead and the sooner it is met (times in
    // seconds, one per obstacle), then holds it within half lock. An obstacle on the object's own position has no side
    // and is skipped.
    void ApplyObstacleAvoidance(COutput& out, float dt, CWorldObjectBase& object, CObjectComponent_AIBrain& brain,
                                const C3DVector& direction, const std::vector<CWorldObjectBase*>& obstacles,
                                const std::vector<float>& times, float speed);
    // Slows down when the boundary lies within half a second ahead; not part of the update.
    void ApplyBoundaryAvoidance(COutput& out, float dt, CWorldObjectBase& object, CObjectComponent_AIBrain& brain,
                                const C3DVector& direction, float speed);

    CDynamicAvoidanceWorld* GetAvoidanceWorld() const { return AvoidanceWorld.Get(); }

    CPIDController SteeringController;

protected:
    // The objects the car will come too close to within 3 seconds, with the time until then: the vehicle avoidance
    // goto modifier's answer (virtual so that tests can stand in).
    virtual void GetConvergingObstacles(const CDynamicAvoidanceWorld& world, const CWorldObjectBase& object,
                                        std::vector<CWorldObjectBase*>& obstacles, std::vector<float>& times);

private:
    void FetchAvoidanceWorld(CObjectComponent_AIBrain& brain);
    void DrawText(const CWorldObjectBase& object, const CString& text, float r, float g, float b);

    bool HasPathingSystem = false;
    CWeakPointer<CDynamicAvoidanceWorld> AvoidanceWorld;
    // Reused every frame so the search allocates only while the lists grow.
    std::vector<CWorldObjectBase*> Obstacles;
    std::vector<float> Times;
};

DECLARE_OBJECT_CLASS_RECORD(CAISteeringModifier_WheeledVehicle)
