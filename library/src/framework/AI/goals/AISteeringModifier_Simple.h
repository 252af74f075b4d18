#pragma once
// Turns the facing toward the next point at a limited rate and asks for the goal's speed.

#include "framework/AI/goals/AISteeringModifier.h"

class CAISteeringModifier_Simple : public CAISteeringModifier
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAISteeringModifier_Simple(const CIndexedString& name) : CAISteeringModifier(name) {}

    // "TurnSpeed" (degrees per second, 1 rad/s without it) and "FaceMovementDirection" are read from the brain on
    // each update: a property replaced by one of another kind is freed, so no pointer to it is kept.
    void Update(COutput& out, float dt, CWorldObjectBase& object, CObjectComponent_AIBrain& brain,
                const std::vector<C3DVector>& path, float speed) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAISteeringModifier_Simple)
