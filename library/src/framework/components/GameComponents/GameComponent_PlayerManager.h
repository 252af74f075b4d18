#pragma once
// Keeps the players of the game. It always calls itself "Players".

#include "framework/components/GameComponents/Player.h"
#include "framework/game/GameComponent.h"

#include <vector>

class CGameComponent_PlayerManager : public CGameComponent
{
public:
    DECLARE_OBJECT_CLASS()

    explicit CGameComponent_PlayerManager(const CIndexedString& name);

    // A new player with that name and flag, registered with the manager, which owns it.
    CPlayer* CreateNewPlayer(const CString& name, bool local);
    unsigned int GetNumPlayers() const { return static_cast<unsigned int>(Players.size()); }
    CPlayer* GetPlayer(unsigned int index) const { return index < Players.size() ? Players[index].Get() : nullptr; }

private:
    std::vector<CSmartPointer<CPlayer> > Players;
};

DECLARE_OBJECT_CLASS_RECORD(CGameComponent_PlayerManager)
