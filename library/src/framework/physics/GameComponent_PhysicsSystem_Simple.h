#pragma once
// The physics system over the simple collision world.

#include "framework/physics/GameComponent_PhysicsSystem.h"

class CGameComponent_PhysicsSystem_Simple : public CGameComponent_PhysicsSystem
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_PhysicsSystem_Simple(const CIndexedString& name);
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_PhysicsSystem_Simple)
