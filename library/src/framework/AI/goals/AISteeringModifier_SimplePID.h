#pragma once
// Turns the facing through a PID controller and stops within 5 units of the point.

#include "framework/AI/goals/AISteeringModifier.h"
#include "framework/AI/goals/PIDController.h"

class CAISteeringModifier_SimplePID : public CAISteeringModifier
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAISteeringModifier_SimplePID(const CIndexedString& name);

    // "TurnSpeed" (degrees per second, PI rad/s without it) is read from the brain on each update.
    void Update(COutput& out, float dt, CWorldObjectBase& object, CObjectComponent_AIBrain& brain,
                const std::vector<C3DVector>& path, float speed) override;

    CPIDController YawController;
    // Stepped every frame; the output pitch stays the desired pitch.
    CPIDController PitchController;
};

DECLARE_OBJECT_CLASS_RECORD(CAISteeringModifier_SimplePID)
