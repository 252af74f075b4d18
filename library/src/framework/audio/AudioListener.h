#pragma once
// Where the sound is heard from: handed to every audio object's update, so 3D sources attenuate by their distance.

#include "framework/math/Vector.h"

class CAudioListener
{
public:
    void SetPosition(const C3DVector& position) { Position = position; }
    const C3DVector& GetPosition() const { return Position; }

private:
    C3DVector Position;
};
