#pragma once
// Bobs its camera's rendered view while the camera moves over the ground, like a walking head: a vertical bob at the
// period and a sideways sway at half its frequency, in full from 200 units per second. It writes the camera's whole
// view offset every update: with a shaker on the same camera, the later wins.

#include "framework/core/ObjectComponentBase.h"
#include "framework/math/Vector.h"

class CObjectComponent_CameraBob : public CObjectComponentBase
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_CameraBob(const CIndexedString& name) : CObjectComponentBase(name) {}
    ~CObjectComponent_CameraBob() override;

    void Update(float dt) override;
    void OnActivate() override {}

    // Ground speed at which the bob is full.
    static constexpr float FullBobSpeed = 200.0f;

private:
    float BobTime = 0.0f;
    float Amplitude = 5.0f;
    float Period = 1.0f;
    C3DVector LastPosition;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_CameraBob)
