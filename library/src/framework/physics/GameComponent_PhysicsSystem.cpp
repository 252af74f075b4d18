#include "framework/physics/GameComponent_PhysicsSystem.h"

// The class record is built by the central registration unit.

CGameComponent_PhysicsSystem::CGameComponent_PhysicsSystem(const CIndexedString& name) : CGameComponent(name)
{
}
