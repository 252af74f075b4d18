#pragma once
// Base of the physics system game components, which resolve the collisions of each frame.

#include "framework/game/GameComponent.h"

class CGameComponent_PhysicsSystem : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_PhysicsSystem(const CIndexedString& name);
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_PhysicsSystem)
