#pragma once
// Registered under its modifier kind; the movement it makes comes with its own subsystem.

#include "framework/AI/goals/AIGotoModifier.h"

class CAIGotoModifier_VehicleAvoidance : public CAIGotoModifier
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGotoModifier_VehicleAvoidance(const CIndexedString& name) : CAIGotoModifier(name) {}

    // A placeholder until its avoidance is built: heads for the goal's point at the goal's speed.
    void Update(float /*dt*/, CObjectComponent_AIBrain& /*brain*/, const std::vector<C3DVector>& path, float speed,
                COutput& out) override
    {
        out.Speed = speed;
        if (!path.empty())
            out.Target = path.front();
    }
};

DECLARE_OBJECT_CLASS_RECORD(CAIGotoModifier_VehicleAvoidance)
