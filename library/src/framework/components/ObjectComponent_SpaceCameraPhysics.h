#pragma once
// The mover of a free-flying camera: it moves at its commanded velocity, eases toward its target rotation and only
// reports what its path crosses; nothing stops it.

#include "framework/components/ObjectComponent_Physics.h"

class CObjectComponent_SpaceCameraPhysics : public CObjectComponent_Physics
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CObjectComponent_SpaceCameraPhysics(const CIndexedString& name) : CObjectComponent_Physics(name) {}

    void Update(float dt) override;

    static constexpr float TurnShare = 0.1f;
};

DECLARE_OBJECT_CLASS_RECORD(CObjectComponent_SpaceCameraPhysics)
