#include "framework/physics/GameComponent_PhysicsSystem_Simple.h"

// The class record is built by the central registration unit.

CGameComponent_PhysicsSystem_Simple::CGameComponent_PhysicsSystem_Simple(const CIndexedString& name) : CGameComponent_PhysicsSystem(name)
{
}
