#include "framework/components/GameComponents/GameComponent_AnimationSystem.h"

IMPLEMENT_OBJECT_CLASS(CGameComponent_AnimationSystem, &Class_CGameComponent)

CGameComponent_AnimationSystem::CGameComponent_AnimationSystem(const CIndexedString& name) : CGameComponent(name)
{
}
