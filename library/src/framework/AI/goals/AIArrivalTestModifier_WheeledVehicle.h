#pragma once
// A vehicle has arrived when it would reach its point within a tenth of a second at the speed it actually moves: a
// fast car counts a point as passed from further away, and one standing still never arrives by this test.

#include "framework/AI/goals/AIArrivalTestModifier.h"

class CAIArrivalTestModifier_WheeledVehicle : public CAIArrivalTestModifier
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIArrivalTestModifier_WheeledVehicle(const CIndexedString& name) : CAIArrivalTestModifier(name) {}

    // Planar distance against a tenth of the planar measured speed; false without a physics component.
    bool HasArrived(float dt, const C3DVector& point, const CWorldObjectBase& object,
                    const C3DVector& toPoint) override;
};

DECLARE_OBJECT_CLASS_RECORD(CAIArrivalTestModifier_WheeledVehicle)
