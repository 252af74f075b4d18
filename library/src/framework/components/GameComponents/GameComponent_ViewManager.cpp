#include "framework/components/GameComponents/GameComponent_ViewManager.h"

IMPLEMENT_OBJECT_CLASS(CGameComponent_ViewManager, &Class_CGameComponent)

CGameComponent_ViewManager::CGameComponent_ViewManager(const CIndexedString& name) : CGameComponent(name)
{
}
