#pragma once
// Keeps the goal's speed and pushes a walker sideways, away from walkers on a collision course.

#include "framework/AI/goals/AISteeringModifier.h"
#include "framework/AI/pathfinding/DynamicAvoidanceWorld.h"
#include "framework/core/SharedObject.h"

// Scales the sideways push; the push falls off with the distance to the obstacle.
extern float GDAForceScale;

class CAISteeringModifier_BipedAvoidance : public CAISteeringModifier
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAISteeringModifier_BipedAvoidance(const CIndexedString& name) : CAISteeringModifier(name) {}

    void OnBeginPlay(CObjectComponent_AIBrain& brain) override;
    // An obstacle on the object's own position has no side and is skipped.
    void Update(COutput& out, float dt, CWorldObjectBase& object, CObjectComponent_AIBrain& brain,
                const std::vector<C3DVector>& path, float speed) override;
    // A point beside the first converging obstacle of the brain's owner; not part of the update.
    bool ApplyDynamicAvoidance(C3DVector& target, CObjectComponent_AIBrain& brain, const std::vector<C3DVector>& path);

    CDynamicAvoidanceWorld* GetAvoidanceWorld() const { return AvoidanceWorld.Get(); }

protected:
    // The walkers ahead on a collision course, and a way around one: the biped avoidance goto modifier's answers
    // (virtual so that tests can stand in).
    virtual void GetConvergingObstacles(const CDynamicAvoidanceWorld& world, const CWorldObjectBase& object,
                                        std::vector<CWorldObjectBase*>& obstacles);
    virtual bool ComputeDetour(const CDynamicAvoidanceWorld* world, C3DVector& detour, const CWorldObjectBase& object,
                               const CWorldObjectBase& obstacle, const std::vector<C3DVector>& path);

private:
    CWeakPointer<CDynamicAvoidanceWorld> AvoidanceWorld;
    // Reused every frame so the search allocates only while the list grows.
    std::vector<CWorldObjectBase*> Obstacles;
};

DECLARE_OBJECT_CLASS_RECORD(CAISteeringModifier_BipedAvoidance)
