#include "framework/components/GameComponents/GameComponent_PlayerManager.h"

IMPLEMENT_OBJECT_CLASS(CGameComponent_PlayerManager, &Class_CGameComponent)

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
