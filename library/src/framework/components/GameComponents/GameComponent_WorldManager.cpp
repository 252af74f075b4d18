#include "framework/components/GameComponents/GameComponent_WorldManager.h"

#include "framework/core/World.h"

// The class record is built by the central registration unit.

CGameComponent_WorldManager::CGameComponent_WorldManager(const CIndexedString&) : CGameComponent(CIndexedString("WorldMgr", CIndexedString::NoNumber))
{
}

void CGameComponent_WorldManager::CloseWorld(CWorld& world)
{
    delete &world;
}
