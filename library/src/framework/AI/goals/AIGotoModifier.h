#pragma once
// May replace the point an object heads for and its speed, to keep clear of other moving objects.

#include "framework/core/ObjectBase.h"
#include "framework/math/Vector.h"

#include <vector>

class CObjectComponent_AIBrain;

class CAIGotoModifier : public CObjectBase
{
public:
    DECLARE_OBJECT_CLASS()

    struct COutput
    {
        float Speed = 0.0f;
        // The point to head for now.
        C3DVector Target;
    };

    explicit CAIGotoModifier(const CIndexedString& name) : CObjectBase(name) {}

    virtual void OnActivate(CObjectComponent_AIBrain& /*brain*/) {}
    virtual void OnBeginPlay(CObjectComponent_AIBrain& /*brain*/) {}
    // path: the point the goal heads for now; the modifier fills all of out.
    virtual void Update(float dt, CObjectComponent_AIBrain& brain, const std::vector<C3DVector>& path, float speed,
                        COutput& out) = 0;
};

DECLARE_OBJECT_CLASS_RECORD(CAIGotoModifier)
