#include "framework/components/GameComponents/GameComponent_WorldManager.h"

// The class record is built by the central registration unit.

CGameComponent_WorldManager::CGameComponent_WorldManager(const CIndexedString&) : CGameComponent(CIndexedString("WorldMgr", CIndexedString::NoNumber))
{
}
