#include "framework/components/GameComponents/GameComponent_ViewManager.h"

// The class record is built by the central registration unit.

CGameComponent_ViewManager::CGameComponent_ViewManager(const CIndexedString& name) : CGameComponent(name)
{
}
