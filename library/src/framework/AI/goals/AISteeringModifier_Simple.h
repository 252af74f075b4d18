#pragma once
// Registered under its modifier kind; the movement it makes comes with its own subsystem.

#include "framework/AI/goals/AISteeringModifier.h"

class CAISteeringModifier_Simple : public CAISteeringModifier
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAISteeringModifier_Simple(const CIndexedString& name) : CAISteeringModifier(name) {}

    // A placeholder until its steering is built: asks for no movement.
    void Update(COutput& out, float /*dt*/, CWorldObjectBase& /*object*/, CObjectComponent_AIBrain& /*brain*/,
                const std::vector<C3DVector>& /*path*/, float /*speed*/) override
    {
        out.Speed = 0.0f;
    }
};

DECLARE_OBJECT_CLASS_RECORD(CAISteeringModifier_Simple)
