#pragma once
// The race chopper's mover: no collisions and no gravity. Each update it eases its speed toward the one asked for
// (acceleration and deceleration are changes per update, not per second), flies straight along the asked direction
// and tips its nose down with speed. Everything else, its data file included, is the simple mover's.

#include "framework/components/ObjectComponent_SimplePhysics.h"

class CObjectComponent_HelicopterPhysics : public CObjectComponent_SimplePhysics
{
public:
    DECLARE_OBJECT_CLASS()

    // Named from the simple mover's class record.
    CObjectComponent_HelicopterPhysics();
    explicit CObjectComponent_HelicopterPhysics(const CIndexedString& name) : CObjectComponent_SimplePhysics(name) {}

    // One flight step; a step of no time does nothing (the measured velocity divides by it).
    void Update(float dt) override;
    // Only the yaw is kept: the pitch comes from the speed.
    void TurnTowardRotation(const CQuaternion& rotation) override;

    // The nose-down pitch at MaxPitchSpeed and above.
    static constexpr float MaxPitch = 0.3926991f;
    static constexpr float MaxPitchSpeed = 500.0f;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_HelicopterPhysics)
