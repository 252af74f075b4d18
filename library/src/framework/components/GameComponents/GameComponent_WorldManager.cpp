#include "framework/components/GameComponents/GameComponent_WorldManager.h"

IMPLEMENT_OBJECT_CLASS(CGameComponent_WorldManager, &Class_CGameComponent)

CGameComponent_WorldManager::CGameComponent_WorldManager(const CIndexedString&) : CGameComponent(CIndexedString("WorldMgr", CIndexedString::NoNumber))
{
}
