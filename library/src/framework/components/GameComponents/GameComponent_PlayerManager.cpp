#include "framework/components/GameComponents/GameComponent_PlayerManager.h"

// The class record is built by the central registration unit.

CGameComponent_PlayerManager::CGameComponent_PlayerManager(const CIndexedString&)
    : CGameComponent(CIndexedString("Players", CIndexedString::NoNumber))
{
}

CPlayer* CGameComponent_PlayerManager::CreateNewPlayer(const CString& name, bool local)
{
    CPlayer* player = new CPlayer(name, local);
    Players.emplace_back(player);
    return player;
}
