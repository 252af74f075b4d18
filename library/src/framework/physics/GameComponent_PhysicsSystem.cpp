#include "framework/physics/GameComponent_PhysicsSystem.h"

IMPLEMENT_ABSTRACT_OBJECT_CLASS(CGameComponent_PhysicsSystem, &Class_CGameComponent)

CGameComponent_PhysicsSystem::CGameComponent_PhysicsSystem(const CIndexedString& name) : CGameComponent(name)
{
}
