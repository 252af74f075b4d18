#pragma once
// Keeps a car from running into the movers it is catching up with: it steers past the first of them on the side
// that best fits its heading, or, when that side is walled off, slows to the obstacle's speed along its way. A
// detour stays in force for a second, aimed five seconds ahead along it.

#include "framework/AI/goals/AIAvoidance.h"
#include "framework/AI/goals/AIGotoModifier.h"

class CWorldObjectBase;

class CAIGotoModifier_VehicleAvoidance : public CAIGotoModifier
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGotoModifier_VehicleAvoidance(const CIndexedString& name) : CAIGotoModifier(name) {}

    void OnActivate(CObjectComponent_AIBrain& brain) override;
    void Update(float dt, CObjectComponent_AIBrain& brain, const std::vector<C3DVector>& path, float speed,
                COutput& out) override;

    // Whether the object, faster than the other and moving toward it, reaches it within 3 s; time gets the seconds
    // until the two bodies touch (negative when they overlap already). An other at the object's own position is
    // never converging.
    static bool AreEntitiesConverging(const CWorldObjectBase& object, const CWorldObjectBase& other, float& time);
    // The objects within a second's travel that the object converges on, and their times (appended; only the
    // obstacle list is emptied first).
    static void GetConvergingObstacles(const CDynamicAvoidanceWorld& world, const CWorldObjectBase& object,
                                       std::vector<CWorldObjectBase*>& obstacles, std::vector<float>& times);
    // The point beside the obstacle on the side that fits the heading better, when the way there is clear; false
    // (detour left at path[0]) when it is not.
    bool ComputeDetour(C3DVector& detour, const CWorldObjectBase& object, const CWorldObjectBase& obstacle,
                       const std::vector<C3DVector>& path) const;
    // True with out.Target at a detour; false with out.Speed lowered to the first obstacle's speed along the path
    // when there is an obstacle but no detour.
    bool ApplyDynamicAvoidance(COutput& out, float speed, CObjectComponent_AIBrain& brain,
                               const std::vector<C3DVector>& path);

    float GetAvoidanceTimer() const { return AvoidanceTimer; }
    const C3DVector& GetDetourDirection() const { return DetourDirection; }

private:
    AIAvoidance::CAvoidanceWorldLink AvoidanceWorld;
    float AvoidanceTimer = 0.0f;
    C3DVector DetourDirection;
    // Reused every frame.
    std::vector<CWorldObjectBase*> Obstacles;
    std::vector<float> Times;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGotoModifier_VehicleAvoidance)
