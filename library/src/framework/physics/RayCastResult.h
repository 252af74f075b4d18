#pragma once
// The record of one ray test: the nearest hit so far, copied by value, owning nothing.

#include "framework/math/Vector.h"

#include <cstdint>

class C3DBox;
class CPhysicsElementBase;
class CPhysicsPrimitiveBase;

class CRayCastResult
{
public:
    // Fraction of the segment at the hit; 1 means not hit.
    float HitTime = 1.0f;
    // Contact normal; not preset by callers.
    C3DVector HitNormal;
    // The hit triangle or line of a collision mesh; -1 for none.
    int32_t HitIndex = -1;
    // The box primitive's own box when the hit came from one.
    C3DBox const* HitBox = nullptr;
    CPhysicsPrimitiveBase* HitPrimitive = nullptr;
    CPhysicsElementBase* HitElement = nullptr;

    // Back to the not-hit state before a test (the normal is left as it is).
    void Reset()
    {
        HitTime = 1.0f;
        HitIndex = -1;
        HitBox = nullptr;
        HitPrimitive = nullptr;
        HitElement = nullptr;
    }
};
