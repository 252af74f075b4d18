#pragma once
// Keeps walking characters from running into each other: of two on a collision course the faster keeps going and
// asks the slower to give way through its brain's "SlowdownRequest"; the one that keeps going walks around the first
// obstacle, and the detour stays in force for a second.

#include "framework/AI/goals/AIAvoidance.h"
#include "framework/AI/goals/AIGotoModifier.h"

class CWorldObjectBase;

class CAIGotoModifier_BipedAvoidance : public CAIGotoModifier
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGotoModifier_BipedAvoidance(const CIndexedString& name) : CAIGotoModifier(name) {}

    void OnActivate(CObjectComponent_AIBrain& brain) override;
    void Update(float dt, CObjectComponent_AIBrain& brain, const std::vector<C3DVector>& path, float speed,
                COutput& out) override;

    // Whether the two bodies, each carried on at its measured velocity for the time the object needs to cover half
    // the distance (at 50 or more per second), come within 20 of touching.
    static bool AreEntitiesConverging(const CWorldObjectBase& object, const CWorldObjectBase& other);
    // The objects within a second's travel, ahead of the object's heading, that it converges on.
    static void GetConvergingObstacles(const CDynamicAvoidanceWorld& world, const CWorldObjectBase& object,
                                       std::vector<CWorldObjectBase*>& obstacles);
    // The same, looking through a plain list of movers instead of the world's grid.
    static void GetConvergingObstacles(const std::vector<CWorldObjectBase*>& movers, const CWorldObjectBase& object,
                                       std::vector<CWorldObjectBase*>& obstacles);
    // The point beside the obstacle on the side that fits the heading better, walls or not; always true. The world
    // may be null.
    static bool ComputeDetour(const CDynamicAvoidanceWorld* world, C3DVector& detour, const CWorldObjectBase& object,
                              const CWorldObjectBase& obstacle, const std::vector<C3DVector>& path);
    // Settles who gives way through "SlowdownRequest"; true with detour set when this mover keeps going around an
    // obstacle. A brain without the property never detours.
    bool ApplyDynamicAvoidance(C3DVector& detour, CObjectComponent_AIBrain& brain,
                               const std::vector<C3DVector>& path);

    // Neighbours come from this list of movers rather than from the avoidance world (null: the world again); the
    // list must outlive the modifier's use of it. Detours still test the world's walls.
    void SetMoverList(const std::vector<CWorldObjectBase*>* movers) { Movers = movers; }

    float GetAvoidanceTimer() const { return AvoidanceTimer; }
    const C3DVector& GetDetourPoint() const { return DetourPoint; }

private:
    // Keeps of the candidates those ahead of the object's heading that it converges on.
    static void KeepConverging(const CWorldObjectBase& object, std::vector<CWorldObjectBase*>& obstacles);

    AIAvoidance::CAvoidanceWorldLink AvoidanceWorld;
    const std::vector<CWorldObjectBase*>* Movers = nullptr;
    float AvoidanceTimer = 0.0f;
    C3DVector DetourPoint;
    // Reused every frame.
    std::vector<CWorldObjectBase*> Obstacles;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGotoModifier_BipedAvoidance)
