#pragma once
// Turns each step of the chopper's path into an arc: it heads for the point halfway to the next path point, raised
// by a quarter of the horizontal distance, and never asks for more speed than the distance left.

#include "framework/AI/goals/AIGotoModifier.h"

class CAIGotoModifier_Chopper : public CAIGotoModifier
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIGotoModifier_Chopper(const CIndexedString& name) : CAIGotoModifier(name) {}

    void OnActivate(CObjectComponent_AIBrain& /*brain*/) override {}
    // An empty path or a brain without owner leaves out as it is; a next point within 1e-6 of the owner gives the
    // owner's position and speed 0.
    void Update(float dt, CObjectComponent_AIBrain& brain, const std::vector<C3DVector>& path, float speed,
                COutput& out) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGotoModifier_Chopper)
