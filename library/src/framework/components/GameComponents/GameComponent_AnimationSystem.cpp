#include "framework/components/GameComponents/GameComponent_AnimationSystem.h"

// The class record is built by the central registration unit.

CGameComponent_AnimationSystem::CGameComponent_AnimationSystem(const CIndexedString& name) : CGameComponent(name)
{
}
