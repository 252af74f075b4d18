#pragma once
// Decides whether a moving object has reached the point it heads for.

#include "framework/core/ObjectBase.h"
#include "framework/math/Vector.h"

class CWorldObjectBase;

class CAIArrivalTestModifier : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CAIArrivalTestModifier(const CIndexedString& name) : CObjectBase(name) {}

    // toPoint is point minus the object's position.
    virtual bool HasArrived(float dt, const C3DVector& point, const CWorldObjectBase& object,
                            const C3DVector& toPoint) = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CAIArrivalTestModifier)
