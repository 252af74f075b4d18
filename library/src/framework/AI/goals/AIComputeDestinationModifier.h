#pragma once
// Turns a target object into the point actually driven to.

#include "framework/core/ObjectBase.h"
#include "framework/math/Vector.h"

class CWorldObjectBase;

class CAIComputeDestinationModifier : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIComputeDestinationModifier(const CIndexedString& name) : CObjectBase(name) {}

    // from: the moving object's position.
    virtual bool ComputeDestination(const C3DVector& from, const CWorldObjectBase& target,
                                    C3DVector& destination) = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CAIComputeDestinationModifier)
