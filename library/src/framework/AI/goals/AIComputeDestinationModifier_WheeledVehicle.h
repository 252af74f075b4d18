#pragma once
// A vehicle aims alongside its target rather than at it: at the point on the target's sideways axis nearest the
// vehicle's own side, at most 120 units out.

#include "framework/AI/goals/AIComputeDestinationModifier.h"

class CAIComputeDestinationModifier_WheeledVehicle : public CAIComputeDestinationModifier
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIComputeDestinationModifier_WheeledVehicle(const CIndexedString& name)
        : CAIComputeDestinationModifier(name)
    {
    }

    // Always succeeds.
    bool ComputeDestination(const C3DVector& from, const CWorldObjectBase& target, C3DVector& destination) override;

    static constexpr float MaxSideOffset = 120.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CAIComputeDestinationModifier_WheeledVehicle)
