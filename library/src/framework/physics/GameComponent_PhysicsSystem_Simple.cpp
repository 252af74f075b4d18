#include "framework/physics/GameComponent_PhysicsSystem_Simple.h"

IMPLEMENT_OBJECT_CLASS(CGameComponent_PhysicsSystem_Simple, &Class_CGameComponent_PhysicsSystem)

CGameComponent_PhysicsSystem_Simple::CGameComponent_PhysicsSystem_Simple(const CIndexedString& name) : CGameComponent_PhysicsSystem(name)
{
}
